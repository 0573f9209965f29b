/*
 * Copies the fixture tree into a temporary folder on construction and deletes it on destruction,
 * so a test can edit files without touching the originals. Edits read a whole file, change the
 * text in memory and write it all back.
 */
#include "support/ContentCopy.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quorbit::test {

namespace fs = std::filesystem;

ContentCopy::ContentCopy() {
    static std::atomic<int> counter{0};
    _root = (fs::temp_directory_path() /
             ("quorbit-content-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                .string();
    // A leftover folder from an earlier process with the same id would make the copy fail, since
    // it does not overwrite existing files.
    fs::remove_all(_root);
    fs::copy(FixtureRoot(), _root, fs::copy_options::recursive);
}

std::string ContentCopy::FixtureRoot() {
    return (fs::path(QUORBIT_SOURCE_DIR) / "tests" / "data" / "fixture-content").string();
}

ContentCopy::~ContentCopy() {
    // The overload with an error code keeps a failed clean-up from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(_root, ignored);
}

std::string ContentCopy::Read(const std::string& relative) const {
    std::ifstream in(fs::path(_root) / relative, std::ios::binary);
    if (!in)
        throw std::runtime_error("no content file " + relative);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ContentCopy::Write(const std::string& relative, const std::string& text) const {
    std::ofstream out(fs::path(_root) / relative, std::ios::binary | std::ios::trunc);
    out << text;
}

void ContentCopy::Replace(const std::string& relative, const std::string& from,
                          const std::string& to) const {
    std::string text = Read(relative);
    const auto at = text.find(from);
    // Throwing here stops a test from going on with an unchanged file.
    if (at == std::string::npos)
        throw std::runtime_error("'" + from + "' is not in " + relative);
    text.replace(at, from.size(), to);
    Write(relative, text);
}

}  // namespace quorbit::test
