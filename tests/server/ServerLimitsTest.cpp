// Every limit server/README.md states, tried at and past its edge: field limits, the body
// and head limits, the request deadline, the connection cap per address, the issue rate,
// the stored-upload quota and the JSON-only body. A refused request stores nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/ApiClient.h"
#include "support/RawConnection.h"
#include "support/TestServer.h"

namespace quorbit::server::testing {
namespace {

using namespace std::chrono_literals;

const std::string PlayerId = "0123456789abcdef0123456789abcdef";

std::string IssueBody(const std::string& version, const std::string& level,
                      const std::string& user) {
    return "{\"encrypted_user_data\":\"" + MakeBlob() + "\",\"app_version\":" + version +
           ",\"level\":" + level + ",\"conflictable_user_id\":" + user + "}";
}

std::uintmax_t DatabaseBytes(const TestServer& server) {
    std::uintmax_t total = 0;
    for (const char* suffix : {"", "-wal", "-journal"}) {
        std::error_code ignored;
        const auto size =
            std::filesystem::file_size(server.DatabasePath().string() + suffix, ignored);
        if (!ignored)
            total += size;
    }
    return total;
}

std::string Request(const std::string& method, const std::string& path, const std::string& body,
                    const std::string& extraHeaders = "") {
    return method + " " + path + " HTTP/1.1\r\nHost: x\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(ServerLimits, FieldsOutsideTheirLimitsAreRefusedNamingTheFieldAndNothingIsStored) {
    TestServer server;
    ApiClient client(server.Port());
    ASSERT_EQ(client.Issue(MakeBlob()).status, 200);  // the database has its tables and a row
    const auto bytesBefore = DatabaseBytes(server);
    const std::string version = "\"1.0.0\"";
    const std::string id = "\"" + PlayerId + "\"";
    struct Case {
        const char* name;
        std::string body;
        const char* field;
    };
    const std::vector<Case> cases = {
        {"3 MiB user id", IssueBody(version, "3", "\"" + std::string(3 << 20, 'a') + "\""),
         "conflictable_user_id"},
        {"user id one digit short", IssueBody(version, "3", "\"" + PlayerId.substr(1) + "\""),
         "conflictable_user_id"},
        {"user id in upper case", IssueBody(version, "3", "\"0123456789ABCDEF0123456789ABCDEF\""),
         "conflictable_user_id"},
        {"user id with dashes", IssueBody(version, "3", "\"01234567-89ab-cdef-0123-456789abcdef\""),
         "conflictable_user_id"},
        {"level -5", IssueBody(version, "-5", id), "level"},
        {"level 0", IssueBody(version, "0", id), "level"},
        {"level above the maximum",
         IssueBody(version, std::to_string(server.Config().maxLevel + 1), id), "level"},
        {"version of 200 characters", IssueBody("\"1." + std::string(198, '0') + "\"", "3", id),
         "app_version"},
        {"version of 33 characters", IssueBody("\"1." + std::string(31, '1') + "\"", "3", id),
         "app_version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = client.Post("/issue_migration_one_time_password", c.body);
        EXPECT_EQ(answer.status, 400) << answer.body.substr(0, 200);
        EXPECT_EQ(answer.ErrorCode(), 1005);
        EXPECT_EQ(answer.TextParameter("field"), c.field);
    }
    EXPECT_EQ(server.Server().Store().CountUploads(), 1);
    EXPECT_EQ(DatabaseBytes(server), bytesBefore);

    // The edges themselves are taken.
    for (const auto& body : {IssueBody(version, "1", id),
                             IssueBody(version, std::to_string(server.Config().maxLevel), id),
                             IssueBody("\"1.2.3.4\"", "3", id),
                             IssueBody("\"123456789.123456789.123456789.12\"", "3", id)}) {
        SCOPED_TRACE(body.substr(body.size() - 120));
        const Answer answer = client.Post("/issue_migration_one_time_password", body);
        EXPECT_EQ(answer.status, 200) << answer.body;
    }
}

TEST(ServerLimits, IssuesBeyondTheRateOfAnAddressGet429WithRetryAfter) {
    TestServer server;
    ApiClient client(server.Port());
    const std::string blob = MakeBlob();
    const std::int64_t limit = server.Config().issuesPerMinute;
    ASSERT_EQ(limit, 10);
    int succeeded = 0, limited = 0;
    for (int i = 0; i < 100; ++i) {
        if (i == 30)
            server.Clock().Advance(30);
        const Answer answer = client.Issue(blob);
        if (answer.status == 200) {
            EXPECT_EQ(limited, 0) << "a success after the first refusal, at " << i;
            ++succeeded;
            continue;
        }
        ++limited;
        EXPECT_EQ(answer.status, 429);
        EXPECT_EQ(answer.ErrorCode(), 1011);
        // The first issues were at second 0: room comes back at second 60.
        const std::int64_t wait = i < 30 ? 60 : 30;
        ASSERT_EQ(answer.headers.count("Retry-After"), 1u);
        EXPECT_EQ(answer.headers.find("Retry-After")->second, std::to_string(wait));
        EXPECT_EQ(answer.IntParameter("retry_after_seconds"), wait);
    }
    EXPECT_EQ(succeeded, limit);
    EXPECT_EQ(limited, 100 - limit);
    EXPECT_EQ(server.Server().Store().CountUploads(), limit);
    // A refused call counts for nothing: a minute after the first ones there is room again.
    server.Clock().Advance(30);
    EXPECT_EQ(client.Issue(blob).status, 200);
    // Migrates are not issues.
    EXPECT_EQ(client.Migrate("23456789", "2345678923").ErrorCode(), 3001);
}

// Behind a reverse proxy every connection comes from the proxy. A proxy named in the
// settings tells the client in X-Forwarded-For; anyone else's header is ignored, so a
// client cannot pass the rate with a fresh address for every call.
TEST(ServerLimits, TheIssueRateCountsForTheForwardedClientOnlyBehindATrustedProxy) {
    const std::string body = IssueBody("\"1.0.0\"", "3", "\"" + PlayerId + "\"");
    const std::string signedJson =
        "Content-Type: application/json\r\nX-App-Date-Hash: " + TestServer::Sign(body) + "\r\n";
    struct Step {
        const char* name;
        const char* source;
        // "%" is replaced by the number of the call; nullptr sends no header.
        const char* forwardedFor;
        int times;
        int status;
    };
    const auto run = [&](TestServer& server, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            for (int i = 0; i < step.times; ++i) {
                std::string headers = signedJson;
                if (step.forwardedFor) {
                    std::string value = step.forwardedFor;
                    if (const auto at = value.find('%'); at != std::string::npos)
                        value.replace(at, 1, std::to_string(i + 1));
                    headers += "X-Forwarded-For: " + value + "\r\n";
                }
                RawConnection connection(server.Port(), step.source);
                connection.Send(
                    Request("POST", "/issue_migration_one_time_password", body, headers));
                const std::string answer = connection.ReadAnswer();
                ASSERT_EQ(StatusOf(answer), step.status) << "call " << i << ": " << answer;
            }
        }
    };

    {
        SCOPED_TRACE("no trusted proxy");
        TestServer server;
        ASSERT_TRUE(server.Config().trustedProxies.empty());
        run(server, {{"fresh addresses from the loopback", "127.0.0.1", "198.51.100.%", 10, 200},
                     {"still the loopback", "127.0.0.1", "198.51.100.99", 1, 429}});
    }
    {
        SCOPED_TRACE("127.0.0.1 trusted");
        TestServer::Setup setup;
        setup.configure = [](ServerConfig& config) { config.trustedProxies = {"127.0.0.1"}; };
        TestServer server(setup);
        run(server,
            {
                {"an untrusted peer with fresh addresses", "127.0.0.2", "198.51.100.%", 10, 200},
                {"is limited as itself", "127.0.0.2", "198.51.100.99", 1, 429},
                {"client A through the proxy", "127.0.0.1", "203.0.113.5", 10, 200},
                {"client A is out", "127.0.0.1", "203.0.113.5", 1, 429},
                {"client A with a fresh address of its own on the left", "127.0.0.1",
                 "198.51.100.%, 203.0.113.5", 3, 429},
                {"client A through two proxies", "127.0.0.1", "203.0.113.5, 127.0.0.1", 1, 429},
                {"client B still passes", "127.0.0.1", "203.0.113.6", 1, 200},
                {"client C through two proxies", "127.0.0.1", "203.0.113.5, 203.0.113.7, 127.0.0.1",
                 1, 200},
                {"garbage counts for the proxy", "127.0.0.1", "not-an-address-%", 8, 200},
                {"as does an empty header", "127.0.0.1", "", 1, 200},
                {"and none at all", "127.0.0.1", nullptr, 1, 200},
                {"the proxy's own address is out", "127.0.0.1", "203.0.113.5:80, [x]", 1, 429},
                {"a forwarded 127.0.0.2 is the direct one", "127.0.0.1", "127.0.0.2", 1, 429},
            });
        // The log names the client a request counted for.
        EXPECT_NE(server.LogText().find(" 203.0.113.6 POST /issue_migration_one_time_password 200"),
                  std::string::npos)
            << server.LogText();
    }
}

TEST(ServerLimits, AboveTheUploadQuotaNewIssuesAreRefusedOldDataStaysAndTheLogSaysSoOnceAMinute) {
    const std::string blob = MakeBlob();
    TestServer::Setup setup;
    setup.configure = [&](ServerConfig& config) {
        config.maxStoredUploadBytes = static_cast<std::int64_t>(blob.size()) * 2;
    };
    TestServer server(setup);
    ApiClient client(server.Port());
    const Answer first = client.Issue(blob);
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(client.Issue(blob).status, 200);
    for (int i = 0; i < 3; ++i) {
        const Answer full = client.Issue(blob);
        EXPECT_EQ(full.status, 503);
        EXPECT_EQ(full.ErrorCode(), 2002);
    }
    EXPECT_EQ(server.Server().Store().CountUploads(), 2);
    const Answer kept =
        client.Migrate(first.Field("migration_id"), first.Field("migration_password"));
    EXPECT_EQ(kept.status, 200);
    EXPECT_EQ(kept.Field("encrypted_user_data"), blob);

    const auto notices = [&] {
        const std::string log = server.LogText();
        std::size_t count = 0;
        for (auto at = log.find("upload quota reached"); at != std::string::npos;
             at = log.find("upload quota reached", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(notices(), 1u) << server.LogText();
    server.Clock().Advance(60);
    EXPECT_EQ(client.Issue(blob).ErrorCode(), 2002);
    EXPECT_EQ(notices(), 2u);

    // Once the migrated upload's data is dropped there is room again.
    server.Clock().Advance(server.Config().graceWindowSeconds);
    server.Server().Migrations().Purge();
    EXPECT_EQ(client.Issue(blob).status, 200);
}

TEST(ServerLimits, OnlyJsonBodiesAreRead) {
    TestServer server;
    ApiClient client(server.Port());
    const std::string body = IssueBody("\"1.0.0\"", "3", "\"" + PlayerId + "\"");
    const std::string sign = "X-App-Date-Hash: " + TestServer::Sign(body) + "\r\n";
    const std::string form = "a=" + std::string(20 * 1024, 'b');
    struct Case {
        const char* name;
        std::string headers;
        std::string body;
        int status;
    };
    const std::vector<Case> cases = {
        {"text/plain", "Content-Type: text/plain\r\n", body, 415},
        {"form of 20 KB", "Content-Type: application/x-www-form-urlencoded\r\n", form, 415},
        {"none", "", body, 415},
        {"json-like", "Content-Type: application/jsonp\r\n", body, 415},
        {"plain json", "Content-Type: application/json\r\n", body, 200},
        {"with a charset", "Content-Type: Application/JSON ; charset=UTF-8\r\n", body, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(server.Port());
        connection.Send(
            Request("POST", "/issue_migration_one_time_password", c.body, c.headers + sign));
        const std::string answer = connection.ReadAnswer();
        EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 300);
        if (c.status == 415) {
            EXPECT_NE(answer.find("{\"error_code\":1010,\"parameter\":{}}"), std::string::npos);
            EXPECT_EQ(HeaderOf(answer, "Content-Type"), "application/json; charset=utf-8");
        }
    }
    EXPECT_EQ(server.Server().Store().CountUploads(), 2);
}

TEST(ServerLimits, BodyAndHeadLimits) {
    TestServer::Setup setup;
    setup.configure = [](ServerConfig& config) { config.maxBodyBytes = 4096; };
    TestServer server(setup);
    const std::string json = "Content-Type: application/json\r\n";
    const auto answerTo = [&](const std::string& bytes) {
        RawConnection connection(server.Port());
        connection.Send(bytes);
        return connection.ReadAnswer();
    };
    // At the limit the body is read (and then refused for its hash, not its size).
    const std::string atLimit =
        answerTo(Request("POST", "/migrate_user_data", std::string(4096, ' '), json));
    EXPECT_EQ(StatusOf(atLimit), 401) << atLimit;
    const std::string overLimit =
        answerTo(Request("POST", "/migrate_user_data", std::string(4097, ' '), json));
    EXPECT_EQ(StatusOf(overLimit), 413) << overLimit;
    EXPECT_NE(overLimit.find("\"error_code\":1003,\"parameter\":{\"limit_bytes\":4096}"),
              std::string::npos);
    EXPECT_EQ(HeaderOf(overLimit, "Connection"), "close");

    // A head of more than 16 KiB.
    const std::string bigHead = answerTo(
        "GET /quorbit-site/app_condition.json HTTP/1.1\r\nX-Pad: " + std::string(17 * 1024, 'p') +
        "\r\n\r\n");
    EXPECT_EQ(StatusOf(bigHead), 431) << bigHead.substr(0, 200);
    EXPECT_NE(bigHead.find("\"error_code\":1001"), std::string::npos);
    const std::string longLine =
        answerTo("GET /quorbit-site/" + std::string(9 * 1024, 'l') + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(StatusOf(longLine), 414) << longLine.substr(0, 200);
    EXPECT_NE(longLine.find("\"error_code\":1001"), std::string::npos);
    // Two lengths: the server cannot know where the body ends.
    const std::string twoLengths = answerTo(
        "POST /migrate_user_data HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}");
    EXPECT_EQ(StatusOf(twoLengths), 400) << twoLengths;
    EXPECT_NE(twoLengths.find("\"error_code\":1001"), std::string::npos);
    EXPECT_NE(HeaderOf(twoLengths, "Date"), "");
}

TEST(ServerLimits, ARequestNotCompleteByItsDeadlineGets408AndIsClosed) {
    TestServer::Setup setup;
    setup.configure = [](ServerConfig& config) { config.requestDeadlineSeconds = 1; };
    TestServer server(setup);
    const auto started = std::chrono::steady_clock::now();
    RawConnection head(server.Port());
    RawConnection body(server.Port());
    RawConnection silent(server.Port());
    head.Send("GET /quorbit-site/app_condition.json HTTP/1.1\r\nHost: x\r\n");
    body.Send(Request("POST", "/migrate_user_data", std::string(100, ' '),
                      "Content-Type: application/json\r\n")
                  .substr(0, 120));
    // Each line comes in time, but the whole request does not.
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(400ms);
        head.Send("X-Slow: " + std::to_string(i) + "\r\n");
    }
    for (auto* connection : {&head, &body, &silent}) {
        const std::string answer = connection->ReadAnswer(3s);
        EXPECT_EQ(StatusOf(answer), 408) << answer;
        EXPECT_NE(answer.find("\"error_code\":1001"), std::string::npos);
        EXPECT_TRUE(connection->ClosedWithin(2s));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

TEST(ServerLimits, ConnectionsBeyondTheCapOfAnAddressGet503AtOnce) {
    TestServer::Setup setup;
    setup.configure = [](ServerConfig& config) { config.maxConnectionsPerAddress = 3; };
    TestServer server(setup);
    const std::string get = "GET /quorbit-site/app_condition.json HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawConnection>(server.Port(), "127.0.0.1"));
        held.back()->Send("GET /quorbit-site/app_condition.json HTTP/1.1\r\n");
    }
    // Wait until the server has all three.
    for (int i = 0; i < 200 && server.Server().OpenConnections() < 3; ++i)
        std::this_thread::sleep_for(5ms);

    const auto started = std::chrono::steady_clock::now();
    RawConnection over(server.Port(), "127.0.0.1");
    over.Send(get);
    const std::string refused = over.ReadAnswer(2s);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
    EXPECT_EQ(StatusOf(refused), 503) << refused;
    EXPECT_EQ(HeaderOf(refused, "Retry-After"),
              std::to_string(server.Config().requestDeadlineSeconds));
    EXPECT_NE(refused.find("\"error_code\":1009"), std::string::npos);
    EXPECT_TRUE(over.ClosedWithin(2s));

    // Another address is not held back.
    RawConnection other(server.Port(), "127.0.0.2");
    other.Send(get);
    EXPECT_EQ(StatusOf(other.ReadAnswer()), 200);

    // A held connection that ends its request is answered and kept; one that closes makes room.
    held[0]->Send("Host: x\r\n\r\n");
    EXPECT_EQ(StatusOf(held[0]->ReadAnswer()), 200);
    held.pop_back();
    for (int i = 0; i < 200 && server.Server().OpenConnections() > 3; ++i)
        std::this_thread::sleep_for(5ms);
    RawConnection again(server.Port(), "127.0.0.1");
    again.Send(get);
    EXPECT_EQ(StatusOf(again.ReadAnswer()), 200);
}

// A reverse proxy carries many clients on its connections: it is held to the overall cap
// only, while every other address keeps its cap.
TEST(ServerLimits, ATrustedProxyIsHeldOnlyToTheOverallConnectionCap) {
    TestServer::Setup setup;
    setup.configure = [](ServerConfig& config) {
        config.maxConnectionsPerAddress = 3;
        config.maxConnections = 16;
        config.trustedProxies = {"127.0.0.1"};
    };
    TestServer server(setup);
    const std::string get = "GET /quorbit-site/app_condition.json HTTP/1.1\r\nHost: x\r\n\r\n";
    const auto waitForOpen = [&](int count) {
        for (int i = 0; i < 400 && server.Server().OpenConnections() != count; ++i)
            std::this_thread::sleep_for(5ms);
        return server.Server().OpenConnections();
    };
    std::vector<std::unique_ptr<RawConnection>> held;
    const auto hold = [&](const char* source) {
        held.push_back(std::make_unique<RawConnection>(server.Port(), source));
        held.back()->Send("GET /quorbit-site/app_condition.json HTTP/1.1\r\n");
    };
    for (int i = 0; i < 3; ++i)
        hold("127.0.0.2");
    ASSERT_EQ(waitForOpen(3), 3);
    {
        RawConnection over(server.Port(), "127.0.0.2");
        over.Send(get);
        const std::string refused = over.ReadAnswer(2s);
        EXPECT_EQ(StatusOf(refused), 503) << refused;
        EXPECT_EQ(HeaderOf(refused, "Retry-After"),
                  std::to_string(server.Config().requestDeadlineSeconds));
    }
    ASSERT_EQ(waitForOpen(3), 3);

    // Four times the cap per address from the proxy, and one more that is answered.
    for (int i = 0; i < 12; ++i)
        hold("127.0.0.1");
    ASSERT_EQ(waitForOpen(15), 15);
    RawConnection last(server.Port(), "127.0.0.1");
    last.Send(get);
    EXPECT_EQ(StatusOf(last.ReadAnswer()), 200);
    EXPECT_EQ(server.Server().OpenConnections(), 16);

    // The overall cap holds for the proxy too.
    RawConnection over(server.Port(), "127.0.0.1");
    over.Send(get);
    const std::string refused = over.ReadAnswer(2s);
    EXPECT_EQ(StatusOf(refused), 503) << refused;
    EXPECT_EQ(HeaderOf(refused, "Retry-After"), "1");
    EXPECT_NE(refused.find("\"error_code\":1009"), std::string::npos);

    // The held connections of the proxy are served.
    held[3]->Send("Host: x\r\n\r\n");
    EXPECT_EQ(StatusOf(held[3]->ReadAnswer()), 200);
}

TEST(ServerLimits, KeptConnectionsCarryPipelinedAndContinuedRequests) {
    TestServer server;
    RawConnection connection(server.Port());
    const std::string get = "GET /quorbit-site/app_condition.json HTTP/1.1\r\nHost: x\r\n\r\n";
    connection.Send(get + get + "GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(StatusOf(connection.ReadAnswer()), 200);
    EXPECT_EQ(StatusOf(connection.ReadAnswer()), 200);
    EXPECT_EQ(StatusOf(connection.ReadAnswer()), 404);

    // A client that waits for "100 Continue" before its body gets it from the front, once.
    const std::string body = "{}";
    connection.Send(
        "POST /migrate_user_data HTTP/1.1\r\nHost: x\r\nContent-Type: "
        "application/json\r\nExpect: 100-continue\r\nX-App-Date-Hash: " +
        TestServer::Sign(body) + "\r\nContent-Length: 2\r\n\r\n");
    EXPECT_EQ(connection.ReadAnswer(2s), "HTTP/1.1 100 Continue\r\n\r\n");
    connection.Send(body);
    const std::string answer = connection.ReadAnswer();
    EXPECT_EQ(StatusOf(answer), 400) << answer;
    EXPECT_NE(answer.find("\"error_code\":1005,\"parameter\":{\"field\":\"migration_id\"}"),
              std::string::npos);

    // An idle kept connection is let go after the keep-alive time (1 s in tests).
    EXPECT_TRUE(connection.ClosedWithin(3s));
}

}  // namespace
}  // namespace quorbit::server::testing
