// The login's plain GET against a real quorbit-server: the app-condition file, the
// server time from its Date header, and every fault the login must survive.
#include <gtest/gtest.h>

#include "core/Settings.h"
#include "data/network/AppConditionData.h"
#include "data/network/HttpRequestUtil.h"
#include "data/network/ServerDate.h"
#include "data/network/UrlManager.h"
#include "engine/core/Exception.h"
#include "support/NetworkTestSupport.h"
#include "support/TestServer.h"

namespace quorbit::Network::testing {
namespace {

using server::testing::TestServer;

// UrlManager and Settings are process-wide, so SetUp puts both back to the test defaults before
// each test. The server is a member and is already constructed when SetUp runs.
class PlainGet : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTestSettings();
        UrlManager::SetDefault(false);
    }
    // The fault is chosen by path: "date-2040" makes the base address end in /_fault/date-2040/,
    // and an empty name uses the plain root. The server address stays set after the call.
    // Returning by value matters, because RunToEnd may hand out a reference into the local task,
    // which dies here.
    std::optional<HttpResponseData> Get(const std::string& fault = "") {
        UrlManager::SetServer(server.BaseUrl() + (fault.empty() ? "/" : "/_fault/" + fault + "/"));
        auto task = HttpRequestUtil::Get(UrlManager::AppCondition());
        return RunToEnd(task);
    }
    TestServer server;
};

TEST_F(PlainGet, AppConditionAndServerTime) {
    const auto response = Get();
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->ResponseHeaderDic().contains("Date"));
    EXPECT_TRUE(response->ResponseHeaderDic().contains("cache-control"));
    // The expected time comes from the test server's clock, not from this machine's, which is why
    // the comparison can be exact.
    EXPECT_EQ(ServerDate::FromResponse(*response), server.Clock().NowUnixSeconds());
    const auto condition = AppConditionData::CreateAppConditionData(response->Body());
    EXPECT_EQ(condition.required_min_app_version, "1.0.0");
    EXPECT_EQ(condition.is_maintenance, 0);
    // The optional is set and holds an empty list. That differs from a record without the key,
    // which leaves the optional unset, as the AppCondition test below checks.
    ASSERT_TRUE(condition.banned_conflictable_user_id_list);
    EXPECT_TRUE(condition.banned_conflictable_user_id_list->empty());
}

TEST_F(PlainGet, DateFaults) {
    const auto lower = Get("date-lower-case");
    ASSERT_TRUE(lower);
    EXPECT_EQ(ServerDate::FromResponse(*lower), server.Clock().NowUnixSeconds());
    const auto future = Get("date-2040");
    ASSERT_TRUE(future);
    // The value lies above 2147483647, so it also shows that the seconds are not cut to 32 bits.
    EXPECT_EQ(ServerDate::FromResponse(*future), std::int64_t{2219486400});  // 1 May 2040 12:00 UTC
    // A missing or unreadable date does not fail the request: the response still arrives, and just
    // the server time has no value.
    for (const char* fault : {"date-missing", "date-garbage"}) {
        SCOPED_TRACE(fault);
        const auto response = Get(fault);
        ASSERT_TRUE(response);
        EXPECT_FALSE(ServerDate::FromResponse(*response));
    }
    // Before the build: a clock that fell back to 1970 sets no time.
    HttpResponseData old({{"Date", "Thu, 01 Jan 1970 00:00:00 GMT"}}, "[]");
    EXPECT_FALSE(ServerDate::FromResponse(old));
}

