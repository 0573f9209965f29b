/*
 * Checks how a save reaches the disk, how it comes back, and what the player and the crash report
 * are told when file calls fail. The fixture's store works on an in-memory file system and a
 * recording host, so a test can compare file names, decrypted contents, report lines and popups
 * after a call. Failure tests build another store on a fault-injecting layer over the same memory
 * files, then look at those files directly to see what the failed call left behind. The last test
 * covers the redaction of report text without a store.
 */
#include "data/save/SaveFileStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "data/Info.h"
#include "data/LocalSaveData.h"
#include "data/TransferBlob.h"
#include "data/save/CrashReportPayload.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/MemoryFileSystem.h"
#include "support/RecordingSaveStoreHost.h"

namespace quorbit {
namespace {

using Key = LocalSaveDataFileName::Key;
const std::string kFolder = "/save";
// The file of Key::UserData. The three names below are its siblings, made by adding a suffix.
const std::string kFile = "/save/ppac_1";
// New content is written here first and renamed into place, so this name should be gone after a
// save, whether it worked or failed.
const std::string kTemp = "/save/ppac_1_PNLcmLCTmp";
// Holds the save before the current one, and is what a load falls back on.
const std::string kBackup = "/save/ppac_1_dFbbMYKH";
// Where an unreadable file is put aside when the next save replaces it.
const std::string kBad = "/save/ppac_1_bad";

class SaveFileStoreTest : public ::testing::Test {
protected:
    test::MemoryFileSystem files;
    test::RecordingSaveStoreHost host;
    // Declared after files and host because members are initialized in order of declaration and
    // the store is built from both.
    SaveFileStore store{kFolder, files, host};

