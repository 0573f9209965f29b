// Wraps a file layer and fails chosen calls: the n-th call of the whole sequence, or
// every call of one kind. A "crash" instead stops the caller outright with a
// SimulatedCrash, which is not a std::exception, so no retry loop can swallow it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/save/IFileSystem.h"

namespace quorbit::test {

struct SimulatedCrash {};

class FaultInjectingFileSystem final : public IFileSystem {
public:
    enum class Call {
        Exists,
        FileSize,
        ReadAll,
        Open,
        Write,
        Sync,
        Close,
        Rename,
        Link,
        Remove,
        CreateDirectories,
        SyncDirectory
    };
    static const char* Name(Call call);

    explicit FaultInjectingFileSystem(IFileSystem& inner) : _inner(inner) {}

    // The n-th call (1-based, counted from now) fails with FileSystemError.
    void FailCallNumber(int n) { _failAt = _count + n; }
    // Every call of this kind fails until cleared, with the given error number.
    void FailEvery(Call call, int error = 0) { _failKinds.emplace_back(call, error); }
    // A small file system: a write that would take the bytes in use (as `used` counts
    // them) above the capacity writes what fits and fails with ENOSPC, as a full disk does.
    void SetCapacity(std::uint64_t bytes, std::function<std::uint64_t()> used) {
        _capacity = bytes;
        _used = std::move(used);
    }
    // The process "dies" just before the n-th call (1-based, counted from now).
    void CrashBeforeCallNumber(int n) { _crashAt = _count + n; }
    void Clear() {
        _failAt = _crashAt = -1;
        _failKinds.clear();
        _used = nullptr;
    }
    int CallCount() const { return _count; }
    // The kind of every call made so far.
    const std::vector<Call>& Calls() const { return _calls; }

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

private:
    void Enter(Call call);

    IFileSystem& _inner;
    int _count = 0;
    int _failAt = -1;
    int _crashAt = -1;
    std::vector<std::pair<Call, int>> _failKinds;
    std::uint64_t _capacity = 0;
    std::function<std::uint64_t()> _used;
    std::vector<Call> _calls;
};

}  // namespace quorbit::test
