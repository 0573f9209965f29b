// The content root as the game and a browser see it: files with a Date and no caching,
// nothing outside the root, and the library's own refusals in the error body.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fstream>

#include "engine/net/HttpDate.h"
#include "support/ApiClient.h"
#include "support/TestServer.h"

namespace quorbit::server::testing {
namespace {

// Binary mode keeps the bytes unchanged, so the result can be compared with an HTTP body. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StaticSite, ServesEveryShippedPageWithDateAndNoStore) {
    TestServer server;
    ApiClient client(server.Port());
    for (const char* path : {"app_condition.json", "credit/credit.html", "ja/privacy_policy.html",
                             "en/privacy_policy.html"}) {
        SCOPED_TRACE(path);
        const Answer answer = client.Get(std::string("/quorbit-site/") + path);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, ReadFile(server.Root() / path));
        EXPECT_EQ(answer.headers.count("Date"), 1u);
        // Exact equality holds because the test clock stands still unless Advance is called; with
        // the system clock a second could pass between the answer and this check.
        EXPECT_EQ(engine::HttpDate::Parse(answer.headers.find("Date")->second),
                  server.Clock().NowUnixSeconds());
        EXPECT_EQ(answer.headers.find("Cache-Control")->second, "no-store");
    }
}

TEST(StaticSite, ShippedAppConditionLetsTheCurrentVersionIn) {
    TestServer server;
    ApiClient client(server.Port());
    const Answer answer = client.Get("/quorbit-site/app_condition.json");
    // Both checks are ASSERT because the indexing below needs a non-empty array. A body that is
    // not JSON leaves json null, so the test stops here too.
    ASSERT_TRUE(answer.json.IsArray());
    ASSERT_FALSE(answer.json.Empty());
    const auto& first = answer.json[0];
    EXPECT_STREQ(first["required_min_app_version"].GetString(), "1.0.0");
    EXPECT_EQ(first["is_maintenance"].GetInt(), 0);
    EXPECT_TRUE(first["maintenance_finished_at"].IsInt());
    EXPECT_TRUE(first["maintenance_message"].IsString());
}

TEST(StaticSite, ConditionalRequestsStillGetTheWholeFile) {
    TestServer server;
    ApiClient client(server.Port());
    // The date lies far after the file's modification time and * matches any existing file, so a
    // server that honoured either header would answer 304 without a body.
    const Answer answer = client.Get(
        "/quorbit-site/app_condition.json",
        {{"If-Modified-Since", "Sun, 06 Nov 2100 08:49:37 GMT"}, {"If-None-Match", "*"}});
    EXPECT_EQ(answer.status, 200);
    EXPECT_FALSE(answer.body.empty());
}

TEST(StaticSite, NothingOutsideTheRootOrHiddenIsServed) {
    TestServer server;
    std::ofstream(server.Root() / ".secret") << "hidden";
    // The link's own path lies inside the root and only its target lies outside, so comparing path
    // text alone would let it through.
    std::filesystem::create_symlink(std::filesystem::path(QUORBIT_SOURCE_DIR) / "CMakeLists.txt",
                                    server.Root() / "outside.txt");
    ApiClient client(server.Port());
    // Some of these lead to a file that exists: %2e%2e decodes to .., and as Root() is the folder
    // named site, ../site/app_condition.json comes back to the shipped file. The form of the path
    // alone must get it refused.
    for (const char* path :
         {"/quorbit-site/../CMakeLists.txt", "/quorbit-site/%2e%2e/site/app_condition.json",
          "/quorbit-site/.secret", "/quorbit-site/outside.txt", "/quorbit-site/credit",
          "/quorbit-site/credit/", "/quorbit-site/", "/quorbit-site//app_condition.json",
          "/quorbit-site/missing.html", "/app_condition.json", "/"}) {
        SCOPED_TRACE(path);
        const Answer answer = client.Get(path);
        EXPECT_EQ(answer.status, 404);
        EXPECT_EQ(answer.ErrorCode(), 1002);
        EXPECT_EQ(answer.headers.count("Date"), 1u);
        EXPECT_EQ(answer.headers.find("Cache-Control")->second, "no-store");
    }
}