    // Reads a file past the store, so a backup can be checked without Load choosing between it and
    // the main file.
    std::string Decrypt(const std::string& path) {
        return LocalSaveData::DecryptToString(files.ReadAll(path));
    }
};

TEST_F(SaveFileStoreTest, FirstSaveLeavesNoBackupAndTheSecondKeepsTheFirst) {
    store.Save(R"({"v":1})", Key::UserData);
    // Comparing the full set of names also proves that the temporary file is gone.
    EXPECT_EQ(files.Names(), (std::set<std::string>{kFile}));
    store.Save(R"({"v":2})", Key::UserData);
    EXPECT_EQ(files.Names(), (std::set<std::string>{kFile, kBackup}));
    EXPECT_EQ(Decrypt(kFile), R"({"v":2})");
    EXPECT_EQ(Decrypt(kBackup), R"({"v":1})");
    EXPECT_EQ(store.Load(Key::UserData), R"({"v":2})");
    EXPECT_TRUE(host.lines.empty());
}

TEST_F(SaveFileStoreTest, WithoutHardLinksTheBackupIsACopy) {
    // With links refused, the store has to produce the backup another way, and it must still hold
    // v 1 after v 2 is saved.
    files.supportsLinks = false;
    store.Save(R"({"v":1})", Key::UserData);
    store.Save(R"({"v":2})", Key::UserData);
    EXPECT_EQ(Decrypt(kBackup), R"({"v":1})");
}

// Two messages are involved: the caller gets the general one, while the actual cause goes to the
// host. The tries together produce one report line and one popup.
TEST_F(SaveFileStoreTest, EmptyTextFailsEveryTryThenOpensTheQuitPopup) {
    try {
        store.Save("", Key::UserData);
        FAIL();
    } catch (const SaveStoreException& e) {
        EXPECT_STREQ(e.what(), "Failed to Save file...");
    }
    EXPECT_EQ(host.lines.size(), 1u) << "one crash-report line, for the first failure";
    EXPECT_EQ(host.exceptions.at(0), "Saved target is empty...");
    // The recording host joins a popup's title and body with a slash.
    EXPECT_EQ(host.popups, (std::vector<std::string>{"Error/The file is corrupt."}));
    EXPECT_FALSE(files.Exists(kFile));
}

TEST_F(SaveFileStoreTest, FailureLineCarriesTheTextAsARedactedBlob) {
    test::FaultInjectingFileSystem faulty(files);
    SaveFileStore failing(kFolder, faulty, host);
    // The content can be written but never moved into place, so each try fails.
    faulty.FailEvery(test::FaultInjectingFileSystem::Call::Rename);
    const std::string text =
        R"({"coin":5,"issued_migration_id":"ID-123","issued_migration_password":"PW-456"})";
    EXPECT_THROW(failing.Save(text, Key::UserData), SaveStoreException);
    ASSERT_EQ(host.lines.size(), 1u);
    const std::string prefix = "LocalSaveData Save() has failed.: UserData:";
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // line begins with the prefix.
    ASSERT_EQ(host.lines[0].rfind(prefix, 0), 0u);
    EXPECT_EQ(host.lines[0].find("PW-456"), std::string::npos) << "never the plain text";
    // What follows the prefix is the blob. Reading it back gives the coin field alone, as both
    // migration fields were dropped before packing.
    EXPECT_EQ(TransferBlob::Read(host.lines[0].substr(prefix.size())), R"({"coin":5})");
}

// The host's exception must not replace the store's own handling: one failed try is still retried,
// and a save that fails for good still opens the popup.
TEST_F(SaveFileStoreTest, AThrowingCrashReporterNeitherStopsRetriesNorThePopup) {
    class ThrowingHost final : public ISaveStoreHost {
    public:
        void SendCrashReportLog(const std::string&, const std::string&) override {
            throw std::runtime_error("offline");
        }
        void OpenQuitAppPopup(const std::string&, const std::string&) override { ++popups; }
        int popups = 0;
    } throwing;
    test::FaultInjectingFileSystem faulty(files);
    SaveFileStore store2(kFolder, faulty, throwing);
    // Fails a single call, so the first try breaks and the next one runs without a fault.
    faulty.FailCallNumber(3);
    EXPECT_NO_THROW(store2.Save(R"({"v":1})", Key::UserData)) << "the second try succeeds";
    faulty.FailEvery(test::FaultInjectingFileSystem::Call::Sync);
    EXPECT_THROW(store2.Save(R"({"v":2})", Key::UserData), SaveStoreException);
    // The count of 1 covers both saves: the one that recovered opened no popup, and the one that
    // failed opened a single popup despite its several tries.
    EXPECT_EQ(throwing.popups, 1);
}

// The game's own text table, in one language, for the time of a test.
class GameTexts {
public:
    // The language is captured by copy because the provider is called after this constructor has
    // returned, when the string behind the reference may be gone.
    explicit GameTexts(const std::string& language) {
        std::ifstream in(std::string(QUORBIT_SOURCE_DIR) + "/content/text/common.json");
        std::stringstream text;
        text << in.rdbuf();
        LocalizedString::SetLanguageProvider([language] { return language; });
        LocalizedString::Instance().Init(
            std::vector<LocalizedString::TextFile>{{"common.json", text.str()}});
    }
    // The text table and the provider are shared by the whole process. Emptying them puts later
    // code back on the store's built-in English.
    ~GameTexts() {
        LocalizedString::SetLanguageProvider(nullptr);
        LocalizedString::Instance().Init(std::vector<LocalizedString::TextFile>{});
    }
};

// A save onto a full disk: the old save and its backup stay byte for byte, the partial
// temporary file is removed, and the popup and stderr name the missing space.
TEST_F(SaveFileStoreTest, ASaveOntoAFullDiskChangesNothingAndSaysThereIsNoSpace) {
    // Two saves, so that there is both a current file and a backup to be left untouched.
    store.Save(R"({"v":1})", Key::UserData);
    store.Save(R"({"v":2})", Key::UserData);
    const Bytes file = files.ReadAll(kFile), backup = files.ReadAll(kBackup);
    // Comes to 4008 characters, against the 2000 bytes of room given below.
    const std::string bigger = R"({"v":")" + std::string(4000, 'x') + R"("})";
    for (const char* language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        const GameTexts texts(language);
        // The popups are compared as a whole list, so those of the previous language have to go
        // first.
        host.popups.clear();
        test::FaultInjectingFileSystem small(files);
        // Room for half of the new file.
        small.SetCapacity(files.UsedBytes() + 2000, [this] { return files.UsedBytes(); });
        SaveFileStore full(kFolder, small, host);
        ::testing::internal::CaptureStderr();
        EXPECT_THROW(full.Save(bigger, Key::UserData), SaveStoreException);
        const std::string err = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(files.ReadAll(kFile), file);
        EXPECT_EQ(files.ReadAll(kBackup), backup);
        EXPECT_EQ(files.Names(), (std::set<std::string>{kFile, kBackup})) << "no temporary file";
        // PopupText answers in the language in force, so it is asked while texts is alive. The
        // next check ties its body to the table's entry with the folder filled in.
        const auto [title, body] = SaveFileStore::PopupText(SaveFailureCause::NoSpace, kFolder);
        EXPECT_EQ(host.popups, (std::vector<std::string>{title + "/" + body}));
        EXPECT_EQ(body,
                  LocalizedString::Replace(LocalizedString::Instance().Get("save_error_no_space"),
                                           "path", kFolder));
        EXPECT_NE(body.find(kFolder), std::string::npos);
        EXPECT_NE(err.find("no space left on the device (/save)"), std::string::npos) << err;
        // The save is tried more than once, yet stderr gets a single line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    }
    // Nothing was lost: the store still loads the last good state.
    EXPECT_EQ(store.Load(Key::UserData), R"({"v":2})");
}

TEST_F(SaveFileStoreTest, ThePopupNamesTheCauseTheFileCallsGive) {
    using Call = test::FaultInjectingFileSystem::Call;
    // One injected error and the cause it must be mapped to. Call says which file operation fails,
    // and error is the errno value it fails with.
    struct Case {
        const char* name;
        Call call;
        int error;
        SaveFailureCause cause;
        const char* english;  // the start of the English body
    };
    // Several errno values share a cause: EACCES and EPERM both mean missing permission, and an
    // exceeded quota (EDQUOT) counts as no space. EIO has no text of its own and gets the general
    // message.
    const std::vector<Case> cases = {
        {"no permission", Call::Open, EACCES, SaveFailureCause::NoPermission,
         "The game has no permission"},
        {"not permitted", Call::Open, EPERM, SaveFailureCause::NoPermission,
         "The game has no permission"},
        {"read-only", Call::Open, EROFS, SaveFailureCause::ReadOnly,
         "The data folder is read-only"},
        {"quota", Call::Write, EDQUOT, SaveFailureCause::NoSpace, "There is no space left"},
        {"device error", Call::Sync, EIO, SaveFailureCause::Unknown, "The file is corrupt."},
    };
    // One save only, so there is a main file and no backup. Each case below must leave exactly
    // that.
    store.Save(R"({"v":1})", Key::UserData);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.popups.clear();
        test::FaultInjectingFileSystem faulty(files);
        faulty.FailEvery(c.call, c.error);
        SaveFileStore failing(kFolder, faulty, host);
        // Before the texts are loaded (the player state is read first), English.
        EXPECT_THROW(failing.Save(R"({"v":2})", Key::UserData), SaveStoreException);
        ASSERT_EQ(host.popups.size(), 1u);
        const auto [title, body] = SaveFileStore::PopupText(c.cause, kFolder);
        EXPECT_EQ(host.popups[0], title + "/" + body);
        EXPECT_EQ(body.rfind(c.english, 0), 0u) << body;
        // The folder is named for the causes a player can act on. The general text for Unknown
        // leaves it out.
        EXPECT_EQ(body.find(kFolder) != std::string::npos, c.cause != SaveFailureCause::Unknown);
        EXPECT_EQ(files.Names(), (std::set<std::string>{kFile}));
    }
    // The English the store falls back on is the table's English.
    for (const auto cause : {SaveFailureCause::NoSpace, SaveFailureCause::NoPermission,
                             SaveFailureCause::ReadOnly}) {
        // Taken before the table is loaded, so this is the built-in English. The table loaded next
        // lasts for one turn of the loop and is emptied again before the following cause.
        const auto before = SaveFileStore::PopupText(cause, kFolder);
        const GameTexts english("en");
        EXPECT_EQ(SaveFileStore::PopupText(cause, kFolder), before);
    }
    // A load that may not read the file says so as well.
    host.popups.clear();
    test::FaultInjectingFileSystem faulty(files);
    faulty.FailEvery(Call::ReadAll, EACCES);
    SaveFileStore reading(kFolder, faulty, host);
    EXPECT_THROW(reading.Load(Key::UserData), SaveStoreException);
    const auto [title, body] = SaveFileStore::PopupText(SaveFailureCause::NoPermission, kFolder);
    EXPECT_EQ(host.popups, (std::vector<std::string>{title + "/" + body}));
}

// Sync fails after the temporary file has been opened, and Remove then fails to clear it away.
// Repeated tries meet the same problem, but the host and the log are each told once.
TEST_F(SaveFileStoreTest, ATemporaryFileThatCannotBeRemovedIsReportedOnce) {
    using Call = test::FaultInjectingFileSystem::Call;
    test::FaultInjectingFileSystem faulty(files);
    faulty.FailEvery(Call::Sync, EIO);
    faulty.FailEvery(Call::Remove, EACCES);
    SaveFileStore failing(kFolder, faulty, host);
    engine::Log::SetEchoToStderr(false);
    std::vector<std::string> errors;
    // The callback holds a reference to errors, so it must be unsubscribed before that vector goes
    // out of scope.
    const auto watch = engine::Log::Subscribe([&](const engine::LogEntry& entry) {
        if (entry.level == engine::LogLevel::Error)
            errors.push_back(entry.message);
    });
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(failing.Save(R"({"v":1})", Key::UserData), SaveStoreException);
    ::testing::internal::GetCapturedStderr();
    engine::Log::Unsubscribe(watch);
    // The echo setting belongs to the log as a whole, so it is put back for the tests that follow.
    engine::Log::SetEchoToStderr(true);
    const auto mentions = [&](const std::vector<std::string>& lines) {
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("could not remove " + kTemp) != std::string::npos;
        });
    };
    EXPECT_EQ(mentions(host.lines), 1);
    EXPECT_EQ(mentions(errors), 1);
    // Asks the memory files directly, which shows that the removal really did fail.
    EXPECT_TRUE(files.Exists(kTemp));
}

