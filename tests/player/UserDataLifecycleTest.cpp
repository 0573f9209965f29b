// The root's life cycle: loading once (and the backup when the file is not a player
// state), the version check, the write gate, the conflict id, the playing time, the
// transfer import and the deletion.
#include <gtest/gtest.h>

#include "core/LaunchOptions.h"
#include "data/Base64.h"
#include "data/CompressionUtil.h"
#include "data/LocalSaveData.h"
#include "data/TransferBlob.h"
#include "data/json/JsonConvert.h"
#include "data/master/MasterData.h"
#include "data/save/LocalSaveDataFileName.h"
#include "data/save/SaveFileStore.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "support/PlayerTestSupport.h"

namespace quorbit::test {
namespace {

// Follows the player state from its first read to its last write. UserData::Instance() reads the
// file once per run, falls back to the backup when the main file is no player state, and refuses
// one from a newer app. Writing goes through a gate that an unfinished tutorial, a logged
// exception, a transfer import or a deletion can close, and the tests look at the file on disk to
// see whether it held. ResetForTesting stands for a new launch, so a file has to be in place
// before the first Instance() call after it.
class UserDataLifecycleTest : public PlayerTest {
protected:
    std::string FilePath() const {
        return LocalSaveData::SaveFolder() + "/" +
               LocalSaveDataFileName::GetGeneralFileName(UserData::SaveKey);
    }
    // A save as an older app wrote it: 1234 coins.
    std::string GoodSave() const {
        // The finished tutorial lets saves of this player through the gate, and 0.9.0 is older
        // than the test app's 1.0.0, so the version check accepts it.
        return R"({"last_saved_client_app_version":"0.9.0","coin":1234,"has_finished_initial_tutorial":true})";
    }
};

TEST_F(UserDataLifecycleTest, NoFileGivesANewPlayerThatIsNotWrittenBeforeTheTutorialEnds) {
    UserData& user = UserData::Instance();
    EXPECT_EQ(user, UserData{});
    EXPECT_TRUE(UserData::LaunchedUserDataOnDiskForCustomerSupport().empty());
    // All three would write by themselves for a player past the tutorial. The id and the playing
    // time are set in the save step, so a gated save leaves both untouched.
    user.Save();
    user.ClearUnconfirmedEquipmentIdList();
    user.SaveInfiniteTrialHighScore(10);
    EXPECT_FALSE(UserData::FileExists());
    EXPECT_FALSE(user.ConflictableUserId().has_value());
    EXPECT_EQ(user.SavedPlayingSec(), 0);
}

TEST_F(UserDataLifecycleTest, LoadsOnceAndKeepsTheLaunchText) {
    WriteSave(GoodSave());
    UserData& user = UserData::Instance();
    EXPECT_EQ(user.Coin(), 1234);
    EXPECT_EQ(UserData::LaunchedUserDataOnDiskForCustomerSupport(), GoodSave());
    // Replacing the file after the load shows that Instance() answers from memory, while
    // LoadFromFile goes to the disk.
    WriteSave(R"({"coin":1})");
    EXPECT_EQ(&UserData::Instance(), &user);
    EXPECT_EQ(UserData::Instance().Coin(), 1234) << "the file is read once per run";
    EXPECT_EQ(UserData::LoadFromFile(), R"({"coin":1})");
}

// A main file that decrypts but is not a player state is a failed read: the good
// backup is loaded, and neither file is changed by loading.
TEST_F(UserDataLifecycleTest, LoadTable) {
    struct Case {
        const char* name;
        const char* mainText;  // nullptr: truncated bytes
        bool withGoodBackup;
        bool loads;
    };
    const Case cases[] = {
        {"null", "null", true, true},
        {"a list", "[]", true, true},
        {"a mistyped coin", R"({"coin":"many"})", true, true},
        {"a fraction in an integer", R"({"coin":1.5})", true, true},
        {"null in a record", R"({"battle_base_data":null})", true, true},
        {"truncated", nullptr, true, true},
        {"null without a backup", "null", false, false},
        {"truncated without a backup", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp and TearDown once per test, so each case calls them by hand to get
        // new files, popups and player. TearDown goes first to close the SetUp that is already
        // open.
        TearDown();
        SetUp();
        if (c.withGoodBackup) {
            WriteSave(GoodSave());
            WriteSave(GoodSave());  // the second save keeps the first as the backup
        }
        if (c.mainText) {
            // Written straight to the file, as a damaged or foreign file would be.
            files->Put(FilePath(), LocalSaveData::Encrypt(std::string_view(c.mainText)));
        } else {
            // This text would load if it were whole. Losing the last 7 bytes damages the encrypted
            // data itself, beneath the JSON that the other cases break.
            Bytes bytes = LocalSaveData::Encrypt(std::string_view(GoodSave()));
            bytes.resize(bytes.size() - 7);
            files->Put(FilePath(), bytes);
        }
        // Copies are taken before the first load, because loading must neither repair the main
        // file from the backup nor rotate the two.
        const Bytes mainBefore = files->ReadAll(FilePath());
        const std::string backupPath = FilePath() + LocalSaveDataFileName::BackupFileSuffix;
        const bool hadBackup = files->Exists(backupPath);
        const Bytes backupBefore = hadBackup ? files->ReadAll(backupPath) : Bytes{};
        if (c.loads) {
            EXPECT_EQ(UserData::Instance().Coin(), 1234);
        } else {
            EXPECT_THROW(UserData::Instance(), SaveStoreException);
            // With neither file readable there is no state to hand out, so the variant that
            // ignores exceptions returns nullptr; callers have to test for it.
            EXPECT_EQ(UserData::GetInstanceWithIgnoringException(), nullptr);
            EXPECT_EQ(storeHost.popups.back(), "Error/The file is corrupt.");
        }
        EXPECT_EQ(files->ReadAll(FilePath()), mainBefore);
        EXPECT_EQ(files->Exists(backupPath), hadBackup);
        if (hadBackup) {
            EXPECT_EQ(files->ReadAll(backupPath), backupBefore);
        }
    }
}

// A save normally keeps the old main file as the backup. Doing that with the unreadable one would
// destroy the last good copy, so the backup must still hold the 1234 coins while the main file
// gets 1234 + 1.
TEST_F(UserDataLifecycleTest, ASaveNeverKeepsAnUnreadableFileAsTheBackup) {
    WriteSave(GoodSave());
    WriteSave(GoodSave());
    files->Put(FilePath(), LocalSaveData::Encrypt(std::string_view("null")));
    PlayingUser().ChangeCoinCount(1);
    UserData::Instance().Save();
    const std::string backupPath = FilePath() + LocalSaveDataFileName::BackupFileSuffix;
    EXPECT_EQ(LocalSaveData::DecryptToString(files->ReadAll(backupPath)), GoodSave());
    EXPECT_EQ(JsonConvert::Deserialize<UserData>(SavedText()).Coin(), 1235);
}

TEST_F(UserDataLifecycleTest, AFileFromANewerAppIsRefusedWithOnePopupAndTheMarker) {
    WriteSave(R"({"last_saved_client_app_version":"1.2.0","coin":5})");
    platform->version = "1.1.9";
    for (int access = 0; access < 2; ++access) {
        try {
            UserData::Instance();
            FAIL() << "a newer file must be refused";
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), "Kx7Wq2_IGNORE_exCeption");
        }
    }
    EXPECT_EQ(ui.quitPopups,
              (std::vector<std::string>{
                  "Error/This data is from a newer version. Please update the app."}));
    // Unlike a corrupt file, a newer one could be read, so this variant returns the loaded state.
    UserData* ignoring = UserData::GetInstanceWithIgnoringException();
    ASSERT_NE(ignoring, nullptr);
    EXPECT_EQ(ignoring->Coin(), 5);
    // Opens the tutorial gate, so that the version check alone is left to stop the save.
    ignoring->SetHasFinishedInitialTutorial(true);
    const std::string before = SavedText();
    EXPECT_THROW(ignoring->Save(), engine::Exception);
    EXPECT_EQ(SavedText(), before) << "nothing is written";
}

TEST_F(UserDataLifecycleTest, VersionTable) {
    struct Case {
        std::optional<std::string> saved;
        const char* app;
        bool valid;
    };
    // Parts are compared as numbers, so 1.10.0 is newer than 1.9.0, and a part that is absent
    // ranks below 0: a save from 1.2 is fine for 1.2.0 but not the other way round. Text that is
    // no version counts as valid, such as one part, five parts, a negative part or one too large
    // for 32 bits.
    const Case cases[] = {
        {"1.2", "1.2.0", true},        {"1.2.0", "1.2", false},
        {"1.2.0", "1.1.9", false},     {"1.1.9", "1.2.0", true},
        {"1.10.0", "1.9.0", false},    {"1.2.0", "1.2.0", true},
        {"1.2.0.1", "1.2.0", false},   {"0.0.0", "1.0.0", true},
        {std::nullopt, "1.0.0", true}, {"", "1.0.0", true},
        {"garbage", "1.0.0", true},    {"1", "1.0.0", true},
        {"1.2.3.4.5", "1.0.0", true},  {"-1.0", "1.0.0", true},
        {"1..2", "1.0.0", true},       {"99999999999.0", "1.0.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.value_or("null") + " vs " + c.app);
        UserData::ResetForTesting();
        const std::string value = c.saved ? "\"" + *c.saved + "\"" : "null";
        WriteSave(R"({"last_saved_client_app_version":)" + value + "}");
        platform->version = c.app;
        UserData* user = UserData::GetInstanceWithIgnoringException();
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->IsLastSavedVersionValid(), c.valid);
    }
}

TEST_F(UserDataLifecycleTest, AnUnparsableSavedVersionPassesWithAWarningAndIsStampedBySaving) {
    std::vector<std::string> warnings;
    const auto id = engine::Log::Subscribe([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Warning)
            warnings.push_back(e.message);
    });
    WriteSave(R"({"last_saved_client_app_version":null,"has_finished_initial_tutorial":true})");
    UserData& user = UserData::Instance();
    UserData::Instance();
    // Unsubscribed before the first ASSERT, which may leave the function early: the subscriber
    // holds a reference to the local vector.
    engine::Log::Unsubscribe(id);
    ASSERT_EQ(warnings.size(), 1u) << "one warning, not one per access";
    EXPECT_NE(warnings[0].find("null"), std::string::npos);
    user.Save();
    EXPECT_EQ(JsonConvert::Deserialize<UserData>(SavedText()).LastSavedClientAppVersion(),
              std::optional<std::string>("1.0.0"));
}

