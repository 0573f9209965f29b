#include "data/save/SaveFileStore.h"

#include <rapidjson/document.h>

#include "data/LocalSaveData.h"
#include "data/json/JsonParser.h"
#include "data/save/CrashReportPayload.h"
#include "engine/core/Log.h"

namespace quorbit {
namespace {

constexpr const char* kQuitTitle = "Error";
constexpr const char* kQuitBody = "The file is corrupt.";

}  // namespace

SaveFileStore::SaveFileStore(std::string folder, IFileSystem& files, ISaveStoreHost& host)
    : _folder(std::move(folder)), _files(files), _host(host) {
    while (_folder.size() > 1 && _folder.back() == '/')
        _folder.pop_back();
}

std::string SaveFileStore::PathOf(Key key) const {
    return _folder + "/" + LocalSaveDataFileName::GetGeneralFileName(key);
}

SaveFileStore::Paths SaveFileStore::PathsOf(Key key) const {
    const std::string file = PathOf(key);
    return Paths{file, file + LocalSaveDataFileName::TempFileSuffix,
                 file + LocalSaveDataFileName::BackupFileSuffix,
                 file + LocalSaveDataFileName::BackupInProgressSuffix,
                 file + LocalSaveDataFileName::BadFileSuffix};
}

void SaveFileStore::Report(const std::string& exceptionMessage,
                           const std::string& message) noexcept {
    try {
        _host.SendCrashReportLog(exceptionMessage, message);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("crash report could not be sent: ") + e.what());
    } catch (...) {
        engine::Log::Error("crash report could not be sent");
    }
}

void SaveFileStore::QuitPopup() noexcept {
    try {
        _host.OpenQuitAppPopup(kQuitTitle, kQuitBody);
    } catch (...) {
        engine::Log::Error("the quit popup could not be opened");
    }
}

void SaveFileStore::Save(const std::string& text, Key key) {
    const Paths paths = PathsOf(key);
    for (int tryCount = 1; tryCount <= MaxTries; ++tryCount) {
        try {
            SaveOnce(text, key, paths);
            return;
        } catch (const std::exception& e) {
            if (tryCount == 1) {
                // Building the line encrypts again; it must never stop the retries.
                std::string payload;
                try {
                    payload = CrashReportPayload::Build(text);
                } catch (const std::exception& inner) {
                    payload = std::string("<unavailable: ") + inner.what() + ">";
                }
                Report(e.what(), "LocalSaveData Save() has failed.: UserData:" + payload);
            }
        }
    }
    QuitPopup();
    throw SaveStoreException("Failed to Save file...");
}

void SaveFileStore::SaveOnce(const std::string& text, Key key, const Paths& paths) {
    if (text.empty())
        throw DataException("Saved target is empty...");
    const Bytes bytes = LocalSaveData::Encrypt(std::string_view(text));
    if (bytes.empty())
        throw DataException("Encrypted byte array is empty on Save()...");
    _files.CreateDirectories(_folder);

    const IFileSystem::Handle handle = _files.OpenForWrite(paths.temp);
    try {
        _files.Write(handle, bytes);
        _files.Sync(handle);
    } catch (...) {
        try {
            _files.Close(handle);
        } catch (...) {
        }
        throw;
    }
    _files.Close(handle);

    const Bytes back = _files.ReadAll(paths.temp);
    if (back.empty())
        throw DataException("Tmp file file Length is invalid. length:0");
    if (back != bytes) {
        throw DataException("Tmp file does not read back as written. length:" +
                            std::to_string(back.size()));
    }

    if (_files.Exists(paths.file)) {
        if (IsReadable(paths.file, key)) {
            KeepAsBackup(paths);
        } else {
            // The backup is the last good copy: the unreadable file must not replace it.
            _files.Rename(paths.file, paths.bad);
        }
    }
    _knownGood.erase(key);
    _files.Rename(paths.temp, paths.file);
    _files.SyncDirectory(_folder);
    _knownGood[key] = bytes;
}

