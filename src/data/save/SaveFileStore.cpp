/*
 * Stores one encrypted text per key in a folder, beside a backup of an earlier one. Save encrypts,
 * writes a temporary file, reads it back, turns the old save file into the backup and renames the
 * new file into place; Load reads the save file and falls back to the backup. Both make up to
 * MaxTries tries on a file, report the first failure to the host, and when nothing works open the
 * quit popup and throw. _knownGood holds the bytes last found good in each save file, so that Save
 * need not decrypt the old file to judge it.
 */
#include "data/save/SaveFileStore.h"

#include <rapidjson/document.h>

#include <cerrno>
#include <cstdio>

#include "data/LocalSaveData.h"
#include "data/json/JsonParser.h"
#include "data/save/CrashReportPayload.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"

namespace quorbit {
namespace {

constexpr const char* kQuitTitle = "Error";
constexpr const char* kQuitBody = "The file is corrupt.";

// The text of a key, or the English text while the table is not loaded yet (the player
// state is read before the texts).
std::string Text(const char* key, const char* english) {
    const auto& texts = LocalizedString::Instance();
    return texts.HasKey(key) ? texts.Get(key) : std::string(english);
}

const char* CauseName(SaveFailureCause cause) {
    switch (cause) {
        case SaveFailureCause::NoSpace:
            return "no space left on the device";
        case SaveFailureCause::NoPermission:
            return "no permission for the data folder";
        case SaveFailureCause::ReadOnly:
            return "the data folder is read-only";
        case SaveFailureCause::Unknown:
            break;
    }
    return "the file could not be written or read";
}

// The cause of a failed try, when a file call says one.
SaveFailureCause CauseOfFailure(const std::exception& error) {
    if (const auto* files = dynamic_cast<const FileSystemError*>(&error))
        return SaveFileStore::CauseOf(files->Error());
    return SaveFailureCause::Unknown;
}

}  // namespace

SaveFailureCause SaveFileStore::CauseOf(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return SaveFailureCause::NoSpace;
        case EACCES:
        case EPERM:
            return SaveFailureCause::NoPermission;
        case EROFS:
            return SaveFailureCause::ReadOnly;
        default:
            return SaveFailureCause::Unknown;
    }
}

std::pair<std::string, std::string> SaveFileStore::PopupText(SaveFailureCause cause,
                                                             const std::string& folder) {
    const char* key = nullptr;
    const char* english = nullptr;
    switch (cause) {
        case SaveFailureCause::NoSpace:
            key = "save_error_no_space";
            english =
                "There is no space left on the device to save the game. Please free "
                "some space and start the game again.\nData folder: ${path}";
            break;
        case SaveFailureCause::NoPermission:
            key = "save_error_no_permission";
            english = "The game has no permission to use its data folder.\nData folder: ${path}";
            break;
        case SaveFailureCause::ReadOnly:
            key = "save_error_read_only";
            english =
                "The data folder is read-only, so the game cannot save.\nData folder: "
                "${path}";
            break;
        case SaveFailureCause::Unknown:
            return {kQuitTitle, kQuitBody};
    }
    return {Text("co_error", "Error"),
            LocalizedString::Replace(Text(key, english), "path", folder)};
}

SaveFileStore::SaveFileStore(std::string folder, IFileSystem& files, ISaveStoreHost& host)
    : _folder(std::move(folder)), _files(files), _host(host) {
    while (_folder.size() > 1 && _folder.back() == '/')
        _folder.pop_back();
}

std::string SaveFileStore::PathOf(Key key) const {
    return _folder + "/" + LocalSaveDataFileName::GetGeneralFileName(key);
}

// All names share the save file's folder, as Rename needs. For UserData the temporary file is
// ppac_1_PNLcmLCTmp and the backup is ppac_1_dFbbMYKH.
SaveFileStore::Paths SaveFileStore::PathsOf(Key key) const {
    const std::string file = PathOf(key);
    return Paths{file, file + LocalSaveDataFileName::TempFileSuffix,
                 file + LocalSaveDataFileName::BackupFileSuffix,
                 file + LocalSaveDataFileName::BackupInProgressSuffix,
                 file + LocalSaveDataFileName::BadFileSuffix};
}

