/*
 * Edits the first object of a JSON array file on disk. The public setters pass a small edit
 * function to Change, which takes a lock, reads and parses the file, runs the edit and replaces
 * the file only if the edit returns true. Members an edit does not touch, and later array
 * elements, are written back with their values. Failures to lock, read, parse or write are thrown
 * as engine::Exception.
 */
#include "server/src/AppConditionFile.h"

#include <fcntl.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/core/Exception.h"
#include "server/src/DottedVersion.h"

namespace quorbit::server {
namespace {

// An open descriptor closed on every path out.
class Descriptor {
public:
    // Takes ownership of fd. A negative one is accepted, so callers test Get() after a failed
    // open.
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0)
            ::close(_fd);
    }
    // A copy would close the same descriptor number twice, perhaps after the number had gone to
    // another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }

private:
    int _fd;
};

// One write may take only part of the text, so the loop goes on from the first byte not yet
// written.
void WriteAll(int fd, const std::string& text, const std::string& path) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0)
            throw engine::Exception("cannot write " + path);
        written += static_cast<std::size_t>(n);
    }
}

// Replaces the value in place when the key exists, which keeps the member order and adds no second
// member of that name. A new key is copied into the document's allocator.
void SetMember(rapidjson::Value& object, const char* key, rapidjson::Value value,
               rapidjson::Document::AllocatorType& allocator) {
    const auto it = object.FindMember(key);
    if (it != object.MemberEnd()) {
        it->value = std::move(value);
    } else {
        object.AddMember(rapidjson::Value(key, allocator), std::move(value), allocator);
    }
}

}  // namespace

AppConditionFile::AppConditionFile(std::filesystem::path path) : _path(std::move(path)) {}

