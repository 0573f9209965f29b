/*
 * Maps the file interface to system calls and turns a failed call into a FileSystemError with
 * errno, from which the save store works out the cause it shows the player. Exists and FileSize
 * answer without throwing it. ReadAll and Write loop until all bytes are moved and go on when a
 * signal interrupts them. Written data is durable only after Sync, and a new or renamed name only
 * after SyncDirectory on its folder.
 */
#include "data/save/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorbit {
namespace {

[[noreturn]] void Fail(const char* call, const std::string& path, int error) {
    throw FileSystemError(std::string(call) + " failed for " + path + ": " + std::strerror(error),
                          error);
}

// "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".", so a path without a folder part
// still has a folder to flush.
std::string Parent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

}  // namespace

// Only a regular file counts; a folder at this path gives false.
bool PosixFileSystem::Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::uint64_t> PosixFileSystem::FileSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

Bytes PosixFileSystem::ReadAll(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Fail("open", path, errno);
    Bytes out;
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Kept before the close, which may overwrite errno.
            const int error = errno;
            ::close(fd);
            Fail("read", path, error);
        }
        if (n == 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return out;
}

IFileSystem::Handle PosixFileSystem::OpenForWrite(const std::string& path) {
    // The mode applies only when the file is created; one that already exists keeps its own.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        Fail("open", path, errno);
    return fd;
}

void PosixFileSystem::Write(Handle handle, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(handle, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("write", "fd " + std::to_string(handle), errno);
        }
        // One write may take only a part: if 60 of 100 bytes are taken, the next pass sends the
        // last 40.
        done += static_cast<std::size_t>(n);
    }
}

void PosixFileSystem::Sync(Handle handle) {
    if (::fsync(handle) != 0)
        Fail("fsync", "fd " + std::to_string(handle), errno);
}

void PosixFileSystem::Close(Handle handle) {
    if (::close(handle) != 0)
        Fail("close", "fd " + std::to_string(handle), errno);
}

void PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        Fail("rename", from + " -> " + to, errno);
}

void PosixFileSystem::Link(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) != 0)
        Fail("link", from + " -> " + to, errno);
}

void PosixFileSystem::Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        Fail("unlink", path, errno);
}

bool PosixFileSystem::CreateDirectories(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            throw FileSystemError(path + " exists and is not a folder");
        return false;
    }
    // Parents come first. The recursion ends at a folder that exists, or at "/" or ".", which are
    // their own parents.
    const std::string parent = Parent(path);
    if (parent != path)
        CreateDirectories(parent);
    // EEXIST passes because the folder may appear between the stat above and this call.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        Fail("mkdir", path, errno);
    // The new folder's name is an entry of its parent, so the parent is what must be flushed.
    SyncDirectory(parent);
    return true;
}

void PosixFileSystem::SyncDirectory(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        Fail("open folder", path, errno);
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        Fail("fsync folder", path, error);
    }
    ::close(fd);
}

}  // namespace quorbit