TEST_F(UserDataLifecycleTest, TheSaveStepStampsAndKeepsTheConflictId) {
    UserData& user = PlayingUser();
    user.Save();
    const UserData first = JsonConvert::Deserialize<UserData>(SavedText());
    ASSERT_TRUE(first.ConflictableUserId().has_value());
    const std::string id = *first.ConflictableUserId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    // Without hyphens the version digit of a GUID follows 8 + 4 digits, at index 12.
    EXPECT_EQ(id[12], '4') << "a version-4 GUID";
    EXPECT_EQ(first.LastSavedClientAppVersion(), std::optional<std::string>("1.0.0"));
    user.Save();
    EXPECT_EQ(JsonConvert::Deserialize<UserData>(SavedText()).ConflictableUserId(), id);
    UserData::ResetForTesting();
    EXPECT_EQ(UserData::Instance().ConflictableUserId(), id) << "kept across runs";
}

TEST_F(UserDataLifecycleTest, AnEmptyConflictIdIsReplaced) {
    WriteSave(R"({"conflictable_user_id":"","has_finished_initial_tutorial":true})");
    UserData::Instance().Save();
    EXPECT_EQ(UserData::Instance().ConflictableUserId()->size(), 32u);
}

TEST_F(UserDataLifecycleTest, SaveInInitialTutorialIsTheOnlyUngatedWrite) {
    UserData& user = UserData::Instance();
    user.Save();
    EXPECT_FALSE(UserData::FileExists());
    // This passes the tutorial gate but not the others: after a logged exception, an import or a
    // deletion it writes nothing either, as later tests show.
    user.SaveInInitialTutorial();
    EXPECT_TRUE(UserData::FileExists());
}