void SaveFileStore::KeepAsBackup(const Paths& paths) {
    _files.Remove(paths.backupInProgress);
    try {
        _files.Link(paths.file, paths.backupInProgress);
    } catch (const FileSystemError&) {
        const Bytes old = _files.ReadAll(paths.file);
        const IFileSystem::Handle handle = _files.OpenForWrite(paths.backupInProgress);
        try {
            _files.Write(handle, old);
            _files.Sync(handle);
        } catch (...) {
            try {
                _files.Close(handle);
            } catch (...) {
            }
            throw;
        }
        _files.Close(handle);
    }
    // The save file keeps its name throughout, so a crash here leaves it in place.
    _files.Rename(paths.backupInProgress, paths.backup);
}

void SaveFileStore::SetContentCheck(Key key, ContentCheck check) {
    if (check) {
        _checks[key] = std::move(check);
    } else {
        _checks.erase(key);
    }
}

std::string SaveFileStore::ReadValid(const std::string& path, Key key, Bytes* raw) {
    Bytes bytes = _files.ReadAll(path);
    std::string text = ToText(LocalSaveData::DecryptToByteArray(bytes));
    // The container has no checksum: a damaged middle block can still decrypt with valid
    // padding, so the text must also parse (which checks its UTF-8 too).
    rapidjson::Document document;
    const auto parsed = JsonParser::Parse(document, text);
    if (!parsed.ok) {
        throw DataException("Decrypted text is not JSON (byte " + std::to_string(parsed.offset) +
                            ")");
    }
    if (const auto check = _checks.find(key); check != _checks.end())
        check->second(text);
    if (raw)
        *raw = std::move(bytes);
    return text;
}

bool SaveFileStore::IsReadable(const std::string& path, Key key) {
    if (const auto known = _knownGood.find(key); known != _knownGood.end()) {
        if (_files.ReadAll(path) == known->second)
            return true;
        _knownGood.erase(known);
    }
    try {
        ReadValid(path, key);
        return true;
    } catch (const FileSystemError&) {
        throw;  // a failing file call fails this try; it says nothing about the content
    } catch (const std::exception&) {
        return false;
    }
}

std::string SaveFileStore::SizeText(const std::string& path) {
    try {
        const auto size = _files.FileSize(path);
        return size ? std::to_string(*size) : std::string();
    } catch (...) {
        return std::string();
    }
}

std::string SaveFileStore::Load(Key key) {
    const Paths paths = PathsOf(key);
    if (!_files.Exists(paths.file)) {
        if (!_files.Exists(paths.backup))
            return std::string();
        // A crash between moving a bad file aside and renaming the new one in leaves only
        // the backup: it is the player's data, not a new player.
        Report("Save file is missing", "Try to load from backup!!");
        return LoadWithTries(paths, key, true);
    }
    return LoadWithTries(paths, key, false);
}

std::string SaveFileStore::LoadWithTries(const Paths& paths, Key key, bool fromBackup) {
    const std::string& path = fromBackup ? paths.backup : paths.file;
    for (int tryCount = 1; tryCount <= MaxTries; ++tryCount) {
        try {
            Bytes raw;
            std::string text = ReadValid(path, key, &raw);
            if (!fromBackup)
                _knownGood[key] = std::move(raw);
            return text;
        } catch (const std::exception& e) {
            if (tryCount == 1) {
                Report(e.what(), "LocalSaveData Load() has failed.: path:" + path +
                                     " entityFileSize:" + SizeText(path) +
                                     " tmpFileSize:" + SizeText(paths.temp) +
                                     " backupFileSize:" + SizeText(paths.backup));
            }
        }
    }
    if (!fromBackup && _files.Exists(paths.backup)) {
        Report("Try to load from backup!!", "Try to load from backup!!");
        return LoadWithTries(paths, key, true);
    }
    QuitPopup();
    throw SaveStoreException("Failed to Load file... path:" + path);
}

bool SaveFileStore::FileExists(Key key) {
    const Paths paths = PathsOf(key);
    return _files.Exists(paths.file) || _files.Exists(paths.backup);
}

void SaveFileStore::Delete(Key key) {
    const Paths paths = PathsOf(key);
    for (const std::string* path :
         {&paths.file, &paths.temp, &paths.backup, &paths.backupInProgress, &paths.bad}) {
        _files.Remove(*path);
    }
    _files.CreateDirectories(_folder);
    _files.SyncDirectory(_folder);
}

}  // namespace quorbit
