// The few file calls the save-file store makes. Behind an interface so that tests can
// fail any call or drop what was not flushed, as a crash or a full disk would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/Bytes.h"
#include "data/DataException.h"

namespace quorbit {

// A file call that failed; the message names the call and the path, and Error() gives
// the system's error number (0 when there is none).
class FileSystemError : public DataException {
public:
    explicit FileSystemError(const std::string& message, int error = 0)
        : DataException(message), _error(error) {}
    int Error() const { return _error; }

private:
    int _error;
};

class IFileSystem {
public:
    using Handle = int;

    virtual ~IFileSystem() = default;

    virtual bool Exists(const std::string& path) = 0;
    // The size in bytes, or no value when the file does not exist.
    virtual std::optional<std::uint64_t> FileSize(const std::string& path) = 0;
    virtual Bytes ReadAll(const std::string& path) = 0;

    // Creates or truncates a file for writing (owner-only access).
    virtual Handle OpenForWrite(const std::string& path) = 0;
    virtual void Write(Handle handle, const Bytes& bytes) = 0;
    // Flushes the file's data to the storage device.
    virtual void Sync(Handle handle) = 0;
    virtual void Close(Handle handle) = 0;

    // Atomically replaces `to` with `from` (same folder).
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // A second name for an existing file; `to` must not exist. Throws when the file
    // system has no hard links, and the caller copies instead.
    virtual void Link(const std::string& from, const std::string& to) = 0;
    // Removes a file; a missing file is not an error.
    virtual void Remove(const std::string& path) = 0;
    // Creates the folder and its parents; true when it had to be created.
    virtual bool CreateDirectories(const std::string& path) = 0;
    // Flushes the folder's entries (created, renamed and removed names) to the device.
    virtual void SyncDirectory(const std::string& path) = 0;
};

}  // namespace quorbit
