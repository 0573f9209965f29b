// The quorbit-server program as the README runs it: its options, its one log line per
// request, a clean stop on SIGTERM, and the admin commands editing what a running server
// serves.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <regex>

#include "core/Settings.h"
#include "engine/net/HttpDate.h"
#include "support/ApiClient.h"
#include "support/Program.h"
#include "support/TestServer.h"

namespace quorbit::server::testing {
namespace {

// Runs the built server binary as a child process on a temporary copy of the site folder and its
// own database path, then checks exit statuses, printed text and HTTP answers. Start launches the
// server and takes its port from a line the program prints; Condition fetches the served JSON over
// that port, so it needs a Start before it. Admin runs the same binary as a second process on the
// same root and database, which is how an edit reaches a server that is already up. The tests that
// check the log stop the server first and then read its text.
const std::string Binary = QUORBIT_SERVER_BINARY;
const std::string Config = std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json";

class ServerProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string and holds the real folder name afterwards.
        std::string pattern = "/tmp/quorbit-server-program-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Work on a copy, since the admin commands rewrite app_condition.json and must not touch
        // the source tree.
        std::filesystem::copy(std::filesystem::path(QUORBIT_SOURCE_DIR) / "server" / "site", Root(),
                              std::filesystem::copy_options::recursive);
    }
    // Runs after the test body's locals, including its Program, are destroyed.
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Root() const { return (folder / "site").string(); }
    std::string Db() const { return (folder / "db.sqlite3").string(); }
    // Launches the server with the fixture's root and database, then reads one line of its output
    // to learn the port. Extra options go last. A line without the address leaves port unchanged,
    // at 0 on a first Start, which is why tests assert port > 0 before connecting.
    std::unique_ptr<Program> Start(std::vector<std::string> extra = {},
                                   const std::string& config = Config) {
        // Port 0 lets the system pick a free port, so parallel runs do not collide.
        std::vector<std::string> arguments = {Binary, "--port", "0",        "--root", Root(),
                                              "--db", Db(),     "--config", config};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto program = std::make_unique<Program>(arguments);
        const std::string line = program->Line();
        std::smatch match;
        if (std::regex_search(line, match, std::regex("127\\.0\\.0\\.1:(\\d+)"))) {
            port = std::stoi(match[1]);
        }
        return program;
    }
    // Runs one admin command to its end and returns its status and output. The root and database
    // options come before the command's own words.
    Program::Result Admin(std::vector<std::string> arguments) {
        std::vector<std::string> all = {Binary, "admin", "--root", Root(), "--db", Db()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Program::Run(all);
    }
    // Fetches the condition file afresh on a new connection, so each call sees what the server
    // serves now. Parse copies the strings into the document, which can therefore outlive the
    // answer. The fields sit in element 0 of a JSON array.
    rapidjson::Document Condition() {
        ApiClient client(port);
        const Answer answer = client.Get("/quorbit-site/app_condition.json");
        rapidjson::Document document;
        document.Parse(answer.body.c_str());
        return document;
    }

    std::filesystem::path folder;
    // Written by Start; 0 means no port has been read yet.
    int port = 0;
};

TEST_F(ServerProgram, ServesLogsAndStopsOnSigterm) {
    auto server = Start();
    ASSERT_GT(port, 0);
    ApiClient client(port);
    const Answer answer = client.Get("/quorbit-site/app_condition.json");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers.count("Date"), 1u);
    // Stop comes before ErrorText, so the log is read once the server has ended; status 0 is the
    // clean exit.
    EXPECT_EQ(server->Stop(SIGTERM), 0);
    EXPECT_TRUE(std::regex_search(
        server->ErrorText(),
        std::regex(
            R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ 127\.0\.0\.1 GET /quorbit-site/app_condition\.json 200 \d+B)")))
        << server->ErrorText();
}

TEST_F(ServerProgram, ATrustedProxyFromTheSettingsNamesTheClientInTheLog) {
    TestServer::LoadGameSettings();
    const std::string config = (folder / "proxy.json").string();
    // This file replaces the default settings, so it must carry a valid request_hash_key too;
    // LoadGameSettings has to run before the key is read. The temporary stream closes at the end
    // of the statement, so the file is complete when the server starts.
    std::ofstream(config) << R"({"server": {"request_hash_key": ")"
                          << Settings::Instance().GetString("server.request_hash_key")
                          << R"("}, "quorbit_server": {"trusted_proxies": ["::FFFF:127.0.0.1"]}})";
    auto server = Start({}, config);
    ASSERT_GT(port, 0);
    ApiClient client(port);
    EXPECT_EQ(
        client.Get("/quorbit-site/app_condition.json", {{"X-Forwarded-For", "203.0.113.5"}}).status,
        200);
    EXPECT_EQ(server->Stop(SIGTERM), 0);
    // The leading "Z " ties the match to the address field right after the timestamp.
    EXPECT_TRUE(std::regex_search(
        server->ErrorText(),
        std::regex(R"(Z 203\.0\.113\.5 GET /quorbit-site/app_condition\.json 200 )")))
        << server->ErrorText();
}

