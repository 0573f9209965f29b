/*
 * Exercises the platform wrapper on the desktop, where Android reads throw and a store page that
 * can't be opened is reported and not thrown. The tests install an engine::TestPlatform and read
 * back the addresses and quit requests it recorded. The installed platform, the log echo and the
 * report hook are process-wide, so they are put back before a test ends.
 */
#include "services/PlatformCalls.h"

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "services/AppUtil.h"

namespace quorbit {
namespace {

TEST(PlatformCallsTest, AndroidOnlyReadsThrowOnTheDesktop) {
    EXPECT_THROW(Platform::RunningAndroidApiLevel(), engine::PlatformNotSupportedException);
    EXPECT_THROW(Platform::GetAndroidInternalStoragePath(), engine::PlatformNotSupportedException);
    EXPECT_NO_THROW(Platform::OpenNotificationSetting());
}

TEST(PlatformCallsTest, AReviewPageThatCannotOpenIsReportedAndNeverThrows) {
    const Settings::Restorer restoreSettings;
    Settings::LoadFromText(R"({"store":{"review_page_url":"http://127.0.0.1:1/review"}})");
    auto platform = std::make_shared<engine::TestPlatform>();
    engine::Platform::Install(platform);
    std::vector<std::string> reported;
    // The hook holds a reference to the local vector, so it has to be cleared before this test
    // returns.
    Platform::ReportNonFatal = [&](const std::string& m) { reported.push_back(m); };
    engine::Log::SetEchoToStderr(false);

    Platform::TransitionToPlatformStoreReviewPage();
    EXPECT_EQ(platform->openedUrls, (std::vector<std::string>{"http://127.0.0.1:1/review"}));
    EXPECT_TRUE(reported.empty());

    platform->openUrlSucceeds = false;
    EXPECT_NO_THROW(Platform::TransitionToPlatformStoreReviewPage());
    EXPECT_EQ(reported.size(), 1u);

    // Empty settings leave no address to open, which counts as a second failure: the total goes
    // from 1 to 2.
    Settings::LoadFromText("{}");
    EXPECT_NO_THROW(Platform::TransitionToPlatformStoreReviewPage()) << "a missing address too";
    EXPECT_EQ(reported.size(), 2u);

    engine::Log::SetEchoToStderr(true);
    Platform::ReportNonFatal = nullptr;
    engine::Platform::Install(nullptr);
}

TEST(PlatformCallsTest, TheDesktopIsNotAPhoneAndQuitEndsTheLoop) {
    auto platform = std::make_shared<engine::TestPlatform>();
    engine::Platform::Install(platform);
    EXPECT_FALSE(AppUtil::IsMobilePlatform());
    AppUtil::Quit();
    EXPECT_EQ(platform->quitCount, 1);
    engine::Platform::Install(nullptr);
}

}  // namespace
}  // namespace quorbit