TEST_F(UserDataLifecycleTest, NothingIsWrittenAfterALoggedException) {
    UserData& user = PlayingUser();
    user.Save();
    const std::string before = SavedText();
    // Logging is enough to close the gate; nothing is thrown here. The coin change after it makes
    // sure that a write would show up as different text.
    engine::Log::Exception(std::make_exception_ptr(engine::Exception("a rule failed")));
    EXPECT_TRUE(UserData::IsExceptionOccurred());
    user.ChangeCoinCount(100);
    user.Save();
    user.SaveInInitialTutorial();
    user.SaveInfiniteTrialHighScore(50);
    user.ClearUnconfirmedEquipmentIdList();
    user.SaveMigrationInfo("id", "password");
    EXPECT_EQ(SavedText(), before);
}

TEST_F(UserDataLifecycleTest, PlayingTimeMovesWholeSecondsIntoTheSaveAndRestarts) {
    UserData& user = PlayingUser();
    user.Save();
    const std::int64_t base = user.SavedPlayingSec();
    // Save moves whole seconds and restarts the count: 10.9 gives 10. Had the 0.9 been carried
    // over, the next 0.5 would already show an 11th second; instead it takes 0.5 + 0.6 = 1.1 to
    // add one.
    Advance(10.9);
    user.Save();
    EXPECT_EQ(user.SavedPlayingSec(), base + 10) << "the 0.9 s are dropped by the restart";
    Advance(0.5);
    EXPECT_EQ(user.TotalPlayingTime(), base + 10);
    Advance(0.6);
    EXPECT_EQ(user.TotalPlayingTime(), base + 11);
}

