/*
 * Feeds built HTTP answers to the title's login check and compares the failure, server time and
 * app condition that come back. Record makes the JSON body, Answer wraps it with a Date header,
 * and a table of cases passes through one Evaluate call each. Another test holds the build's own
 * version to the three-part form those cases depend on. The last test formats the maintenance end
 * under a fixed time zone and language; both are process-wide, so it resets them before it ends.
 */
#include "scenes/progression/title/TitleLoginCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "player/DottedVersion.h"
#include "scenes/progression/title/TitleScene.h"

namespace quorbit::TitleScene {
namespace {

constexpr const char* GoodDate = "Tue, 01 May 2040 12:00:00 GMT";  // after any build day

// The record with `maintenance` as the raw value of is_maintenance and more fields.
std::string Record(const std::string& maintenance = "0", const std::string& more = "") {
    // The argument lands in the JSON unquoted, so "0" gives a number while "\"1\"" gives a string,
    // which is how the wrong-type case is made.
    return R"([{"required_min_app_version":"1.2.0","is_maintenance":)" + maintenance +
           R"(,"maintenance_finished_at":0,"maintenance_message":"")" +
           (more.empty() ? "" : "," + more) + "}]";
}

std::optional<HttpResponseData> Answer(const std::string& body, const char* date = GoodDate,
                                       const char* header = "Date") {
    HttpResponseData::HeaderMap headers;
    // A null date leaves the header map empty, which is the "no Date" case; an answer that never
    // came is std::nullopt in the table instead.
    if (date)
        headers.emplace(header, date);
    return HttpResponseData(headers, body);
}

class TitleLoginCheckTest : public ::testing::Test {
protected:
    // The echo switch is global, so TearDown turns it back on for the tests that follow.
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
};

// Some rows break two rules at once to pin the order of the checks: version 1.1.9 during
// maintenance reports the update, and a banned id during maintenance reports the maintenance.
TEST_F(TitleLoginCheckTest, EachRefusalIsItsOwnFailureAndOnlyAPassGetsTheTime) {
    using F = LoginFailureType;
    struct Case {
        const char* what;
        std::optional<HttpResponseData> response;
        const char* app;
        // An empty id stands for a player who has none yet; it must not match even an empty string
        // in the ban list.
        std::optional<std::string> id;
        std::optional<F> failure;
    };
    const std::string ban = R"("banned_conflictable_user_id_list":["bad-id"])";
    const Case cases[] = {
        {"a pass", Answer(Record()), "1.2.0", "good-id", std::nullopt},
        {"no answer", std::nullopt, "1.2.0", {}, F::NetworkError},
        {"body []", Answer("[]"), "1.2.0", {}, F::NetworkError},
        {"body {}", Answer("{}"), "1.2.0", {}, F::NetworkError},
        {"an HTML page", Answer("<html><body>Wi-Fi</body></html>"), "1.2.0", {}, F::NetworkError},
        {"a field of the wrong type", Answer(Record("\"1\"")), "1.2.0", {}, F::NetworkError},
        {"a ban list holding null",
         Answer(Record("0", R"("banned_conflictable_user_id_list":[null])")), "1.2.0", "x",
         F::NetworkError},
        {"no Date", Answer(Record(), nullptr), "1.2.0", {}, F::NetworkError},
        {"a garbage Date", Answer(Record(), "garbage"), "1.2.0", {}, F::NetworkError},
        {"a Date before the build",
         Answer(Record(), "Thu, 01 Jan 1970 00:00:00 GMT"),
         "1.2.0",
         {},
         F::NetworkError},
        {"an unparsable app version", Answer(Record()), "1.2-beta", {}, F::NetworkError},
        {"1.2 is below 1.2.0", Answer(Record()), "1.2", {}, F::RequiredClientUpdate},
        {"an old app in maintenance sees the update",
         Answer(Record("1")),
         "1.1.9",
         {},
         F::RequiredClientUpdate},
        {"maintenance before a ban", Answer(Record("1", ban)), "1.2.0", "bad-id", F::InMaintenance},
        {"banned", Answer(Record("0", ban)), "1.2.0", "bad-id", F::BannedUser},
        {"a new player is not banned by \"\"",
         Answer(Record("0", R"("banned_conflictable_user_id_list":[""])")), "1.2.0", std::nullopt,
         std::nullopt},
        {"no ban list, no ban check", Answer(Record()), "1.3", "bad-id", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = TitleLoginCheck::Evaluate(c.response, c.app, c.id);
        EXPECT_EQ(result.failure, c.failure);
        if (!c.failure) {
            // GoodDate in Unix seconds: the time comes from the Date header, not from the device
            // clock.
            EXPECT_EQ(result.serverUnixTime, 2219486400);
        } else {
            EXPECT_EQ(result.serverUnixTime, 0) << "no time for a refused login";
            // Update, maintenance and ban refusals still carry the server's record; a network
            // error has none to give.
            EXPECT_EQ(result.appCondition.has_value(), *c.failure != F::NetworkError);
        }
    }
}

TEST_F(TitleLoginCheckTest, TheAppVersionHasThreeParts) {
    // "1.2" ranks below "1.2.0": a two-part app version would be refused by a required
    // version of the same number written with three.
    const std::string version = QUORBIT_APP_VERSION;
    EXPECT_TRUE(DottedVersion::Parse(version)) << version;
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
}

}  // namespace
}  // namespace quorbit::TitleScene

namespace quorbit::TitleScene {
namespace {

TEST(TitleMaintenanceText, TheEndIsShownInTheDevicesTimeZone) {
    const char* before = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    // Tokyo is UTC+9 without daylight saving, so the expected texts are fixed: 4102444800, beyond
    // the 32-bit limit of 2147483647, is midnight UTC on 1 January 2100 and reads 09:00 there.
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    LocalizedString::SetLanguageProvider([] { return std::string("en"); });
    LocalizedString::Instance().Init(std::vector<LocalizedString::TextFile>{
        {"t",
         R"([{"key":"api_maintenance_end","ja":"x","en":"${month}/${day} ${hour}:${min}"}])"}});
    // 22:13 on 14 November 2023 UTC is 07:13 on the 15th in Tokyo.
    EXPECT_EQ(TitleModel::ParseMaintenanceEstimatedFinishedAt(1700000000), "11/15 07:13");
    // Past 2038 the end is still a date.
    EXPECT_EQ(TitleModel::ParseMaintenanceEstimatedFinishedAt(4102444800), "1/1 09:00");
    LocalizedString::SetLanguageProvider(nullptr);
    // An unset TZ and an empty one mean different things, so a variable that was absent is removed
    // rather than set to "".
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Has to follow the restored variable, or the C library could keep Tokyo time for later tests.
    tzset();
}

}  // namespace
}  // namespace quorbit::TitleScene
