// A file system in memory that knows what a power cut would keep: file data only after
// Sync, folder entries (created, renamed, linked, removed names) only after
// SyncDirectory. PowerCut() throws away everything else, as a crash of the device would.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "data/save/IFileSystem.h"

namespace quorbit::test {

class MemoryFileSystem final : public IFileSystem {
public:
    bool Exists(const std::string& path) override;
    std::optional<std::uint64_t> FileSize(const std::string& path) override;
    Bytes ReadAll(const std::string& path) override;
    Handle OpenForWrite(const std::string& path) override;
    void Write(Handle handle, const Bytes& bytes) override;
    void Sync(Handle handle) override;
    void Close(Handle handle) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Link(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
    bool CreateDirectories(const std::string& path) override;
    void SyncDirectory(const std::string& path) override;

    // Keeps only what was flushed; open handles are lost.
    void PowerCut();
    // Test access to a file's current bytes.
    void Put(const std::string& path, const Bytes& bytes);
    std::set<std::string> Names() const;
    // The bytes of every file, a file with two names counted once.
    std::uint64_t UsedBytes() const;
    bool supportsLinks = true;

private:
    struct Inode {
        Bytes data;
        Bytes durable;
    };
    std::shared_ptr<Inode> Find(const std::string& path) const;

    std::map<std::string, std::shared_ptr<Inode>> _entries;
    std::map<std::string, std::shared_ptr<Inode>> _durableEntries;
    std::set<std::string> _folders;
    std::map<Handle, std::shared_ptr<Inode>> _handles;
    Handle _nextHandle = 1;
};

}  // namespace quorbit::test
