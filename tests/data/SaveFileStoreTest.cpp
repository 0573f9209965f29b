#include "data/save/SaveFileStore.h"

#include <gtest/gtest.h>

#include "data/Info.h"
#include "data/LocalSaveData.h"
#include "data/TransferBlob.h"
#include "data/save/CrashReportPayload.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/MemoryFileSystem.h"
#include "support/RecordingSaveStoreHost.h"

namespace quorbit {
namespace {

using Key = LocalSaveDataFileName::Key;
const std::string kFolder = "/save";
const std::string kFile = "/save/ppac_1";
const std::string kTemp = "/save/ppac_1_PNLcmLCTmp";
const std::string kBackup = "/save/ppac_1_dFbbMYKH";
const std::string kBad = "/save/ppac_1_bad";

class SaveFileStoreTest : public ::testing::Test {
protected:
    test::MemoryFileSystem files;
    test::RecordingSaveStoreHost host;
    SaveFileStore store{kFolder, files, host};

    std::string Decrypt(const std::string& path) {
        return LocalSaveData::DecryptToString(files.ReadAll(path));
    }
};

TEST_F(SaveFileStoreTest, FirstSaveLeavesNoBackupAndTheSecondKeepsTheFirst) {
    store.Save(R"({"v":1})", Key::UserData);
    EXPECT_EQ(files.Names(), (std::set<std::string>{kFile}));
    store.Save(R"({"v":2})", Key::UserData);
    EXPECT_EQ(files.Names(), (std::set<std::string>{kFile, kBackup}));
    EXPECT_EQ(Decrypt(kFile), R"({"v":2})");
    EXPECT_EQ(Decrypt(kBackup), R"({"v":1})");
    EXPECT_EQ(store.Load(Key::UserData), R"({"v":2})");
    EXPECT_TRUE(host.lines.empty());
}

TEST_F(SaveFileStoreTest, WithoutHardLinksTheBackupIsACopy) {
    files.supportsLinks = false;
    store.Save(R"({"v":1})", Key::UserData);
    store.Save(R"({"v":2})", Key::UserData);
    EXPECT_EQ(Decrypt(kBackup), R"({"v":1})");
}

TEST_F(SaveFileStoreTest, EmptyTextFailsEveryTryThenOpensTheQuitPopup) {
    try {
        store.Save("", Key::UserData);
        FAIL();
    } catch (const SaveStoreException& e) {
        EXPECT_STREQ(e.what(), "Failed to Save file...");
    }
    EXPECT_EQ(host.lines.size(), 1u) << "one crash-report line, for the first failure";
    EXPECT_EQ(host.exceptions.at(0), "Saved target is empty...");
    EXPECT_EQ(host.popups, (std::vector<std::string>{"Error/The file is corrupt."}));
    EXPECT_FALSE(files.Exists(kFile));
}

TEST_F(SaveFileStoreTest, FailureLineCarriesTheTextAsARedactedBlob) {
    test::FaultInjectingFileSystem faulty(files);
    SaveFileStore failing(kFolder, faulty, host);
    faulty.FailEvery(test::FaultInjectingFileSystem::Call::Rename);
    const std::string text =
        R"({"coin":5,"issued_migration_id":"ID-123","issued_migration_password":"PW-456"})";
    EXPECT_THROW(failing.Save(text, Key::UserData), SaveStoreException);
    ASSERT_EQ(host.lines.size(), 1u);
    const std::string prefix = "LocalSaveData Save() has failed.: UserData:";
    ASSERT_EQ(host.lines[0].rfind(prefix, 0), 0u);
    EXPECT_EQ(host.lines[0].find("PW-456"), std::string::npos) << "never the plain text";
    EXPECT_EQ(TransferBlob::Read(host.lines[0].substr(prefix.size())), R"({"coin":5})");
}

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
    faulty.FailCallNumber(3);
    EXPECT_NO_THROW(store2.Save(R"({"v":1})", Key::UserData)) << "the second try succeeds";
    faulty.FailEvery(test::FaultInjectingFileSystem::Call::Sync);
    EXPECT_THROW(store2.Save(R"({"v":2})", Key::UserData), SaveStoreException);
    EXPECT_EQ(throwing.popups, 1);
}

TEST_F(SaveFileStoreTest, MissingFileLoadsEmptyUnlessItsBackupExists) {
    EXPECT_EQ(store.Load(Key::UserData), "");
    EXPECT_FALSE(store.FileExists(Key::UserData));
    files.Put(kBackup, LocalSaveData::Encrypt(std::string_view(R"({"v":"backup"})")));
    EXPECT_TRUE(store.FileExists(Key::UserData));
    EXPECT_EQ(store.Load(Key::UserData), R"({"v":"backup"})");
}

TEST_F(SaveFileStoreTest, UnreadableFileFallsBackToBackupWithTwoReportLines) {
    files.Put(kFile, Info::MasterData::Encrypt(ToBytes(R"({"v":"other container"})")));
    files.Put(kBackup, LocalSaveData::Encrypt(std::string_view(R"({"v":"backup"})")));
    EXPECT_EQ(store.Load(Key::UserData), R"({"v":"backup"})");
    ASSERT_EQ(host.lines.size(), 2u);
    EXPECT_EQ(host.lines[0].rfind(
                  "LocalSaveData Load() has failed.: path:/save/ppac_1 entityFileSize:", 0),
              0u);
    EXPECT_EQ(host.lines[1], "Try to load from backup!!");
    EXPECT_TRUE(host.popups.empty());
}

TEST_F(SaveFileStoreTest, BothUnreadableEndsInThePopupNamingTheBackup) {
    files.Put(kFile, Bytes(64, 1));
    files.Put(kBackup, Bytes(10, 2));
    try {
        store.Load(Key::UserData);
        FAIL();
    } catch (const SaveStoreException& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to Load file... path:" + kBackup);
    }
    EXPECT_EQ(host.popups.size(), 1u);
}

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
    files.Put(kTemp, Bytes(3, 0));
    files.Put(kBad, Bytes(3, 0));
    store.Save(R"({"other":1})", Key::UserAssetBundleData);
    store.Delete(Key::UserData);
    EXPECT_EQ(files.Names(), (std::set<std::string>{"/save/ppac_2"}));
    files.PowerCut();
    EXPECT_EQ(files.Names(), (std::set<std::string>{"/save/ppac_2"})) << "the removal is flushed";
    EXPECT_EQ(store.Load(Key::UserData), "") << "no backup brings a deleted player back";
}

TEST(CrashReportPayloadTest, DropsTheMigrationSecretsAtAnyDepthOrScrubsRawText) {
    EXPECT_EQ(
        CrashReportPayload::Redact(
            R"({"a":1,"issued_migration_id":"X","base":{"issued_migration_password":"Y","b":[{"issued_migration_id":null}]}})"),
        R"({"a":1,"base":{"b":[{}]}})");
    const std::string raw = CrashReportPayload::Redact(
        R"({"issued_migration_id": "X,\"}Y", "issued_migration_password":"PW", "coin":)");
    EXPECT_EQ(raw.find("PW"), std::string::npos) << raw;
    EXPECT_EQ(raw.find('X'), std::string::npos) << raw;
    EXPECT_NE(raw.find("\"coin\":"), std::string::npos) << raw;
}

}  // namespace
}  // namespace quorbit