TEST_F(SaveFileStoreTest, MissingFileLoadsEmptyUnlessItsBackupExists) {
    EXPECT_EQ(store.Load(Key::UserData), "");
    EXPECT_FALSE(store.FileExists(Key::UserData));
    // A backup alone counts as an existing save, so a player whose main file is lost is not taken
    // for a new one.
    files.Put(kBackup, LocalSaveData::Encrypt(std::string_view(R"({"v":"backup"})")));
    EXPECT_TRUE(store.FileExists(Key::UserData));
    EXPECT_EQ(store.Load(Key::UserData), R"({"v":"backup"})");
}

TEST_F(SaveFileStoreTest, UnreadableFileFallsBackToBackupWithTwoReportLines) {
    // Well-formed encrypted data, but of the master data container, so the save decryption rejects
    // it.
    files.Put(kFile, Info::MasterData::Encrypt(ToBytes(R"({"v":"other container"})")));
    files.Put(kBackup, LocalSaveData::Encrypt(std::string_view(R"({"v":"backup"})")));
    EXPECT_EQ(store.Load(Key::UserData), R"({"v":"backup"})");
    ASSERT_EQ(host.lines.size(), 2u);
    EXPECT_EQ(host.lines[0].rfind(
                  "LocalSaveData Load() has failed.: path:/save/ppac_1 entityFileSize:", 0),
              0u);
    EXPECT_EQ(host.lines[1], "Try to load from backup!!");
    // The backup gave a result, so the player is not disturbed. Only the report tells of the
    // fallback.
    EXPECT_TRUE(host.popups.empty());
}