// Called from catch blocks and noexcept methods, so whatever the host throws ends here; otherwise
// it would cut the retries short or end the program.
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

void SaveFileStore::RemoveDebris(const Paths& paths) noexcept {
    for (const std::string* path : {&paths.temp, &paths.backupInProgress}) {
        try {
            _files.Remove(*path);
        } catch (const std::exception& e) {
            // One report per Save is enough, since each failed try would repeat it. The loop still
            // goes on to the second file.
            if (_debrisReported)
                continue;
            _debrisReported = true;
            const std::string line = "LocalSaveData could not remove " + *path + ": " + e.what();
            engine::Log::Error(line);
            Report(e.what(), line);
        }
    }
}

void SaveFileStore::QuitPopup(SaveFailureCause cause, const std::string& what) noexcept {
    try {
        const auto [title, body] = PopupText(cause, _folder);
        // The crash report may fail for the same reason (it is written to the same
        // folder), so the cause always reaches the log and stderr too.
        const std::string line = std::string("LocalSaveData stopped the game: ") +
                                 CauseName(cause) + " (" + _folder + "): " + what;
        engine::Log::Error(line);
        if (!engine::Log::EchoesToStderr())
            std::fprintf(stderr, "%s\n", line.c_str());
        _host.OpenQuitAppPopup(title, body);
    } catch (...) {
        engine::Log::Error("the quit popup could not be opened");
    }
}