// Takes no lock. Change replaces the file by rename, so a reader opens either the old text or the
// new one.
std::string AppConditionFile::Text() const {
    std::ifstream in(_path, std::ios::binary);
    if (!in)
        throw engine::Exception("cannot read " + _path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool AppConditionFile::Change(const Edit& edit) {
    const std::string path = _path.string();
    // The lock is a file of its own, because the rename gives the data file's name to a new file
    // and a lock on the old one would no longer hold out the next edit. For "content/a.json" it is
    // "content/.a.json.lock".
    const std::string lockPath =
        (_path.parent_path() / ("." + _path.filename().string() + ".lock")).string();
    const Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    // Blocks until another holder lets go. The lock ends when the descriptor closes, on return or
    // on an exception.
    if (lock.Get() < 0 || ::flock(lock.Get(), LOCK_EX) != 0) {
        throw engine::Exception("cannot lock " + lockPath);
    }
    rapidjson::Document document;
    // Read only once the lock is held, so that the edit starts from the result of the one before
    // it.
    const std::string text = Text();
    document.Parse<rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
    if (document.HasParseError() || !document.IsArray()) {
        throw engine::Exception(path + " is not a JSON array; fix it by hand first");
    }
    // An empty array "[]" becomes "[{}]", so the edit has an object to work on.
    if (document.Empty())
        document.PushBack(rapidjson::Value(rapidjson::kObjectType), document.GetAllocator());
    if (!document[0].IsObject())
        throw engine::Exception(path + ": the first element is not an object");
    // An edit that returns false leaves the file as it was, with no temporary file written.
    if (!edit(document[0], document.GetAllocator()))
        return false;

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    document.Accept(writer);
    std::string out(buffer.GetString(), buffer.GetSize());
    out.push_back('\n');

    // Hidden names are never served, so a half-written file is never seen.
    const std::string temporary =
        (_path.parent_path() / ("." + _path.filename().string() + ".tmp")).string();
    {
        // O_TRUNC drops what an interrupted edit may have left under this name.
        const Descriptor file(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (file.Get() < 0)
            throw engine::Exception("cannot create " + temporary);
        WriteAll(file.Get(), out, temporary);
        // The contents must reach the disk before the rename; otherwise a crash could leave the
        // real name on an incomplete file.
        if (::fsync(file.Get()) != 0)
            throw engine::Exception("cannot flush " + temporary);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        throw engine::Exception("cannot replace " + path);
    }
    // A bare file name has an empty parent path, which open would reject, so the current directory
    // is used.
    const std::string folder = _path.parent_path().empty() ? "." : _path.parent_path().string();
    const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Flushes the rename itself. The new file is already in place, so a failure here is not
    // reported.
    if (directory.Get() >= 0)
        ::fsync(directory.Get());
    return true;
}

void AppConditionFile::SetMaintenance(bool on, const std::string& message,
                                      std::int64_t finishedAt) {
    // The game reads the end time as a 32-bit number.
    if (finishedAt < 0 || finishedAt > INT32_MAX) {
        // Checked before Change, so a bad time leaves the file alone: 2147483647 is accepted,
        // 2147483648 is not.
        throw engine::Exception("the maintenance end must lie between 1970 and 2038-01-19");
    }
    Change([&](rapidjson::Value& first, rapidjson::Document::AllocatorType& allocator) {
        // Stored as the number 1 or 0, not as a JSON boolean; SetMaintenanceOff writes the same
        // form.
        SetMember(first, "is_maintenance", rapidjson::Value(on ? 1 : 0), allocator);
        SetMember(first, "maintenance_message",
                  rapidjson::Value(message.c_str(),
                                   static_cast<rapidjson::SizeType>(message.size()), allocator),
                  allocator);
        SetMember(first, "maintenance_finished_at",
                  rapidjson::Value(static_cast<std::int64_t>(finishedAt)), allocator);
        return true;
    });
}

// Changes the flag alone; the message and the end time stay in the file from the last
// SetMaintenance.
void AppConditionFile::SetMaintenanceOff() {
    Change([](rapidjson::Value& first, rapidjson::Document::AllocatorType& allocator) {
        SetMember(first, "is_maintenance", rapidjson::Value(0), allocator);
        return true;
    });
}

void AppConditionFile::SetRequiredMinAppVersion(const std::string& version) {
    // Checked before the lock is taken, so a bad version never reaches the file.
    if (!DottedVersion::Parse(version)) {
        throw engine::Exception("'" + version + "' is not a version of 2 to 4 dotted numbers");
    }
    Change([&](rapidjson::Value& first, rapidjson::Document::AllocatorType& allocator) {
        SetMember(first, "required_min_app_version",
                  rapidjson::Value(version.c_str(),
                                   static_cast<rapidjson::SizeType>(version.size()), allocator),
                  allocator);
        return true;
    });
}

bool AppConditionFile::AddBannedId(const std::string& id) {
    return Change([&](rapidjson::Value& first, rapidjson::Document::AllocatorType& allocator) {
        auto it = first.FindMember("banned_conflictable_user_id_list");
        // A missing list, or a member of that name that is not an array, is replaced by an empty
        // array.
        if (it == first.MemberEnd() || !it->value.IsArray()) {
            SetMember(first, "banned_conflictable_user_id_list",
                      rapidjson::Value(rapidjson::kArrayType), allocator);
            // Looked up again because adding a member can move the object's storage and leave the
            // old iterator dangling.
            it = first.FindMember("banned_conflictable_user_id_list");
        }
        // Entries that are not strings are passed over and kept. A match returns false, so Change
        // writes nothing.
        for (const auto& item : it->value.GetArray()) {
            if (item.IsString() && id == item.GetString())
                return false;
        }
        it->value.PushBack(
            rapidjson::Value(id.c_str(), static_cast<rapidjson::SizeType>(id.size()), allocator),
            allocator);
        return true;
    });
}

bool AppConditionFile::RemoveBannedId(const std::string& id) {
    return Change([&](rapidjson::Value& first, rapidjson::Document::AllocatorType&) {
        const auto it = first.FindMember("banned_conflictable_user_id_list");
        if (it == first.MemberEnd() || !it->value.IsArray())
            return false;
        auto& list = it->value;
        for (auto item = list.Begin(); item != list.End(); ++item) {
            if (item->IsString() && id == item->GetString()) {
                // Erase shifts the later entries down and invalidates the iterator, so the loop
                // must end here.
                list.Erase(item);
                return true;
            }
        }
        return false;
    });
}

}  // namespace quorbit::server