TEST_F(SaveFileStoreTest, BothUnreadableEndsInThePopupNamingTheBackup) {
    files.Put(kFile, Bytes(64, 1));
    files.Put(kBackup, Bytes(10, 2));
    try {
        store.Load(Key::UserData);
        FAIL();
    } catch (const SaveStoreException& e) {
        // The path is that of the last file tried, not of the main file that failed first.
        EXPECT_EQ(std::string(e.what()), "Failed to Load file... path:" + kBackup);
    }
    EXPECT_EQ(host.popups.size(), 1u);
}

// A save normally turns the current file into the backup. Here that would overwrite the one
// readable copy with the 64 unreadable bytes, so the bad file is moved aside and the backup stays.
TEST_F(SaveFileStoreTest, SaveAfterABackupLoadKeepsTheGoodBackup) {
    files.Put(kFile, Bytes(64, 1));
    files.Put(kBackup, LocalSaveData::Encrypt(std::string_view(R"({"v":"good"})")));
    ASSERT_EQ(store.Load(Key::UserData), R"({"v":"good"})");
    store.Save(R"({"v":"next"})", Key::UserData);
    EXPECT_EQ(Decrypt(kBackup), R"({"v":"good"})")
        << "the unreadable file never becomes the backup";
    EXPECT_EQ(files.ReadAll(kBad), Bytes(64, 1)) << "kept for support";
    EXPECT_EQ(Decrypt(kFile), R"({"v":"next"})");
}