void SaveFileStore::Save(const std::string& text, Key key) {
    const Paths paths = PathsOf(key);
    _debrisReported = false;
    SaveFailureCause cause = SaveFailureCause::Unknown;
    std::string lastError;
    for (int tryCount = 1; tryCount <= MaxTries; ++tryCount) {
        try {
            SaveOnce(text, key, paths);
            return;
        } catch (const std::exception& e) {
            lastError = e.what();
            // A later failure without a known cause does not wipe an earlier one: a full disk on
            // try 1, followed only by read-back mismatches, still gives the no-space popup.
            if (const auto found = CauseOfFailure(e); found != SaveFailureCause::Unknown)
                cause = found;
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
    QuitPopup(cause, lastError);
    throw SaveStoreException("Failed to Save file...");
}

void SaveFileStore::SaveOnce(const std::string& text, Key key, const Paths& paths) {
    // Empty text is refused because Load returns an empty text for a key that has no files.
    if (text.empty())
        throw DataException("Saved target is empty...");
    const Bytes bytes = LocalSaveData::Encrypt(std::string_view(text));
    if (bytes.empty())
        throw DataException("Encrypted byte array is empty on Save()...");
    _files.CreateDirectories(_folder);
    try {
        WriteAndSwap(bytes, key, paths);
    } catch (const std::exception&) {
        // A full disk must not be left fuller by a partial temporary file.
        RemoveDebris(paths);
        throw;
    }
}

// The order protects the old copies: the new bytes are flushed and read back before an old name is
// touched, the old file becomes the backup while it still has its own name, and the last rename
// swaps the files in one step. A failure before that rename leaves the old save in place, or the
// untouched backup when the old save was unreadable.
void SaveFileStore::WriteAndSwap(const Bytes& bytes, Key key, const Paths& paths) {
    const IFileSystem::Handle handle = _files.OpenForWrite(paths.temp);
    try {
        _files.Write(handle, bytes);
        _files.Sync(handle);
    } catch (...) {
        // The handle is closed on the way out, and an error from that close is dropped so that the
        // first one, with its cause, reaches Save.
        try {
            _files.Close(handle);
        } catch (...) {
        }
        throw;
    }
    // Outside the try, so that a failed Close is not followed by a second one on the same handle.
    _files.Close(handle);

    const Bytes back = _files.ReadAll(paths.temp);
    if (back.empty())
        throw DataException("Tmp file file Length is invalid. length:0");
    if (back != bytes) {
        throw DataException("Tmp file does not read back as written. length:" +
                            std::to_string(back.size()));
    }

    // After a try that moved a bad file aside and then failed, there is no save file here, and the
    // backup is left as it is.
    if (_files.Exists(paths.file)) {
        if (IsReadable(paths.file, key)) {
            KeepAsBackup(paths);
        } else {
            // The backup is the last good copy: the unreadable file must not replace it.
            _files.Rename(paths.file, paths.bad);
        }
    }
    // Forgotten before the rename and set again after the folder flush: if either call throws, it
    // is not certain which bytes are on disk, and the next IsReadable decrypts the file.
    _knownGood.erase(key);
    _files.Rename(paths.temp, paths.file);
    // Flushes the renames above, the backup's included; without it a power loss could bring back
    // the old names.
    _files.SyncDirectory(_folder);
    _knownGood[key] = bytes;
}

void SaveFileStore::KeepAsBackup(const Paths& paths) {
    // Link needs a free name, and an interrupted save can leave this one behind.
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

// An empty check removes the one set for the key. A check rejects a text by throwing, as its
// result is not used. IsReadable does not run it again on bytes that match _knownGood.
void SaveFileStore::SetContentCheck(Key key, ContentCheck check) {
    if (check) {
        _checks[key] = std::move(check);
    } else {
        _checks.erase(key);
    }
}

// raw, when given, gets the encrypted bytes, and only after the text has passed all the tests, so
// a caller does not keep the bytes of a rejected file.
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

// False makes WriteAndSwap move the file aside as bad, so it is given only when the content itself
// was rejected.
bool SaveFileStore::IsReadable(const std::string& path, Key key) {
    if (const auto known = _knownGood.find(key); known != _knownGood.end()) {
        // Equal bytes were found good before, so decrypting and parsing are skipped. A difference
        // means the file was changed by something other than the last save or load, and it is
        // judged anew.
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

// Runs while a failure is being reported, so a missing file or a failed call gives an empty text
// instead of an exception.
std::string SaveFileStore::SizeText(const std::string& path) {
    try {
        const auto size = _files.FileSize(path);
        return size ? std::to_string(*size) : std::string();
    } catch (...) {
        return std::string();
    }
}

// An empty result means neither a save file nor a backup exists; otherwise the result is a text
// that passed ReadValid, or an exception.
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

// Reads one file up to MaxTries times. When the save file's tries are used up and a backup exists,
// it calls itself with fromBackup set, which cannot recurse again, so at most 2 * MaxTries reads
// are made.
std::string SaveFileStore::LoadWithTries(const Paths& paths, Key key, bool fromBackup,
                                         SaveFailureCause cause) {
    const std::string& path = fromBackup ? paths.backup : paths.file;
    std::string lastError;
    for (int tryCount = 1; tryCount <= MaxTries; ++tryCount) {
        try {
            Bytes raw;
            std::string text = ReadValid(path, key, &raw);
            // Only the save file's bytes are kept, because IsReadable compares them with the save
            // file and not with the backup.
            if (!fromBackup)
                _knownGood[key] = std::move(raw);
            return text;
        } catch (const std::exception& e) {
            lastError = e.what();
            if (const auto found = CauseOfFailure(e); found != SaveFailureCause::Unknown)
                cause = found;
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
        // The cause goes along, so a permission error on the save file still picks the popup text
        // when the backup fails without a cause.
        return LoadWithTries(paths, key, true, cause);
    }
    QuitPopup(cause, lastError);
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
    // SyncDirectory opens the folder, so it must exist even when nothing was saved yet; the flush
    // then makes the removals last.
    _files.CreateDirectories(_folder);
    _files.SyncDirectory(_folder);
}

}  // namespace quorbit