TEST(StaticSite, LibraryRefusalsCarryTheErrorBodyAndDate) {
    // The lambda is called at once to build the Setup. Its configure runs after the constructor's
    // defaults and before the server is created, so the limit is 64 * 1024 = 65536 bytes from the
    // first request on.
    TestServer server([] {
        TestServer::Setup setup;
        setup.configure = [](ServerConfig& config) { config.maxBodyBytes = 64 * 1024; };
        return setup;
    }());
    ApiClient client(server.Port());

    const std::string malformed = client.Raw("NONSENSE\r\n\r\n");
    EXPECT_NE(malformed.find("HTTP/1.1 400"), std::string::npos) << malformed;
    EXPECT_NE(malformed.find("\"error_code\":1001"), std::string::npos);
    EXPECT_NE(malformed.find("Date: "), std::string::npos);
    EXPECT_NE(malformed.find("Cache-Control: no-store"), std::string::npos);

    // 65537 bytes, one above the limit. Post signs them correctly, so the refusal cannot come from
    // the hash.
    const Answer tooLarge =
        client.Post("/issue_migration_one_time_password", std::string(64 * 1024 + 1, 'x'));
    EXPECT_EQ(tooLarge.status, 413);
    EXPECT_EQ(tooLarge.ErrorCode(), 1003);
    EXPECT_EQ(tooLarge.IntParameter("limit_bytes"), 64 * 1024);
    EXPECT_EQ(tooLarge.headers.count("Date"), 1u);

    // Chunk sizes are hexadecimal: 10001 is 65537 bytes, again one above the limit. No
    // Content-Length announces them, hence the expected 411 (Length Required).
    const std::string chunked = client.Raw(
        "POST /issue_migration_one_time_password HTTP/1.1\r\nHost: x\r\n"
        "Transfer-Encoding: chunked\r\nContent-Type: application/json\r\n\r\n"
        "10001\r\n" +
        std::string(0x10001, 'x') + "\r\n0\r\n\r\n");
    EXPECT_NE(chunked.find("HTTP/1.1 411"), std::string::npos) << chunked.substr(0, 200);
    EXPECT_NE(chunked.find("\"error_code\":1001"), std::string::npos);
    EXPECT_EQ(server.Server().Store().CountUploads(), 0);

    // The client posts to this path elsewhere; a GET must get 404 like an unknown path, not 405.
    const Answer wrongMethod = client.Get("/migrate_user_data");
    EXPECT_EQ(wrongMethod.status, 404);
    EXPECT_EQ(wrongMethod.ErrorCode(), 1002);
}

TEST(StaticSite, LogsOneLineWithoutQueryPerRequest) {
    TestServer server;
    ApiClient client(server.Port());
    client.Get("/quorbit-site/app_condition.json?token=abc");
    client.Get("/nowhere");
    // The server writes its log line after the answer has gone out, so the client can
    // see the answer first: wait for both lines.
    std::string log = server.LogText();
    // At most 200 rounds of 10 ms, about two seconds; after that the checks below fail and print
    // the log.
    for (int i = 0; i < 200 && std::count(log.begin(), log.end(), '\n') < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        log = server.LogText();
    }
    EXPECT_NE(log.find("GET /quorbit-site/app_condition.json 200"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /nowhere 404"), std::string::npos) << log;
    EXPECT_EQ(log.find("token"), std::string::npos);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

}  // namespace
}  // namespace quorbit::server::testing

namespace quorbit::server::testing {
namespace {

TEST(StaticSite, FaultPathsExistOnlyInTestFaultMode) {
    const std::string path = "/_fault/date-missing/quorbit-site/app_condition.json";
    {
        TestServer::Setup setup;
        setup.testFaults = false;
        TestServer server(setup);
        EXPECT_EQ(ApiClient(server.Port()).Get(path).status, 404);
    }
    // A default Setup has testFaults on. The path after the fault's name is then served as usual,
    // with status 200, but without its Date.
    TestServer server;
    const Answer answer = ApiClient(server.Port()).Get(path);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers.count("Date"), 0u);
    EXPECT_EQ(answer.headers.count("X-Quorbit-Date"), 0u);
    // An unknown fault name is refused as not found even with faults switched on.
    EXPECT_EQ(ApiClient(server.Port())
                  .Get("/_fault/no-such-fault/quorbit-site/app_condition.json")
                  .ErrorCode(),
              1002);
}

}  // namespace
}  // namespace quorbit::server::testing