TEST_F(ServerProgram, RefusesBadOptionsWithAClearMessage) {
    const auto noDb = Program::Run({Binary, "--port", "0", "--root", Root()});
    // A missing option exits with 2, while a bad value in the settings exits with 1 below.
    EXPECT_EQ(noDb.status, 2);
    EXPECT_NE(noDb.error.find("--db"), std::string::npos);

    const auto noRoot = Program::Run({Binary, "--root", "/nonexistent/site", "--db", Db()});
    EXPECT_NE(noRoot.status, 0);

    const std::string badConfig = (folder / "bad.json").string();
    std::ofstream(badConfig) << R"({"server": {"request_hash_key": "short"}})";
    const auto badKey = Program::Run(
        {Binary, "--port", "0", "--root", Root(), "--db", Db(), "--config", badConfig});
    EXPECT_EQ(badKey.status, 1);
    EXPECT_NE(badKey.error.find("server.request_hash_key"), std::string::npos) << badKey.error;

    // A trusted proxy is an exact address: a name or a range would be a guess.
    TestServer::LoadGameSettings();
    const std::string key = Settings::Instance().GetString("server.request_hash_key");
    for (const char* proxy : {"proxy.example", "10.0.0.0/8", "10.0.0.1:443"}) {
        SCOPED_TRACE(proxy);
        std::ofstream(badConfig, std::ios::trunc)
            << R"({"server": {"request_hash_key": ")" << key
            << R"("}, "quorbit_server": {"trusted_proxies": ["127.0.0.1", ")" << proxy << R"("]}})";
        const auto badProxy = Program::Run(
            {Binary, "--port", "0", "--root", Root(), "--db", Db(), "--config", badConfig});
        EXPECT_EQ(badProxy.status, 1);
        EXPECT_NE(badProxy.error.find("'quorbit_server.trusted_proxies' must list IP addresses; '" +
                                      std::string(proxy) + "' is not one"),
                  std::string::npos)
            << badProxy.error;
    }
}