TEST_F(SaveFileStoreTest, DeleteRemovesEverySibling) {
    store.Save(R"({"v":1})", Key::UserData);
    store.Save(R"({"v":2})", Key::UserData);
    // A temporary and a bad file are planted by hand, as two ordinary saves leave neither. The
    // save under another key shows that deletion stops at its own key's files.
    files.Put(kTemp, Bytes(3, 0));
    files.Put(kBad, Bytes(3, 0));
    store.Save(R"({"other":1})", Key::UserAssetBundleData);
    store.Delete(Key::UserData);
    EXPECT_EQ(files.Names(), (std::set<std::string>{"/save/ppac_2"}));
    // Drops what was not flushed. A removal that had not been synced would bring the old names
    // back here.
    files.PowerCut();
    EXPECT_EQ(files.Names(), (std::set<std::string>{"/save/ppac_2"})) << "the removal is flushed";
    EXPECT_EQ(store.Load(Key::UserData), "") << "no backup brings a deleted player back";
}

TEST(CrashReportPayloadTest, DropsTheMigrationSecretsAtAnyDepthOrScrubsRawText) {
    // Text that parses as JSON loses the two fields wherever they are nested. The object inside
    // the array held nothing else, so it remains as an empty object.
    EXPECT_EQ(
        CrashReportPayload::Redact(
            R"({"a":1,"issued_migration_id":"X","base":{"issued_migration_password":"Y","b":[{"issued_migration_id":null}]}})"),
        R"({"a":1,"base":{"b":[{}]}})");
    // The text ends after "coin": and cannot be parsed, so it is scrubbed as raw text. The first
    // value contains a comma, an escaped quote and a brace, so none of these can be taken for its
    // end.
    const std::string raw = CrashReportPayload::Redact(
        R"({"issued_migration_id": "X,\"}Y", "issued_migration_password":"PW", "coin":)");
    EXPECT_EQ(raw.find("PW"), std::string::npos) << raw;
    EXPECT_EQ(raw.find('X'), std::string::npos) << raw;
    EXPECT_NE(raw.find("\"coin\":"), std::string::npos) << raw;
}

}  // namespace
}  // namespace quorbit
