// Stores one text per key in an encrypted file of a folder, so that a save happens
// completely or not at all, whatever crashes, and a damaged file never costs the only
// good copy:
// - save: the text goes to a temporary sibling that is flushed and read back; the old
//   file becomes the backup by a hard link (or a flushed copy), the temporary file is
//   renamed over the save file and the folder is flushed. An old file that no longer
//   reads is moved to the bad sibling instead, so the good backup stays.
// - load: a file must decrypt to UTF-8 that parses as JSON; up to ten tries, then the
//   backup with ten tries of its own, then the quit popup. A missing save file with a
//   backup loads the backup.
// Every failure of a file call counts as a failed try; nothing reports success early.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "data/save/IFileSystem.h"
#include "data/save/ISaveStoreHost.h"
#include "data/save/LocalSaveDataFileName.h"

namespace quorbit {

// Thrown after the last try of a save or a load has failed and the quit popup is open.
class SaveStoreException : public DataException {
public:
    using DataException::DataException;
};

// Why the file calls of a save or a load failed, as far as the player can act on it.
enum class SaveFailureCause { Unknown, NoSpace, NoPermission, ReadOnly };

class SaveFileStore {
public:
    using Key = LocalSaveDataFileName::Key;
    // Throws when a decrypted text that parses as JSON is still not a valid content of its
    // key (for the player state: null, or a value of the wrong type).
    using ContentCheck = std::function<void(std::string_view text)>;
    static constexpr int MaxTries = 10;

    SaveFileStore(std::string folder, IFileSystem& files, ISaveStoreHost& host);

    void Save(const std::string& text, Key key);
    // The stored text; an empty text when neither the file nor its backup exists.
    std::string Load(Key key);
    // Whether the key's file or its backup exists (Load would read one of them).
    bool FileExists(Key key);
    // Removes the file and its temporary, backup and bad siblings, then flushes the folder.
    void Delete(Key key);

    // A key's own test of its decrypted text: loads treat a failure as a failed read, and a
    // save never keeps a failing old file as the backup.
    void SetContentCheck(Key key, ContentCheck check);

    const std::string& Folder() const { return _folder; }
    std::string PathOf(Key key) const;

    // ENOSPC and EDQUOT: no space; EACCES and EPERM: no permission; EROFS: read-only.
    static SaveFailureCause CauseOf(int error);
    // The quit popup's title and body for a cause: the fixed "Error" / "The file is
    // corrupt." for Unknown, otherwise the texts naming the cause and the data folder in
    // the player's language (English before the text table is loaded).
    static std::pair<std::string, std::string> PopupText(SaveFailureCause cause,
                                                         const std::string& folder);

private:
    struct Paths {
        std::string file;
        std::string temp;
        std::string backup;
        std::string backupInProgress;
        std::string bad;
    };
    Paths PathsOf(Key key) const;

    void SaveOnce(const std::string& text, Key key, const Paths& paths);
    void WriteAndSwap(const Bytes& bytes, Key key, const Paths& paths);
    void KeepAsBackup(const Paths& paths);
    // The file's text when it decrypts to UTF-8 JSON that passes the key's check; throws
    // otherwise.
    std::string ReadValid(const std::string& path, Key key, Bytes* raw = nullptr);
    bool IsReadable(const std::string& path, Key key);
    // cause: what the tries of the save file found, carried into those of the backup.
    std::string LoadWithTries(const Paths& paths, Key key, bool fromBackup,
                              SaveFailureCause cause = SaveFailureCause::Unknown);
    std::string SizeText(const std::string& path);

    // Removes what a failed save try left behind; reports, once per save, a file that
    // cannot be removed.
    void RemoveDebris(const Paths& paths) noexcept;
    void Report(const std::string& exceptionMessage, const std::string& message) noexcept;
    // Opens the quit popup and writes its line to the log and to stderr.
    void QuitPopup(SaveFailureCause cause, const std::string& what) noexcept;

    std::string _folder;
    IFileSystem& _files;
    ISaveStoreHost& _host;
    // The bytes of each key's save file as this store last wrote or read it as good: an
    // old file that still holds them needs no second decryption before it becomes the
    // backup. Anything else on disk is checked in full.
    std::map<Key, Bytes> _knownGood;
    std::map<Key, ContentCheck> _checks;
    bool _debrisReported = false;
};

}  // namespace quorbit