TEST_F(PlainGet, FailuresGiveNoValue) {
    for (const char* fault :
         {"no-answer", "drop-mid-body", "error-500-json", "error-500-empty", "error-500-html"}) {
        SCOPED_TRACE(fault);
        // ShortTimeouts sets the GET time-out to one second, so five seconds leave room for a slow
        // machine while still catching a request that ignores it. RunToEnd gives up only after
        // thirty seconds.
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(Get(fault));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
    // The loop leaves the address on the last fault path. Without this reset the request below
    // would get the fault's answer instead of testing a file that does not exist.
    UrlManager::SetServer(server.BaseUrl() + "/");
    auto missing = HttpRequestUtil::Get(UrlManager::ContentRoot() + "/nothing.json");
    EXPECT_FALSE(RunToEnd(missing));
}

// The second record, with version 9.9, must have no effect on the result.
TEST(AppCondition, ReadsTheFirstRecordAndRefusesWhatIsNotOne) {
    const auto two = AppConditionData::CreateAppConditionData(
        R"([{"required_min_app_version":"1.2","is_maintenance":1,"maintenance_finished_at":1700000000,
            "maintenance_message":"m"},{"required_min_app_version":"9.9"}])");
    EXPECT_EQ(two.required_min_app_version, "1.2");
    EXPECT_EQ(two.is_maintenance, 1);
    EXPECT_EQ(two.maintenance_finished_at, 1700000000);
    EXPECT_FALSE(two.banned_conflictable_user_id_list);
    // The bodies go from no JSON array at all, through arrays whose first element is no object, to
    // objects with a badly typed field: a string for a number, 4102444800, which exceeds the
    // signed 32-bit maximum of 2147483647, and a string for a list. One bad field refuses the
    // whole record.
    for (const char* body :
         {"", "[]", "{}", "<html><body>Sign in to the Wi-Fi</body></html>", "[1]", "[\"x\"]",
          R"([{"is_maintenance":"1"}])", R"([{"maintenance_finished_at":4102444800}])",
          R"([{"banned_conflictable_user_id_list":"abc"}])"}) {
        SCOPED_TRACE(body);
        // Both entry points must refuse the same bodies: TryCreate through its empty result,
        // CreateAppConditionData by throwing.
        EXPECT_FALSE(AppConditionData::TryCreate(body));
        EXPECT_ANY_THROW(AppConditionData::CreateAppConditionData(body));
    }
}

TEST(UrlManagerTest, BuildsEveryAddressFromTheSettings) {
    // SetDefault takes the addresses from the loaded settings, so the load has to come first.
    // Together they also replace any server address an earlier test left behind.
    LoadTestSettings();
    UrlManager::SetDefault(false);
    EXPECT_EQ(UrlManager::Api(), "http://127.0.0.1:8765/");
    EXPECT_EQ(UrlManager::ContentRoot(), "http://127.0.0.1:8765/quorbit-site");
    EXPECT_EQ(UrlManager::AppCondition(), "http://127.0.0.1:8765/quorbit-site/app_condition.json");
    EXPECT_EQ(UrlManager::Credit(), "http://127.0.0.1:8765/quorbit-site/credit/credit.html");
    EXPECT_EQ(UrlManager::LocalizedPrivacyPolicy("ja"),
              "http://127.0.0.1:8765/quorbit-site/ja/privacy_policy.html");
    EXPECT_EQ(UrlManager::TimeSync(), "http://127.0.0.1:8765/quorbit-site/time_sync");
    EXPECT_EQ(UrlManager::Store(false), UrlManager::AndroidStore());
    EXPECT_EQ(UrlManager::Store(true), UrlManager::IosStore());
}

TEST(UrlManagerTest, RemoteAddressesMustUseHttps) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://api.quorbit.example/", true},
        {"http://127.0.0.1:8765/", true},
        {"http://127.1.2.3/", true},
        {"http://localhost:9/", true},
        {"http://[::1]:8765/", true},
        {"HTTPS://API.QUORBIT.EXAMPLE/", true},
        {"http://api.quorbit.example/", false},
        {"http://127.0.0.1.quorbit.example/", false},
        {"http://127.0.0.1@quorbit.example/", false},
        {"http://192.168.1.10/", false},
        {"ftp://127.0.0.1/", false},
        {"127.0.0.1:8765", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::string why;
        EXPECT_EQ(UrlManager::IsFetchable(c.url, &why), c.allowed);
        // The reason is filled in exactly when the address is refused.
        EXPECT_EQ(why.empty(), c.allowed);
    }
    LoadTestSettings(R"("api_gateway_endpoint_url": "http://api.quorbit.example/")");
    try {
        UrlManager::SetDefault(false);
        ADD_FAILURE() << "plain http to a remote host was accepted";
    } catch (const engine::Exception& error) {
        // The message has to name the setting at fault and the scheme it needs, so that a bad
        // settings file can be corrected from the error alone.
        EXPECT_NE(std::string(error.what()).find("server.api_gateway_endpoint_url"),
                  std::string::npos);
        EXPECT_NE(std::string(error.what()).find("https"), std::string::npos);
    }
    // Valid settings are loaded again before SetServer is tried, which shows that it applies the
    // rule itself and not just SetDefault.
    LoadTestSettings();
    UrlManager::SetDefault(false);
    EXPECT_THROW(UrlManager::SetServer("http://quorbit.example:8765/"), engine::Exception);
}

}  // namespace
}  // namespace quorbit::Network::testing
