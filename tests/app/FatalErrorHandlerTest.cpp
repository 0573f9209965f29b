/*
 * Raises exceptions in running tasks and checks what the fatal error handler makes of them: a quit
 * popup, frozen input, a stop to all saving and, outside development builds, a crash entry on
 * disk. The fixture points the platform at the world's folder, so saves and crash entries can be
 * read back as plain files. Most tests save a player or switch the build kind first, then throw,
 * let frames pass and compare files, popups and counters.
 */
#include "app/FatalErrorHandler.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "app/GameSaveStoreHost.h"
#include "core/Constant.h"
#include "data/LocalSaveData.h"
#include "data/TransferBlob.h"
#include "data/save/LocalSaveDataFileName.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "player/PlayerServices.h"
#include "player/UserData.h"
#include "services/cloud/CloudServicesManager.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/button/VnButton.h"
#include "ui/front/FrontCanvasPlayerUi.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/QuitAppPopup.h"

namespace quorbit {
namespace {

using testing::UiTestWorld;

// Reads in binary mode so that two reads can be compared byte for byte. A missing file gives an
// empty string, which is why SavePlayer first makes sure that the save exists.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A missing file gives no lines.
std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The wait makes the exception surface when the scheduler resumes the task, not in the caller's
// stack. The message is taken by value because the coroutine goes on after the call that started
// it has returned.
engine::Task<void> ThrowNextFrame(std::string message) {
    co_await engine::NextFrame{};
    throw engine::InvalidOperationException(message);
}

// Sets up a world with one screen and one button whose clicks are counted, which is how the tests
// tell whether input still gets through.
class FatalErrorHandlerTest : public ::testing::Test {
protected:
    FatalErrorHandlerTest() {
        // The popups show their text keys: no texts may be left from an earlier test.
        LocalizedString::Instance().Init(std::vector<LocalizedString::TextFile>{});
        platform = std::make_shared<engine::TestPlatform>();
        // SavePath and CrashPath look in this same folder.
        platform->dataFolder = world.folder.string();
        engine::Platform::Install(platform);
        // The UI and the save host are global hooks. The destructor clears them together with the
        // platform, so none of them reaches into the next test.
        PlayerServices::SetUi(&FrontCanvasPlayerUi::Instance());
        LocalSaveData::SetHost(&GameSaveStoreHost::Instance());
        world.RegisterScreen("Home", [this](engine::Object& canvas) {
            engine::Object* o = engine::Object::Create("Button", &canvas);
            o->Transform().AnchorAt({0, 0}, {160, 100});
            o->Transform().SetAnchoredPosition({270, 300});
            UiFactory::AddRect(*o, engine::Color::White(), true);
            button = o->AddComponent<VnButton>();
            button->SetOnPointerClickCallback([this] { ++clicks; });
        });
        world.Open("Home");
    }
    ~FatalErrorHandlerTest() override {
        PlayerServices::SetUi(nullptr);
        LocalSaveData::SetHost(nullptr);
        engine::Platform::Install(nullptr);
    }

    std::filesystem::path SavePath() const {
        return world.folder /
               LocalSaveDataFileName::GetGeneralFileName(LocalSaveDataFileName::Key::UserData);
    }
    std::filesystem::path CrashPath() const {
        return world.folder / CloudServicesManager::CrashReportFileName;
    }
    // A player past the tutorial with a live one-time migration password, saved.
    void SavePlayer() {
        UserData& user = UserData::Instance();
        user.SetHasFinishedInitialTutorial(true);
        user.SaveMigrationInfo("MIGRATION-ID-1", "SECRET-PASSWORD-1");
        user.Save();
        // A failed ASSERT here leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(std::filesystem::exists(SavePath()));
    }
    void ThrowInATask(const std::string& message) {
        // Nobody awaits the forgotten task, so its exception ends up with the engine's own
        // reporting. The frames that follow let the task resume and throw.
        ThrowNextFrame(message).Forget();
        world.Frames(2);
    }
    int FatalPopups() const {
        int n = 0;
        // A popup already asked to go can still be listed among the children, so it is not
        // counted.
        for (const auto& child : FrontCanvas::Instance()->FatalLayer().Children())
            n += child->GetComponent<QuitAppPopup>() && !child->IsDestroyRequested() ? 1 : 0;
        return n;
    }
    engine::Vec2 ButtonCentre() const { return button->Transform().WorldRect().Center(); }

