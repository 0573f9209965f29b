/*
 * Keeps two views of the disk: current names and bytes, and the ones that would survive a power
 * cut. Names map to shared inodes, so a link is a second name for the same bytes, and an open
 * handle follows its inode through a rename. Sync copies an inode's bytes to its durable side,
 * SyncDirectory copies a folder's names, and PowerCut goes back to both; a new file needs both
 * syncs to survive whole.
 */
#include "support/MemoryFileSystem.h"

namespace quorbit::test {
namespace {

// "/data/a" gives "/data", and a name without a slash belongs to ".".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::shared_ptr<MemoryFileSystem::Inode> MemoryFileSystem::Find(const std::string& path) const {
    const auto it = _entries.find(path);
    return it == _entries.end() ? nullptr : it->second;
}

bool MemoryFileSystem::Exists(const std::string& path) {
    return Find(path) != nullptr;
}

std::optional<std::uint64_t> MemoryFileSystem::FileSize(const std::string& path) {
    const auto inode = Find(path);
    if (!inode)
        return std::nullopt;
    return inode->data.size();
}

Bytes MemoryFileSystem::ReadAll(const std::string& path) {
    const auto inode = Find(path);
    if (!inode)
        throw FileSystemError("open failed for " + path + ": No such file");
    return inode->data;
}

IFileSystem::Handle MemoryFileSystem::OpenForWrite(const std::string& path) {
    if (!_folders.count(FolderOf(path)))
        throw FileSystemError("open failed for " + path + ": No folder");
    auto inode = Find(path);
    if (inode) {
        // Empties the existing inode in place, so other names linked to it see the change too. Its
        // durable bytes stay, and a power cut before the next Sync brings them back.
        inode->data.clear();
    } else {
        inode = std::make_shared<Inode>();
        _entries[path] = inode;
    }
    const Handle handle = _nextHandle++;
    _handles[handle] = inode;
    return handle;
}

void MemoryFileSystem::Write(Handle handle, const Bytes& bytes) {
    auto& data = _handles.at(handle)->data;
    data.insert(data.end(), bytes.begin(), bytes.end());
}

void MemoryFileSystem::Sync(Handle handle) {
    auto& inode = *_handles.at(handle);
    inode.durable = inode.data;
}

void MemoryFileSystem::Close(Handle handle) {
    _handles.erase(handle);
}

// Replaces an existing target. The durable names still point to the old inodes, so a power cut
// before SyncDirectory undoes the rename.
void MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    const auto inode = Find(from);
    if (!inode)
        throw FileSystemError("rename failed for " + from + ": No such file");
    _entries.erase(from);
    _entries[to] = inode;
}

void MemoryFileSystem::Link(const std::string& from, const std::string& to) {
    if (!supportsLinks)
        throw FileSystemError("link failed: Operation not permitted");
    const auto inode = Find(from);
    if (!inode || Find(to))
        throw FileSystemError("link failed for " + from + " -> " + to);
    _entries[to] = inode;
}

void MemoryFileSystem::Remove(const std::string& path) {
    _entries.erase(path);
}

bool MemoryFileSystem::CreateDirectories(const std::string& path) {
    // Registers just this path, not its parents, and returns true only if it was new.
    return _folders.insert(path).second;
}

void MemoryFileSystem::SyncDirectory(const std::string& path) {
    // Dropping the folder's durable names first is what makes removals and renames permanent;
    // adding the current ones alone would let old names return.
    for (auto it = _durableEntries.begin(); it != _durableEntries.end();) {
        it = FolderOf(it->first) == path ? _durableEntries.erase(it) : std::next(it);
    }
    for (const auto& [name, inode] : _entries) {
        if (FolderOf(name) == path)
            _durableEntries[name] = inode;
    }
}

void MemoryFileSystem::PowerCut() {
    _handles.clear();
    _entries = _durableEntries;
    // Runs after the names are restored, so an entry whose file was never synced comes back empty.
    for (auto& [name, inode] : _entries)
        inode->data = inode->durable;
}

void MemoryFileSystem::Put(const std::string& path, const Bytes& bytes) {
    _folders.insert(FolderOf(path));
    auto inode = Find(path);
    if (!inode) {
        inode = std::make_shared<Inode>();
        _entries[path] = inode;
    }
    inode->data = bytes;
    inode->durable = bytes;
    _durableEntries[path] = inode;
}

std::set<std::string> MemoryFileSystem::Names() const {
    std::set<std::string> out;
    for (const auto& [name, inode] : _entries)
        out.insert(name);
    return out;
}

std::uint64_t MemoryFileSystem::UsedBytes() const {
    std::set<const Inode*> counted;
    std::uint64_t total = 0;
    for (const auto& [name, inode] : _entries) {
        // The insert succeeds only for an inode not seen yet: an 80-byte file with two names adds
        // 80, not 160.
        if (counted.insert(inode.get()).second)
            total += inode->data.size();
    }
    return total;
}

}  // namespace quorbit::test
