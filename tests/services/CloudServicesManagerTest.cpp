/*
 * Checks crash reporting, analytics and push messaging of CloudServicesManager through the files
 * it writes. The fixture installs a test platform whose data folder is the one of the UI test
 * world, so reports land there as one JSON entry per line. Most of the manager's calls are static
 * and its switches outlive a test, so each test sets the development flag it depends on before it
 * sends anything. The analytics and push tests also create a manager object in the persistent
 * scene.
 */
#include "services/cloud/CloudServicesManager.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "support/UiTestWorld.h"

namespace quorbit {
namespace {

using testing::UiTestWorld;

class CloudServicesManagerTest : public ::testing::Test {
protected:
    // The world is a member, so it is already built when this body runs and its folder can be
    // handed to the platform.
    CloudServicesManagerTest() {
        platform = std::make_shared<engine::TestPlatform>();
        platform->dataFolder = world.folder.string();
        engine::Platform::Install(platform);
    }
    ~CloudServicesManagerTest() override {
        // The analytics switch is static and would stay on for the next test. This body runs
        // before the members are destroyed, so the platform is uninstalled while the world still
        // exists.
        CloudServicesManager::SetAnalyticsCollectionEnabled(false);
        engine::Platform::Install(nullptr);
    }
    // A file that doesn't exist gives an empty list, because the stream fails to open and the loop
    // never starts. The tests rely on this to count "nothing was written" as zero entries.
    std::vector<std::string> Lines(const std::string& path) const {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> CrashLines() const {
        return Lines(CloudServicesManager::CrashReportPath());
    }

    UiTestWorld world;
    std::shared_ptr<engine::TestPlatform> platform;
};

TEST_F(CloudServicesManagerTest, ACrashLineIsSentOnlyOutsideDevelopmentBuildsAndOnlyWithContent) {
    using NonFatal = CloudServicesManager::NonFatal;
    struct Case {
        const char* name;
        bool development;
        std::optional<NonFatal> exception;
        std::optional<std::string> message;
        int entries;
        bool hasNonFatal;
        int lines;
    };
    // An empty message counts as no message: alone it writes nothing, and beside an exception it
    // leaves the entry's list of lines empty. The development row has both parts and still writes
    // nothing, so the build kind outranks the content.
    const Case cases[] = {
        {"development, both", true, NonFatal{"e", "s"}, "line", 0, false, 0},
        {"neither", false, std::nullopt, std::nullopt, 0, false, 0},
        {"an empty message only", false, std::nullopt, "", 0, false, 0},
        {"the exception only", false, NonFatal{"e", "s"}, "", 1, true, 0},
        {"the message only", false, std::nullopt, "line", 1, false, 1},
        {"both", false, NonFatal{"e", "s"}, "line", 1, true, 1},
    };
    for (const Case& c : cases) {
        // Each case starts without a file, so the first line read below belongs to that case.
        // Removing a file that isn't there is not an error.
        std::filesystem::remove(CloudServicesManager::CrashReportPath());
        CloudServicesManager::OverrideDevelopmentBuildForTests(c.development);
        CloudServicesManager::SendCrashReportLog(c.exception, c.message);
        const auto lines = CrashLines();
        ASSERT_EQ(static_cast<int>(lines.size()), c.entries) << c.name;
        if (lines.empty())
            continue;
        rapidjson::Document doc;
        doc.Parse(lines[0].c_str());
        ASSERT_FALSE(doc.HasParseError()) << c.name;
        // The key has to be present even when there was no exception, since rapidjson asserts on
        // reading a missing member. Its value is then simply not an object.
        EXPECT_EQ(doc["non_fatal"].IsObject(), c.hasNonFatal) << c.name;
        EXPECT_EQ(static_cast<int>(doc["lines"].Size()), c.lines) << c.name;
    }
}

TEST_F(CloudServicesManagerTest, TheCrashFileKeepsTheNewestWholeEntriesUnderItsCap) {
    CloudServicesManager::OverrideDevelopmentBuildForTests(false);
    // Twelve entries of a little over 100 KiB come to about 1.2 MB, enough to push the file over
    // its cap. Each message begins with its number, so the survivors can be told apart.
    const std::string big(100 * 1024, 'x');
    for (int i = 0; i < 12; ++i)
        CloudServicesManager::SendCrashReportLog(std::nullopt, std::to_string(i) + big);
    EXPECT_LE(std::filesystem::file_size(CloudServicesManager::CrashReportPath()),
              CloudServicesManager::MaxFileBytes);
    const auto lines = CrashLines();
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        rapidjson::Document doc;
        doc.Parse(line.c_str());
        // A cut in the middle of an entry would leave half a JSON object on a line, which doesn't
        // parse.
        EXPECT_FALSE(doc.HasParseError()) << "no entry is cut";
    }
    rapidjson::Document last;
    last.Parse(lines.back().c_str());
    EXPECT_EQ(std::string(last["lines"][0].GetString()).substr(0, 2), "11") << "the newest stays";
}

TEST_F(CloudServicesManagerTest, AFileCutDownAtItsCapTakesTheNextEntriesWithoutBeingRewritten) {
    CloudServicesManager::OverrideDevelopmentBuildForTests(false);
    const auto path = CloudServicesManager::CrashReportPath();
    const std::string entry(1000, 'x');
    std::uintmax_t last = 0;
    int cuts = 0;
    // It is -1 until the first cut and afterwards counts the entries added since the latest one.
    int sinceCut = -1;
    for (int i = 0; i < 1200; ++i) {
        CloudServicesManager::SendCrashReportLog(std::nullopt, std::to_string(i) + entry);
        const auto size = std::filesystem::file_size(path);
        ASSERT_LE(size, CloudServicesManager::MaxFileBytes);
        // A file that only grows by appending never gets smaller, so a smaller size means it was
        // cut down during this send.
        if (size < last) {
            // Cut down to three quarters of the cap, and only after that many bytes again.
            EXPECT_LE(size, CloudServicesManager::TrimmedFileBytes);
            // The first cut has no earlier one to be measured from. From the second on, more than
            // 100 entries must lie between; a file rewritten for each entry at the cap would fail
            // here.
            if (cuts > 0) {
                EXPECT_GT(sinceCut, 100) << "entries between two cuts";
            }
            ++cuts;
            sinceCut = 0;
        } else if (sinceCut >= 0) {
            ++sinceCut;
        }
        last = size;
    }
    EXPECT_GE(cuts, 2);
    const auto lines = CrashLines();
    rapidjson::Document newest;
    newest.Parse(lines.back().c_str());
    // The loop ends at 1199, so the newest entry must survive the cuts.
    EXPECT_EQ(std::string(newest["lines"][0].GetString()).substr(0, 4), "1199");
}

TEST_F(CloudServicesManagerTest, AnalyticsFollowsItsSwitchAndCrashCollectionStaysOffInDevelopment) {
    // The switch is set before the manager is created, and a new file is used each turn. One
    // manager and one frame should then give one analytics line with the switch on and none with
    // it off.
    for (const bool enabled : {false, true}) {
        std::filesystem::remove(CloudServicesManager::AnalyticsPath());
        CloudServicesManager::SetAnalyticsCollectionEnabled(enabled);
        CloudServicesManager::OverrideDevelopmentBuildForTests(true);
        engine::Object* o =
            engine::Object::CreateRoot("Cloud", engine::Runtime::Instance().Scenes().Persistent());
        CloudServicesManager::Create(*o);
        world.Frame();
        EXPECT_EQ(Lines(CloudServicesManager::AnalyticsPath()).size(), enabled ? 1u : 0u);
        EXPECT_FALSE(CloudServicesManager::IsCrashCollectionEnabled());
        // The old manager is destroyed and given a frame to go, so the next turn starts with its
        // own.
        engine::Object::Destroy(o);
        world.Frame();
    }
}

TEST_F(CloudServicesManagerTest, PushMessagingIsSetUpOnceAndTheDesktopHasNoToken) {
    engine::Object* o =
        engine::Object::CreateRoot("Cloud", engine::Runtime::Instance().Scenes().Persistent());
    CloudServicesManager* manager = CloudServicesManager::Create(*o);
    manager->InitPushMessaging();
    // The repeated call is deliberate: setting up again must leave the manager initialized and do
    // no harm.
    manager->InitPushMessaging();
    EXPECT_TRUE(manager->HasInitializedPushMessaging());
    manager->GetPushToken();
    // Asking for a token on the desktop leaves it an empty string, so callers have to accept an
    // empty token.
    EXPECT_EQ(manager->PushToken(), "");
}

}  // namespace
}  // namespace quorbit