    UiTestWorld world;
    std::shared_ptr<engine::TestPlatform> platform;
    VnButton* button = nullptr;
    int clicks = 0;
};

// Severity alone is not fatal: without an exception in the log entry there is no popup, no freeze
// and no stop to saving.
TEST_F(FatalErrorHandlerTest, WarningsAndErrorsWithoutAnExceptionChangeNothing) {
    engine::Log::Warning("a warning");
    engine::Log::Error("an error");
    world.Frame();
    EXPECT_FALSE(UserData::IsExceptionOccurred());
    EXPECT_EQ(FatalPopups(), 0);
    EXPECT_FALSE(FrontCanvas::IsInputFrozen());
}

TEST_F(FatalErrorHandlerTest, AnExceptionInATaskShowsThePopupFreezesInputAndNothingIsSavedAgain) {
    SavePlayer();
    const std::string before = ReadAll(SavePath());
    // This tap shows that the button works, so the unchanged count after the error can only come
    // from the freeze.
    world.Tap(ButtonCentre());
    ASSERT_EQ(clicks, 1);

    ThrowInATask("boom in a task");
    world.Seconds(0.5f);
    ASSERT_EQ(world.exceptions.size(), 1u);
    EXPECT_TRUE(UserData::IsExceptionOccurred());
    ASSERT_EQ(FatalPopups(), 1);
    const auto* popup =
        FrontCanvas::Instance()->FatalLayer().Children().back()->GetComponent<QuitAppPopup>();
    // No text table is loaded here, so the keys themselves show.
    EXPECT_EQ(popup->TitleText()->GetText(), "co_app_exception_title");
    EXPECT_EQ(popup->BodyText()->GetText(), "co_app_exception_body");
    EXPECT_FLOAT_EQ(popup->AnimationRoot()->Alpha(), 1.0f) << "the popup has finished opening";
    EXPECT_GE(TouchBlockerCounter::BlockingCount(), 1) << "raised for good";

    world.Tap(ButtonCentre());
    world.Back();
    EXPECT_EQ(clicks, 1) << "input is frozen";
    EXPECT_EQ(world.TopView()->backKeys, 0);

    // Without a changed value, a save that still went through could write the same bytes and pass
    // unnoticed.
    UserData::Instance().ChangeCoinCount(500);
    UserData::Instance().Save();
    EXPECT_EQ(ReadAll(SavePath()), before) << "the save file is unchanged, byte for byte";
    EXPECT_FALSE(std::filesystem::exists(CrashPath())) << "development builds send nothing";
}

TEST_F(FatalErrorHandlerTest, ANonDevelopmentBuildWritesOneCrashEntryWithoutTheMigrationSecrets) {
    CloudServicesManager::OverrideDevelopmentBuildForTests(false);
    SavePlayer();
    // Loaded fresh, as at launch, then changed and saved: the launch and disk copies differ.
    UserData::ResetForTesting();
    // Three different states are needed for the report. The launch copy is what SavePlayer wrote,
    // the disk copy has this change as well, and the memory copy also has the later one that is
    // never saved.
    UserData::Instance().ChangeCoinCount(1234);
    UserData::Instance().Save();
    UserData::Instance().ChangeCoinCount(1);  // in memory only

    ThrowInATask("boom for the report");
    const std::vector<std::string> entries = Lines(CrashPath());
    ASSERT_EQ(entries.size(), 1u);
    // This searches the raw file; the loop below searches the decoded texts, where a password
    // would be readable even if the raw line hid it.
    EXPECT_EQ(ReadAll(CrashPath()).find("SECRET-PASSWORD-1"), std::string::npos);

    rapidjson::Document doc;
    doc.Parse(entries[0].c_str());
    ASSERT_FALSE(doc.HasParseError());
    const std::string nonFatal = doc["non_fatal"]["message"].GetString();
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(nonFatal.rfind("boom for the report\n", 0), 0u) << "message, line feed, stack";
    EXPECT_GT(nonFatal.size(), std::string("boom for the report\n").size())
        << "a backtrace follows";
    const auto& lines = doc["lines"];
    ASSERT_EQ(lines.Size(), 3u);
    // The order counts: the copy read at launch, the file at the time of the error, then the state
    // in memory.
    const char* prefixes[] = {
        "user_data_on_disk_on_launched: ", "user_data_on_disk_on_error: ", "user_data_on_error: "};
    std::vector<std::string> texts;
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        const std::string line = lines[i].GetString();
        ASSERT_EQ(line.rfind(prefixes[i], 0), 0u) << line;
        // Cuts off the prefix and decodes the rest, so the checks run on the save text itself.
        texts.push_back(TransferBlob::Read(line.substr(std::string(prefixes[i]).size())));
        EXPECT_EQ(texts.back().find("issued_migration_password"), std::string::npos) << prefixes[i];
        EXPECT_EQ(texts.back().find("SECRET-PASSWORD-1"), std::string::npos) << prefixes[i];
    }
    EXPECT_NE(texts[0], texts[1]) << "a save happened between launch and the error";
    EXPECT_NE(texts[1], texts[2]) << "the state in memory moved on after that save";
    // The last text must carry the coin count held in memory now, which includes the unsaved
    // change.
    EXPECT_NE(texts[2].find("\"coin\":" + std::to_string(UserData::Instance().Coin())),
              std::string::npos)
        << texts[2];
}

TEST_F(FatalErrorHandlerTest, AMarkedExceptionStopsSavingButOpensNoPopupAndSendsNothing) {
    CloudServicesManager::OverrideDevelopmentBuildForTests(false);
    SavePlayer();
    const std::string before = ReadAll(SavePath());
    // The marker sits in the middle of the message, so the handler has to find it anywhere in the
    // text and not only as the whole message.
    ThrowInATask(std::string("quit shown: ") + Constant::IgnoreErrorPopupExceptionMessage +
                 " (after)");
    EXPECT_TRUE(UserData::IsExceptionOccurred());
    EXPECT_EQ(FatalPopups(), 0);
    EXPECT_FALSE(FrontCanvas::IsInputFrozen());
    EXPECT_FALSE(std::filesystem::exists(CrashPath()));
    // Saving is blocked even though no popup is shown and input stays free.
    UserData::Instance().Save();
    EXPECT_EQ(ReadAll(SavePath()), before);
}

TEST_F(FatalErrorHandlerTest, ASaveFromANewerAppShowsExactlyOnePopupWithoutRecursion) {
    CloudServicesManager::OverrideDevelopmentBuildForTests(false);
    SavePlayer();
    const std::string text = UserData::Instance().SerializedString();
    std::string newer = text;
    const std::string key = "\"last_saved_client_app_version\":\"";
    const auto at = newer.find(key);
    ASSERT_NE(at, std::string::npos);
    // Replaces just the version between the quotes: the start lies right after the key, and the
    // length is the distance to the next quote. A value of 1.2.0 is five characters long and
    // becomes 99.0.0, whatever the lengths.
    newer.replace(at + key.size(), newer.find('"', at + key.size()) - at - key.size(), "99.0.0");
    LocalSaveData::Save(newer, LocalSaveDataFileName::Key::UserData);
    const std::string before = ReadAll(SavePath());
    // Drops the loaded player so that the next access has to read the altered file.
    UserData::ResetForTesting();

    // The first access of a screen's task meets the newer file.
    auto access = []() -> engine::Task<void> {
        co_await engine::NextFrame{};
        UserData::Instance().Save();
    };
    access().Forget();
    world.Seconds(0.5f);
    ASSERT_EQ(world.exceptions.size(), 1u);
    // The exception carries the marker, so the handler adds no popup of its own. The single popup
    // has the title co_error, not the one for exceptions, and the fatal count stays at 0.
    EXPECT_NE(world.exceptions[0].find(Constant::IgnoreErrorPopupExceptionMessage),
              std::string::npos);
    EXPECT_EQ(FatalPopups(), 1);
    const auto* popup =
        FrontCanvas::Instance()->FatalLayer().Children().back()->GetComponent<QuitAppPopup>();
    EXPECT_EQ(popup->TitleText()->GetText(), "co_error");
    EXPECT_EQ(FatalErrorHandler::FatalCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(CrashPath()));
    EXPECT_EQ(ReadAll(SavePath()), before);
}

TEST_F(FatalErrorHandlerTest, AnExceptionRaisedInsideTheHookNeverComesBackIntoIt) {
    CloudServicesManager::OverrideDevelopmentBuildForTests(false);
    int observed = 0;
    // The hook misbehaves in both ways at once: it logs another exception and then throws one. Had
    // either come back into the handler, the observed count or the fatal count would be above 1.
    FatalErrorHandler::OnFatal = [&](const engine::LogEntry&) {
        ++observed;
        engine::Log::Exception(
            std::make_exception_ptr(std::runtime_error("logged inside the hook")));
        throw std::runtime_error("thrown inside the hook");
    };
    ThrowInATask("the first one");
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(FatalErrorHandler::FatalCount(), 1);
    EXPECT_EQ(FatalPopups(), 1);
    EXPECT_EQ(FatalErrorHandler::CrashReportsSent(), 1)
        << "the report still goes after a failing step";
}

TEST_F(FatalErrorHandlerTest, RepeatedErrorsKeepOnePopupInFrontAndTheReportsAreCapped) {
    CloudServicesManager::OverrideDevelopmentBuildForTests(false);
    // Each round throws in a new task. All five errors are counted, but the popup is shared and
    // the crash entries stop at the cap, which must be five or less for the last check to hold.
    for (int i = 0; i < 5; ++i)
        ThrowInATask("again " + std::to_string(i));
    EXPECT_EQ(FatalErrorHandler::FatalCount(), 5);
    EXPECT_EQ(FatalPopups(), 1);
    EXPECT_EQ(Lines(CrashPath()).size(),
              static_cast<std::size_t>(FatalErrorHandler::MaxCrashReportsPerRun));
}

TEST_F(FatalErrorHandlerTest, TooManyBlockerReductionsStillEndInAFrozenPopup) {
    FrontCanvas::AddBlocker();
    FrontCanvas::ReduceBlocker();
    // The count goes 1, 0, -1, and this second reduction is what raises the exception, with the -1
    // in its message.
    FrontCanvas::ReduceBlocker();
    world.Frame();
    ASSERT_EQ(world.exceptions.size(), 1u);
    EXPECT_NE(world.exceptions[0].find("Touch blocker count must not be less than 0. Current:-1"),
              std::string::npos);
    EXPECT_EQ(FatalPopups(), 1);
    EXPECT_TRUE(FrontCanvas::IsInputFrozen());
    world.Seconds(0.5f);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1) << "clamped to 0, then raised for good";
    // The blocker count recovered from the error, yet the tap must not reach the button.
    world.Tap(ButtonCentre());
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace quorbit