TEST_F(ServerProgram, AdminEditsShowAtOnceOnTheRunningServer) {
    auto server = Start();
    ASSERT_GT(port, 0);

    // The server is not restarted between an edit and the Condition that checks it.
    auto result =
        Admin({"maintenance", "on", "--message", "Back soon", "--until", "2030-01-02T03:04:05Z"});
    EXPECT_EQ(result.status, 0) << result.error;
    auto condition = Condition();
    EXPECT_EQ(condition[0]["is_maintenance"].GetInt(), 1);
    EXPECT_STREQ(condition[0]["maintenance_message"].GetString(), "Back soon");
    // 2030-01-02T03:04:05Z in Unix seconds: 1893456000 for the start of 2030, plus 86400 for one
    // day and 11045 for 03:04:05.
    EXPECT_EQ(condition[0]["maintenance_finished_at"].GetInt64(), 1893553445);
    EXPECT_EQ(Admin({"maintenance", "off"}).status, 0);
    EXPECT_EQ(Condition()[0]["is_maintenance"].GetInt(), 0);

    // The game reads the end as a 32-bit number.
    EXPECT_EQ(Admin({"maintenance", "on", "--until", "2040-01-01T00:00:00Z"}).status, 1);
    EXPECT_EQ(Admin({"maintenance", "on", "--until", "soon"}).status, 1);

    EXPECT_EQ(Admin({"min-version", "1.2.0"}).status, 0);
    EXPECT_STREQ(Condition()[0]["required_min_app_version"].GetString(), "1.2.0");
    EXPECT_EQ(Admin({"min-version", "latest"}).status, 1);

    // Repeating an add or a remove changes nothing and says so. The list goes from abc, with the
    // second add ignored, to abc and def, then to def alone.
    EXPECT_EQ(Admin({"ban", "add", "abc"}).out, "banned abc\n");
    EXPECT_EQ(Admin({"ban", "add", "abc"}).out, "already banned abc\n");
    EXPECT_EQ(Admin({"ban", "add", "def"}).status, 0);
    condition = Condition();
    ASSERT_EQ(condition[0]["banned_conflictable_user_id_list"].Size(), 2u);
    EXPECT_EQ(Admin({"ban", "remove", "abc"}).out, "unbanned abc\n");
    EXPECT_EQ(Admin({"ban", "remove", "abc"}).out, "not banned abc\n");
    condition = Condition();
    ASSERT_EQ(condition[0]["banned_conflictable_user_id_list"].Size(), 1u);
    EXPECT_STREQ(condition[0]["banned_conflictable_user_id_list"][0].GetString(), "def");
    // Only the edit's own fields changed, and no temporary file is left to be served.
    EXPECT_STREQ(condition[0]["required_min_app_version"].GetString(), "1.2.0");
    EXPECT_FALSE(std::filesystem::exists(folder / "site" / "app_condition.json.tmp"));
    // show must print the file byte for byte; the lambda reads it whole for the comparison.
    EXPECT_EQ(Admin({"show"}).out, [&] {
        std::ifstream in(folder / "site" / "app_condition.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
}

TEST_F(ServerProgram, AdminUnlockLiftsALockOut) {
    auto server = Start();
    ApiClient client(port);
    const Answer issued = client.Issue(MakeBlob());
    const std::string id = issued.Field("migration_id");
    // Five wrong passwords lock the id, so even the right one then gets error 3004.
    for (int i = 0; i < 5; ++i)
        client.Migrate(id, "WRONGPASS2");
    EXPECT_EQ(client.Migrate(id, issued.Field("migration_password")).ErrorCode(), 3004);

    // An id that was never issued is an error, not a silent success.
    EXPECT_EQ(Admin({"unlock", "ZZZZZZZZ"}).status, 1);
    const auto unlocked = Admin({"unlock", id});
    EXPECT_EQ(unlocked.status, 0) << unlocked.error;
    EXPECT_EQ(client.Migrate(id, issued.Field("migration_password")).status, 200);
}

// Tests move a running server days ahead by writing seconds into a file; the server reads
// it at each request, and only takes it beside the test faults.
TEST_F(ServerProgram, TheClockOffsetFileMovesTheServersClockAtOnce) {
    const std::string offsetFile = (folder / "offset").string();
    // Without --test-faults the program must refuse the offset file and name the missing option.
    const auto alone = Program::Run({Binary, "--port", "0", "--root", Root(), "--db", Db(),
                                     "--test-clock-offset-file", offsetFile});
    EXPECT_NE(alone.status, 0);
    EXPECT_NE(alone.error.find("--test-faults"), std::string::npos) << alone.error;

    auto server = Start({"--test-faults", "--test-clock-offset-file", offsetFile});
    ApiClient client(port);
    // Seconds the server's Date header is ahead of this machine's clock; negative means behind. An
    // unreadable date counts as 0, which puts the result far outside the tolerance. The 5 seconds
    // allowed cover the header's whole-second steps and the time of the request.
    const auto serverNow = [&] {
        const Answer answer = client.Get("/quorbit-site/app_condition.json");
        const auto date = engine::HttpDate::Parse(answer.headers.find("Date")->second);
        return date.value_or(0) - std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count();
    };
    // No file yet: the machine's time.
    EXPECT_NEAR(serverNow(), 0, 5);
    // The offsets cover a trailing newline, 30 days and one second, a negative value between
    // spaces, and an empty file, which means no offset. Each value replaces the one before: after
    // 21 the clock is 2592001 ahead, not 2592022.
    const struct {
        const char* text;
        std::int64_t ahead;
    } cases[] = {{"21\n", 21}, {"2592001", 2592001}, {" -3600 ", -3600}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The stream closes at the end of this statement, so the text is on file before the next
        // request reads it.
        std::ofstream(offsetFile, std::ios::trunc) << c.text;
        EXPECT_NEAR(serverNow(), c.ahead, 5);
    }
}

}  // namespace
}  // namespace quorbit::server::testing
