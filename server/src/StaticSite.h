// The static content root: files under one folder, served by relative path. A path can
// never leave the folder: no "..", no hidden names, no link that points outside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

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
    // The same, shared with the cache rather than copied: for large files (the asset
    // bundles), whose bytes are then written straight from it. Null where Read has no value.
    std::shared_ptr<const File> ReadShared(std::string_view relativePath) const;

    const std::filesystem::path& Root() const { return _root; }

private:
    std::optional<File> ReadFresh(std::string_view relativePath,
                                  std::filesystem::path& resolved) const;

    // The last read of each path, served again while the file's inode, size and time are
    // unchanged (an admin edit renames a new file in, so it is seen at once).
    struct Cached {
        std::filesystem::path resolved;
        std::shared_ptr<const File> file;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNanoseconds = 0;
    };
    std::filesystem::path _root;
    mutable std::shared_mutex _cacheMutex;
    mutable std::unordered_map<std::string, Cached> _cache;
};

}  // namespace quorbit::server
