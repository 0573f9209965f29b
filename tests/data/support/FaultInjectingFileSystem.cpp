/*
 * Puts a checkpoint in front of each file operation: the call is counted and recorded, may be made
 * to throw, and otherwise goes on to the wrapped file layer. The counter runs for the life of the
 * object, and the call numbers to fail or crash at are stored as absolute positions on it. Writes
 * have a second check, against an optional capacity.
 */
#include "support/FaultInjectingFileSystem.h"

#include <cerrno>
#include <cstring>

#include <algorithm>

namespace quorbit::test {

const char* FaultInjectingFileSystem::Name(Call call) {
    switch (call) {
        case Call::Exists:
            return "exists";
        case Call::FileSize:
            return "size";
        case Call::ReadAll:
            return "read";
        case Call::Open:
            return "open";
        case Call::Write:
            return "write";
        case Call::Sync:
            return "fsync";
        case Call::Close:
            return "close";
        case Call::Rename:
            return "rename";
        case Call::Link:
            return "link";
        case Call::Remove:
            return "remove";
        case Call::CreateDirectories:
            return "mkdir";
        case Call::SyncDirectory:
            return "fsync folder";
    }
    // Reached only by a value outside the enumerators; each of them returns above.
    return "?";
}

// Counting and recording come before any throw, so a call that fails or crashes is still the last
// entry in the list. For example, asking for the third call to fail after five calls stores 8:
// calls 6 and 7 pass, 8 throws and 9 passes again. The unset value -1 never matches, as the count
// is at least 1 here.
void FaultInjectingFileSystem::Enter(Call call) {
    ++_count;
    _calls.push_back(call);
    if (_count == _crashAt)
        throw SimulatedCrash{};
    if (_count == _failAt)
        throw FileSystemError(std::string("injected failure of ") + Name(call));
    // The first entry for a kind wins, so adding the same kind again with another error number has
    // no effect until the list is cleared.
    const auto kind = std::find_if(_failKinds.begin(), _failKinds.end(),
                                   [call](const auto& entry) { return entry.first == call; });
    if (kind != _failKinds.end()) {
        throw FileSystemError(
            std::string("injected failure of ") + Name(call) +
                (kind->second ? std::string(": ") + std::strerror(kind->second) : std::string()),
            kind->second);
    }
}

bool FaultInjectingFileSystem::Exists(const std::string& path) {
    Enter(Call::Exists);
    return _inner.Exists(path);
}
std::optional<std::uint64_t> FaultInjectingFileSystem::FileSize(const std::string& path) {
    Enter(Call::FileSize);
    return _inner.FileSize(path);
}
Bytes FaultInjectingFileSystem::ReadAll(const std::string& path) {
    Enter(Call::ReadAll);
    return _inner.ReadAll(path);
}
IFileSystem::Handle FaultInjectingFileSystem::OpenForWrite(const std::string& path) {
    Enter(Call::Open);
    return _inner.OpenForWrite(path);
}
void FaultInjectingFileSystem::Write(Handle handle, const Bytes& bytes) {
    Enter(Call::Write);
    if (_used) {
        const std::uint64_t used = _used();
        // With a capacity of 100, 90 bytes in use and 25 to write, the first 10 bytes go through
        // and then the call throws, leaving a partial file for the caller to deal with.
        if (used + bytes.size() > _capacity) {
            // Guards the unsigned subtraction, which would wrap to a huge number if more than the
            // capacity is already in use.
            const std::uint64_t room = _capacity > used ? _capacity - used : 0;
            if (room > 0)
                _inner.Write(handle, Bytes(bytes.begin(),
                                           bytes.begin() + static_cast<std::ptrdiff_t>(room)));
            throw FileSystemError("write failed: " + std::string(std::strerror(ENOSPC)), ENOSPC);
        }
    }
    _inner.Write(handle, bytes);
}
void FaultInjectingFileSystem::Sync(Handle handle) {
    Enter(Call::Sync);
    _inner.Sync(handle);
}
void FaultInjectingFileSystem::Close(Handle handle) {
    // An injected failure throws before the inner close, so the wrapped layer still holds the
    // handle open.
    Enter(Call::Close);
    _inner.Close(handle);
}
void FaultInjectingFileSystem::Rename(const std::string& from, const std::string& to) {
    Enter(Call::Rename);
    _inner.Rename(from, to);
}
void FaultInjectingFileSystem::Link(const std::string& from, const std::string& to) {
    Enter(Call::Link);
    _inner.Link(from, to);
}
void FaultInjectingFileSystem::Remove(const std::string& path) {
    Enter(Call::Remove);
    _inner.Remove(path);
}
bool FaultInjectingFileSystem::CreateDirectories(const std::string& path) {
    Enter(Call::CreateDirectories);
    return _inner.CreateDirectories(path);
}
void FaultInjectingFileSystem::SyncDirectory(const std::string& path) {
    Enter(Call::SyncDirectory);
    _inner.SyncDirectory(path);
}

}  // namespace quorbit::test