TEST_F(UserDataLifecycleTest, ASaveDuringAPauseLosesNoPlayingTimeAfterIt) {
    UserData& user = PlayingUser();
    user.Save();
    const std::int64_t base = user.SavedPlayingSec();
    Advance(5);
    recorder->OnApplicationPause(true);
    Advance(20);  // in the background
    user.Save();  // a save while paused: the pause has not ended, nothing is deducted yet
    EXPECT_EQ(user.SavedPlayingSec(), base + 25);
    // The save restarted the count in mid-pause, so only these 30 s may be deducted when the pause
    // ends. Deducting all 50 would leave 30 + 7 - 50 = -13 s instead of 7.
    Advance(30);  // still in the background
    recorder->OnApplicationPause(false);
    Advance(7);
    user.Save();
    EXPECT_EQ(user.SavedPlayingSec(), base + 25 + 7)
        << "the background time after the save is not played time, the 7 s after it are";
}

// The saved seconds are converted to float before the sum. Above 2^24 floats are 2 apart, so
// 16777217 rounds to 16777216 and adding 0.75 doesn't reach the next one; the total comes out 1
// below the saved value.
TEST_F(UserDataLifecycleTest, TotalPlayingTimeAddsInSinglePrecision) {
    WriteSave(R"({"saved_playing_sec":16777217})");
    UserData& user = UserData::Instance();
    Advance(0.75);
    EXPECT_EQ(user.TotalPlayingTime(), 16777216)
        << "2^24 + 1 has no float; the run's 0.75 s is lost";
}

// ---- the transfer import

class MigrateTest : public UserDataLifecycleTest {
protected:
    void SetUp() override {
        UserDataLifecycleTest::SetUp();
        WriteSave(GoodSave());
        before = files->ReadAll(FilePath());
    }
    // Wraps bytes in the two outer layers without compressing them, so that the failure happens at
    // the DEFLATE step and not earlier.
    std::string BlobOfBytes(const Bytes& deflated) {
        return Base64::Encode(LocalSaveData::Encrypt(deflated));
    }
    Bytes before;
};

