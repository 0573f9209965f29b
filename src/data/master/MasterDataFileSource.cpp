#include "data/master/MasterDataFileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>

#include "data/DataException.h"
#include "data/Info.h"

namespace quorbit {

namespace {

// A relative path of plain names only: no empty, "." or ".." part, no leading separator.
bool IsPlainRelative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/')
        return false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t to = std::min(path.find('/', from), path.size());
        const std::string_view part(path.data() + from, to - from);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (to == path.size())
            return true;
        from = to + 1;
    }
}

}  // namespace

MasterDataFileSource::MasterDataFileSource(std::string root, Form form)
    : _root(std::move(root)), _form(form) {
    const std::string normal = std::filesystem::path(_root).lexically_normal().string();
    if (normal == _root && !_root.empty() && _root != "." && _root.back() != '/')
        _plainRoot = _root;
}

bool MasterDataFileSource::IsEncrypted(const std::string& relativePath) {
    return relativePath != "manifest.json";
}

std::string MasterDataFileSource::Describe(const std::string& relativePath) const {
    // Joining a plain root and plain names is already in normal form.
    if (!_plainRoot.empty() && IsPlainRelative(relativePath))
        return _plainRoot + '/' + relativePath;
    return (std::filesystem::path(_root) / relativePath).lexically_normal().string();
}

bool MasterDataFileSource::PrepareConcurrentReads() {
    // Reads then only read the password. Without one each read reports its file as
    // before, one after the other.
    if (_form == Form::Packed && _password.empty()) {
        try {
            _password = Info::MasterData::Ps();
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

bool MasterDataFileSource::Exists(const std::string& relativePath) {
    return std::filesystem::is_regular_file(std::filesystem::path(_root) / relativePath);
}

std::string MasterDataFileSource::ReadText(const std::string& relativePath) {
    const std::string path = Describe(relativePath);
    // One read of the whole file into its string (plain system calls: a stream's set-up
    // cost as much as reading a small table).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw DataException(path + ": file is missing or cannot be opened");
    std::string content;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok && info.st_size > 0) {
        content.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (ok && got < content.size()) {
            const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ok = false;
            else
                got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    if (!ok)
        throw DataException(path + ": file cannot be read");
    if (_form == Form::Packed && IsEncrypted(relativePath)) {
        try {
            if (_password.empty())
                _password = Info::MasterData::Ps();
            // Every file is JSON, and its parse checks the UTF-8.
            CryptoUtil::DecryptTextInPlace(content, _password, Info::MasterData::It,
                                           Info::MasterData::Sw());
        } catch (const std::exception& e) {
            throw DataException(path + ": " + e.what());
        }
    }
    return content;
}

}  // namespace quorbit
