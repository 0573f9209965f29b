/*
 * Serves files below one root folder by relative path and keeps the last read of each path in
 * memory. ReadShared compares a cached entry with the file's present inode, size and time, and on
 * a miss or a difference calls ReadFresh, which checks each path segment, resolves links and
 * confirms that the result lies under the root. Read is a copying wrapper around ReadShared. A
 * shared mutex guards the cache, and file contents are read outside it.
 */
#include "server/src/StaticSite.h"

#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/Exception.h"

namespace quorbit::server {
namespace {

std::string ContentTypeOf(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    // The comparison is case-sensitive: ".PNG" falls through to the generic type at the end.
    if (ext == ".json")
        return "application/json; charset=utf-8";
    if (ext == ".html")
        return "text/html; charset=utf-8";
    if (ext == ".css")
        return "text/css; charset=utf-8";
    if (ext == ".txt")
        return "text/plain; charset=utf-8";
    if (ext == ".png")
        return "image/png";
    if (ext == ".svg")
        return "image/svg+xml";
    return "application/octet-stream";
}

// Refusing a leading dot covers ".", ".." and hidden names at once. Refusing an empty segment
// covers a leading, doubled or trailing slash.
bool IsSafeSegment(std::string_view segment) {
    if (segment.empty() || segment.front() == '.')
        return false;
    for (const char c : segment) {
        // The cast matters where char is signed: without it, UTF-8 bytes from 0x80 up would be
        // negative and count as control characters.
        if (c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

}  // namespace

StaticSite::StaticSite(const std::filesystem::path& root) {
    std::error_code error;
    // The root is stored with its links resolved, because ReadFresh compares it with resolved file
    // paths.
    _root = std::filesystem::canonical(root, error);
    if (error || !std::filesystem::is_directory(_root)) {
        throw engine::Exception("content root " + root.string() + " is not a folder");
    }
}

namespace {

struct Identity {
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
};

std::optional<Identity> IdentityOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns become 2000000005.
    return Identity{
        static_cast<std::uint64_t>(info.st_ino), static_cast<std::int64_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace

std::optional<StaticSite::File> StaticSite::Read(std::string_view relativePath) const {
    const auto file = ReadShared(relativePath);
    if (!file)
        return std::nullopt;
    return *file;
}

std::shared_ptr<const StaticSite::File> StaticSite::ReadShared(
    std::string_view relativePath) const {
    const std::string key(relativePath);
    {
        // A shared lock lets many requests check the cache together; only storing an entry needs
        // the exclusive one.
        std::shared_lock lock(_cacheMutex);
        const auto it = _cache.find(key);
        if (it != _cache.end()) {
            const auto identity = IdentityOf(it->second.resolved);
            if (identity && identity->inode == it->second.inode &&
                identity->size == it->second.size &&
                identity->modifiedNanoseconds == it->second.modifiedNanoseconds) {
                return it->second.file;
            }
        }
    }
    std::filesystem::path resolved;
    auto fresh = ReadFresh(relativePath, resolved);
    if (!fresh)
        return nullptr;
    // The file is shared and const, so a response still sending an old version keeps it alive
    // after the cache entry is replaced.
    auto file = std::make_shared<const File>(std::move(*fresh));
    const auto identity = IdentityOf(resolved);
    // The identity is taken after the read, so a size that differs from the bytes read means the
    // file changed in between. Such a read is still returned but not cached.
    if (identity && static_cast<std::int64_t>(file->content.size()) == identity->size) {
        std::unique_lock lock(_cacheMutex);
        _cache[key] =
            Cached{resolved, file, identity->inode, identity->size, identity->modifiedNanoseconds};
    }
    return file;
}

std::optional<StaticSite::File> StaticSite::ReadFresh(std::string_view relativePath,
                                                      std::filesystem::path& resolvedOut) const {
    std::filesystem::path path = _root;
    std::size_t start = 0;
    // "credit/credit.html" gives "credit" from 0 and "credit.html" from 7. The <= lets an empty
    // path, or the empty end of "credit/", reach the segment check and be refused.
    while (start <= relativePath.size()) {
        const auto slash = relativePath.find('/', start);
        const auto segment = relativePath.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!IsSafeSegment(segment))
            return std::nullopt;
        path /= std::string(segment);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    std::error_code error;
    const auto resolved = std::filesystem::canonical(path, error);
    if (error)
        return std::nullopt;
    // A link inside the root may point elsewhere; only what really lies inside is served.
    const auto [rootEnd, unused] =
        std::mismatch(_root.begin(), _root.end(), resolved.begin(), resolved.end());
    // The match is by whole path component, not by character: with the root /srv/site, the file
    // /srv/site2/a differs at "site2" and is refused.
    if (rootEnd != _root.end() || !std::filesystem::is_regular_file(resolved, error)) {
        return std::nullopt;
    }
    resolvedOut = resolved;
    std::ifstream in(resolved, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return File{content.str(), ContentTypeOf(resolved)};
}

}  // namespace quorbit::server
