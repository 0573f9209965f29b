// A copy of the data layer's fixture content in a fresh folder, for tests that break one
// file and check what the loader or the validator says. The fixture is a small, frozen
// content set; the shipped content in content/ is checked by tests/content.
#pragma once

#include <string>

namespace quorbit::test {

class ContentCopy {
public:
    ContentCopy();
    // The frozen fixture content itself (readable form).
    static std::string FixtureRoot();
    ~ContentCopy();
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    const std::string& Root() const { return _root; }
    std::string Read(const std::string& relative) const;
    void Write(const std::string& relative, const std::string& text) const;
    // Replaces the first occurrence of `from`, which must be present.
    void Replace(const std::string& relative, const std::string& from, const std::string& to) const;

private:
    std::string _root;
};

}  // namespace quorbit::test
