// The static content root: files under one folder, served by relative path. A path can
// never leave the folder: no "..", no hidden names, no link that points outside.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorbit::server {

class StaticSite {
public:
    // Throws engine::Exception when the root is not a folder.
    explicit StaticSite(const std::filesystem::path& root);

    struct File {
        std::string content;
        std::string contentType;
    };
    // The file at a decoded relative path ("credit/credit.html"), read fresh so that an
    // admin edit shows at once. No value for anything that is not a regular file inside
    // the root.
    std::optional<File> Read(std::string_view relativePath) const;

    const std::filesystem::path& Root() const { return _root; }

private:
    std::filesystem::path _root;
};

}  // namespace quorbit::server