TEST_F(MigrateTest, EveryBlobThatIsNotAPlayerStateIsRefusedAndTheFileStays) {
    struct Case {
        const char* name;
        std::string blob;
    };
    const Bytes notDeflate = {0xff, 0xfe, 0xfd, 0x00, 0x01};
    const std::vector<Case> cases = {
        {"not Base64", "not base64!!"},
        {"empty", ""},
        {"bad cipher", Base64::Encode(Bytes(48, 7))},
        {"bad DEFLATE", BlobOfBytes(notDeflate)},
        {"not JSON", TransferBlob::Build("{\"coin\": 12")},
        {"empty text", TransferBlob::Build("")},
        {"null", TransferBlob::Build("null")},
        {"a list", TransferBlob::Build("[1,2]")},
        {"mistyped", TransferBlob::Build(R"({"coin":"lots"})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(UserData::Migrate(c.blob), std::exception);
        // The blob must be unpacked and parsed in full before anything is written. A refusal shows
        // no popup asking for a restart and doesn't block saving, so the player can go on.
        EXPECT_EQ(files->ReadAll(FilePath()), before);
        EXPECT_TRUE(ui.quitPopups.empty());
        EXPECT_FALSE(UserData::IsSaveBlocked());
    }
}

TEST_F(MigrateTest, AValidBlobReplacesTheFileAndBlocksEverySaveOfTheRun) {
    // Loaded before the import: this older state in memory is what a later save would write over
    // the imported file if saving weren't blocked.
    UserData& user = PlayingUser();
    const std::string imported =
        R"({"coin":777,"has_finished_initial_tutorial":true,"user_name":"moved"})";
    UserData::Migrate(TransferBlob::Build(imported));
    EXPECT_EQ(SavedText(), imported) << "written as received";
    EXPECT_EQ(ui.quitPopups,
              (std::vector<std::string>{"Transfer complete/Please restart the app."}));
    EXPECT_EQ(user.Coin(), 1234) << "the state in memory is not replaced";
    EXPECT_TRUE(UserData::IsSaveBlocked());
    EXPECT_FALSE(UserData::IsExceptionOccurred()) << "a flag of its own";
    user.ChangeCoinCount(1);
    user.Save();
    user.SaveInInitialTutorial();
    user.ClearUnconfirmedEquipmentIdList();
    EXPECT_EQ(SavedText(), imported);
    UserData::ResetForTesting();
    EXPECT_EQ(UserData::Instance().Coin(), 777) << "the next launch loads the imported state";
}

TEST_F(MigrateTest, ABlobFromANewerAppIsWrittenAndRefusedAtTheNextLaunch) {
    // 9.0.0 is above the app's 1.0.0. The import doesn't refuse it for that; the check happens
    // when the state is used.
    const std::string imported = R"({"last_saved_client_app_version":"9.0.0","coin":9})";
    UserData::Migrate(TransferBlob::Build(imported));
    EXPECT_EQ(SavedText(), imported);
    UserData::ResetForTesting();
    EXPECT_THROW(UserData::Instance(), engine::Exception);
    // No reset comes before this, so the refusal isn't final for the run: the version is compared
    // again and now passes.
    platform->version = "9.0.0";
    EXPECT_EQ(UserData::Instance().Coin(), 9) << "after the update it loads";
}

TEST_F(MigrateTest, TheRoundTripOfTheGamesOwnTransferText) {
    UserData& user = PlayingUser();
    user.ChangeGemCount(42);
    const std::string blob = TransferBlob::Build(user.SerializedString());
    UserData::Migrate(blob);
    // The import leaves the state in memory alone, so user is still what was exported and can be
    // compared with the file.
    EXPECT_EQ(JsonConvert::Deserialize<UserData>(SavedText()), user);
}

TEST_F(UserDataLifecycleTest, DeleteRemovesTheFileAndNoLaterSaveBringsThePlayerBack) {
    UserData& user = PlayingUser();
    user.ChangeCoinCount(50);
    user.Save();
    ASSERT_TRUE(UserData::FileExists());
    // The player stays in memory, so Delete also blocks saving for the rest of the run. Otherwise
    // the next save, even the one for the tutorial, would write the deleted player back.
    UserData::Delete();
    EXPECT_FALSE(UserData::FileExists());
    EXPECT_EQ(ui.quitPopups, (std::vector<std::string>{"Data deleted/Please restart the app."}));
    user.Save();
    user.SaveInInitialTutorial();
    user.SaveInfiniteTrialHighScore(999);
    EXPECT_FALSE(UserData::FileExists());
    UserData::ResetForTesting();
    EXPECT_EQ(UserData::Instance().Coin(), 0) << "a new player at the next launch";
}

TEST_F(UserDataLifecycleTest, InitIfNeededEquipsTheDefaultsOnceAndSavesThroughTheGate) {
    UserData& user = UserData::Instance();
    user.InitIfNeeded();
    EXPECT_TRUE(user.IsInitialized());
    const auto& defaults = MasterData::Instance().General().default_equipment_id_list;
    EXPECT_EQ(user.EquipmentData().CurrentEquipmentIds().size(), defaults.size());
    for (const std::int32_t id : defaults) {
        ASSERT_NE(user.EquipmentData().GetEquipmentBase(id), nullptr);
        EXPECT_EQ(
            user.EquipmentData().CurrentEquipmentIds().At(UserEquipmentData::CalcPosition(id)), id);
    }
    EXPECT_EQ(user.EquipmentData().ObtainedCount(), 0);
    EXPECT_FALSE(UserData::FileExists()) << "the tutorial is not over";
    const UserData once = user;
    user.InitIfNeeded();
    EXPECT_EQ(user, once);
}

class AndroidPlatform final : public engine::TestPlatform {
public:
    bool IsAndroid() const override { return true; }
};

TEST_F(UserDataLifecycleTest, TheOlderAndroidFolderIsReadOnlyOnAndroidWhenTheFileIsEmpty) {
    // Counting the calls shows that the loader isn't even asked on the desktop, which the coins
    // alone couldn't tell.
    int reads = 0;
    UserData::SetAndroidExternalStorageLoader([&] {
        ++reads;
        return std::string(R"({"coin":31})");
    });
    EXPECT_EQ(UserData::Instance().Coin(), 0) << "not on the desktop";
    EXPECT_EQ(reads, 0);
    UserData::ResetForTesting();
    UserData::SetAndroidExternalStorageLoader([&] {
        ++reads;
        return std::string(R"({"coin":31})");
    });
    engine::Platform::Install(std::make_shared<AndroidPlatform>());
    EXPECT_EQ(UserData::Instance().Coin(), 31);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(UserData::LaunchedUserDataOnDiskForCustomerSupport().empty())
        << "the launch copy is the empty text of the current folder";
}

#if QUORBIT_DEVELOPMENT_BUILD
TEST_F(UserDataLifecycleTest, TheDeveloperResetsStartOver) {
    UserData& user = PlayingUser();
    user.ChangeCoinCount(10);
    user.Save();
    UserData::DeleteOnMemoryData();
    EXPECT_FALSE(UserData::IsLoaded());
    EXPECT_EQ(UserData::Instance().Coin(), 10) << "loaded again";
    UserData::DeleteForDebug();
    EXPECT_FALSE(UserData::FileExists()) << "the new player has not finished the tutorial";
    EXPECT_TRUE(UserData::Instance().IsInitialized());
    EXPECT_EQ(UserData::Instance().Coin(), 0);
    EXPECT_FALSE(UserData::IsSaveBlocked()) << "unlike Delete, the run goes on";
}
#endif

TEST_F(UserDataLifecycleTest, TheTextTableAsksThePlayerStateForItsLanguage) {
    // The save has to come before LoadMasterData, because building the text table reads the
    // player's language and loads the state.
    WriteSave(R"({"selected_language":"ja"})");
    LoadMasterData();
    EXPECT_EQ(LocalizedString::Instance().CurrentLanguage(), "ja");
    EXPECT_TRUE(UserData::IsLoaded()) << "asking for the language loads the state";
    UserData::Instance().ToggleLanguageSetting();
    EXPECT_EQ(UserData::Instance().SelectedLanguage(), std::optional<std::string>("en"));
    EXPECT_EQ(LocalizedString::Instance().CurrentLanguage(), "en");
}

// --lang en over a stored Japanese choice: the switch starts from the English the player
// sees (stores "ja" and shows it), and that choice wins over --lang for the rest of the run.
TEST_F(UserDataLifecycleTest, UnderAForcedLanguageTheSwitchStartsFromWhatIsShownAndThenWins) {
    // The launch options are shared by the whole process. The destructor clears the language even
    // when the ASSERT below leaves the test early, so later tests aren't forced into English.
    struct ForcedLanguage {
        ForcedLanguage() { LaunchOptions::Current().language = "en"; }
        ~ForcedLanguage() { LaunchOptions::Current().language.reset(); }
    } forced;
    WriteSave(R"({"selected_language":"ja"})");
    LoadMasterData();
    ASSERT_EQ(LocalizedString::Instance().CurrentLanguage(), "en") << "--lang wins at start";
    // Shown is English, stored is Japanese. Starting from the stored value, the switch would store
    // English and the player would see no change.
    UserData::Instance().ToggleLanguageSetting();
    EXPECT_EQ(UserData::Instance().SelectedLanguage(), std::optional<std::string>("ja"));
    EXPECT_EQ(LocalizedString::Instance().CurrentLanguage(), "ja") << "the change shows";
    UserData::Instance().ToggleLanguageSetting();
    EXPECT_EQ(LocalizedString::Instance().CurrentLanguage(), "en");
    EXPECT_EQ(UserData::Instance().SelectedLanguage(), std::optional<std::string>("en"));
}

TEST_F(UserDataLifecycleTest, AStateThatCannotLoadLeavesTheTextTableInTheSystemLanguage) {
    files->Put(FilePath(), LocalSaveData::Encrypt(std::string_view("null")));
    // Loading the texts must get through although the state can't be read; the failure surfaces at
    // the direct access below.
    LoadMasterData();
    EXPECT_FALSE(UserData::IsLoaded());
    EXPECT_THROW(UserData::Instance(), SaveStoreException);
}

}  // namespace
}  // namespace quorbit::test
