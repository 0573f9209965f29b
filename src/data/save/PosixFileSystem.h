// The file calls on a POSIX system, with every return value checked.
#pragma once

#include "data/save/IFileSystem.h"

namespace quorbit {

// Keeps no state between calls. A Handle is a plain file descriptor, which the caller must close
// once, also after a failed Write or Sync.
class PosixFileSystem final : public IFileSystem {
public:
    bool Exists(const std::string& path) override;
    std::optional<std::uint64_t> FileSize(const std::string& path) override;
    Bytes ReadAll(const std::string& path) override;
    Handle OpenForWrite(const std::string& path) override;
    void Write(Handle handle, const Bytes& bytes) override;
    void Sync(Handle handle) override;
    // When this throws, do not call it again for the same handle: the number may already belong to
    // another file.
    void Close(Handle handle) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Link(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
    bool CreateDirectories(const std::string& path) override;
    void SyncDirectory(const std::string& path) override;
};

}  // namespace quorbit
