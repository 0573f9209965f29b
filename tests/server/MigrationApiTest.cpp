// The two migration calls over HTTP: what is refused (and that a refusal changes
// nothing), the one-time password with its grace window, expiry, lock-out, and
// concurrent migrates.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <future>
#include <latch>

#include "data/TransferBlob.h"
#include "server/src/MigrationCode.h"
#include "support/ApiClient.h"
#include "support/TestServer.h"

namespace quorbit::server::testing {
namespace {

constexpr std::int64_t Minute = 60;
constexpr std::int64_t Day = 86400;

class MigrationApi : public ::testing::Test {
protected:
    std::unique_ptr<TestServer> server = std::make_unique<TestServer>();
    ApiClient client{server->Port()};

    std::pair<std::string, std::string> IssueOk(const std::string& blob) {
        const Answer answer = client.Issue(blob);
        EXPECT_EQ(answer.status, 200) << answer.body;
        return {answer.Field("migration_id"), answer.Field("migration_password")};
    }
    std::int64_t Uploads() { return server->Server().Store().CountUploads(); }
    std::int64_t Migrated() { return server->Server().Store().CountMigrated(); }
};

TEST_F(MigrationApi, IssuedUploadMigratesByteForByte) {
    const std::string blob = MakeBlob();
    const auto [id, password] = IssueOk(blob);
    EXPECT_EQ(id.size(), MigrationCode::IdLength);
    EXPECT_GE(password.size(), 8u);
    for (const char c : id + password)
        EXPECT_NE(MigrationCode::Alphabet.find(c), std::string_view::npos);

    const Answer migrated = client.Migrate(id, password);
    ASSERT_EQ(migrated.status, 200) << migrated.body;
    EXPECT_EQ(migrated.Field("encrypted_user_data"), blob);
    EXPECT_EQ(migrated.headers.find("Cache-Control")->second, "no-store");
    EXPECT_EQ(Migrated(), 1);
}

TEST_F(MigrationApi, CodesAreReadWithoutRegardToCase) {
    const std::string blob = MakeBlob();
    const auto [id, password] = IssueOk(blob);
    std::string lowerId = id, lowerPassword = password;
    for (char& c : lowerId)
        c = static_cast<char>(std::tolower(c));
    for (char& c : lowerPassword)
        c = static_cast<char>(std::tolower(c));
    EXPECT_EQ(client.Migrate(lowerId, lowerPassword).status, 200);
}

TEST_F(MigrationApi, RefusedRequestsAnswerTheirCodeAndStoreNothing) {
    const std::string blob = "\"" + MakeBlob() + "\"";
    // The body from raw JSON values; a null value leaves its key out.
    const auto body = [](const std::string& data, const std::string& version,
                         const std::string& level, const std::string& user) {
        std::string out = "{";
        const auto add = [&](const char* key, const std::string& value) {
            if (value.empty())
                return;
            if (out.size() > 1)
                out += ",";
            out += std::string("\"") + key + "\":" + value;
        };
        add("encrypted_user_data", data);
        add("app_version", version);
        add("level", level);
        add("conflictable_user_id", user);
        return out + "}";
    };
    const std::string id = "\"0123456789abcdef0123456789abcdef\"";
    const std::string good = body(blob, "\"1.0.0\"", "3", id);
    const std::string changed = body(blob, "\"1.0.0\"", "4", id);
    std::string upper = TestServer::Sign(good);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(c));
    const auto field = [&](const char* key, const std::string& value) {
        const std::string k = key;
        return body(k == "encrypted_user_data" ? value : blob,
                    k == "app_version" ? value : "\"1.0.0\"", k == "level" ? value : "3",
                    k == "conflictable_user_id" ? value : id);
    };
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::string> hash;  // nullopt: no header; "sign": signed
        int status;
        int code;
        const char* parameterField;
    };
    const std::string sign = "sign";
    const std::vector<Case> cases = {
        {"missing header", good, std::nullopt, 401, 1007, nullptr},
        {"wrong hash", good, std::string(64, 'a'), 401, 1008, nullptr},
        {"upper-case hex", good, upper, 401, 1008, nullptr},
        {"changed byte", changed, TestServer::Sign(good), 401, 1008, nullptr},
        {"short hash", good, TestServer::Sign(good).substr(1), 401, 1008, nullptr},
        {"invalid JSON", "{\"level\":", sign, 400, 1004, nullptr},
        {"array body", "[]", sign, 400, 1004, nullptr},
        {"bad UTF-8", "{\"a\":\"\xff\"}", sign, 400, 1004, nullptr},
        {"level as text", field("level", "\"3\""), sign, 400, 1006, "level"},
        {"level with fraction", field("level", "3.5"), sign, 400, 1006, "level"},
        {"level beyond 64 bits", field("level", "9223372036854775808"), sign, 400, 1006, "level"},
        {"level missing", field("level", ""), sign, 400, 1005, "level"},
        {"app_version number", field("app_version", "1"), sign, 400, 1006, "app_version"},
        {"app_version not dotted", field("app_version", "\"one\""), sign, 400, 1006, "app_version"},
        {"user id null", field("conflictable_user_id", "null"), sign, 400, 1006,
         "conflictable_user_id"},
        {"blob not text", field("encrypted_user_data", "[1]"), sign, 400, 1006,
         "encrypted_user_data"},
        {"blob missing", field("encrypted_user_data", ""), sign, 400, 1005, "encrypted_user_data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hash = c.hash == sign ? std::optional(TestServer::Sign(c.body)) : c.hash;
        const Answer answer =
            client.PostWithHash("/issue_migration_one_time_password", c.body, hash);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_EQ(answer.ErrorCode(), c.code);
        if (c.parameterField) {
            EXPECT_EQ(answer.TextParameter("field"), c.parameterField);
        }
        EXPECT_EQ(answer.headers.count("Date"), 1u);
    }
    EXPECT_EQ(Uploads(), 0);
    // The good body itself goes through.
    EXPECT_EQ(
        client.PostWithHash("/issue_migration_one_time_password", good, TestServer::Sign(good))
            .status,
        200);
}

TEST_F(MigrationApi, UnreadableUploadsAreRefusedAtIssue) {
    const std::vector<std::pair<const char*, std::string>> blobs = {
        {"not Base64", "not base64!"},
        {"Base64 of noise",
         "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+Pw="
         "="},
        {"empty", ""},
        {"not JSON", TransferBlob::Build("hello")},
        {"JSON array", TransferBlob::Build("[1,2]")},
        {"no version", TransferBlob::Build("{\"coin\":1}")},
        {"version not dotted", TransferBlob::Build("{\"last_saved_client_app_version\":\"new\"}")},
    };
    for (const auto& [name, blob] : blobs) {
        SCOPED_TRACE(name);
        const Answer answer = client.Issue(blob);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.ErrorCode(), 2001);
    }
    EXPECT_EQ(Uploads(), 0);
}

TEST_F(MigrationApi, GraceWindowRepeatsTheAnswerThenThePasswordIsUsed) {
    const std::string blob = MakeBlob();
    const auto [id, password] = IssueOk(blob);
    ASSERT_EQ(client.Migrate(id, password).status, 200);
    server->Clock().Advance(9 * Minute);
    const Answer again = client.Migrate(id, password);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.Field("encrypted_user_data"), blob);

    server->Clock().Advance(Minute);
    const Answer used = client.Migrate(id, password);
    EXPECT_EQ(used.status, 410);
    EXPECT_EQ(used.ErrorCode(), 3005);
    server->Server().Migrations().Purge();
    EXPECT_EQ(client.Migrate(id, password).ErrorCode(), 3005);
}

TEST_F(MigrationApi, UploadIsKeptThirtyDaysThenExpires) {
    const std::string blob = MakeBlob();
    const auto [id, password] = IssueOk(blob);
    const auto [otherId, otherPassword] = IssueOk(blob);
    server->Clock().Advance(30 * Day - 1);
    server->Server().Migrations().Purge();
    EXPECT_EQ(client.Migrate(otherId, otherPassword).status, 200);

    server->Clock().Advance(1);
    const Answer expired = client.Migrate(id, password);
    EXPECT_EQ(expired.status, 410);
    EXPECT_EQ(expired.ErrorCode(), 3002);
    server->Server().Migrations().Purge();
    EXPECT_EQ(client.Migrate(id, password).ErrorCode(), 3002);
    // Long after, even the record is gone.
    server->Clock().Advance(31 * Day);
    server->Server().Migrations().Purge();
    EXPECT_EQ(client.Migrate(id, password).ErrorCode(), 3001);
    EXPECT_EQ(Uploads(), 0);
}

TEST_F(MigrationApi, UploadNewerThanTheAppKeepsThePasswordUsable) {
    const std::string blob = MakeBlob("1.2.0");
    const auto [id, password] = IssueOk(blob);
    for (const char* older : {"1.1.9", "1.2"}) {
        const Answer refused = client.Migrate(id, password, older);
        EXPECT_EQ(refused.status, 409);
        EXPECT_EQ(refused.ErrorCode(), 3006);
        EXPECT_EQ(refused.TextParameter("upload_app_version"), "1.2.0");
    }
    EXPECT_EQ(Migrated(), 0);
    EXPECT_EQ(client.Migrate(id, password, "1.2.0").status, 200);
}

TEST_F(MigrationApi, WrongPasswordsLockTheIdWithBackOff) {
    const auto [id, password] = IssueOk(MakeBlob());
    for (int remaining = 4; remaining >= 1; --remaining) {
        const Answer wrong = client.Migrate(id, "WRONGPASS2");
        EXPECT_EQ(wrong.status, 403);
        EXPECT_EQ(wrong.ErrorCode(), 3003);
        EXPECT_EQ(wrong.IntParameter("remaining_tries"), remaining);
    }
    const Answer locked = client.Migrate(id, "WRONGPASS2");
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.ErrorCode(), 3004);
    EXPECT_EQ(locked.IntParameter("minutes"), 15);
    // While locked even the right password is turned away, and nothing is used up.
    EXPECT_EQ(client.Migrate(id, password).ErrorCode(), 3004);
    server->Clock().Advance(14 * Minute + 1);
    EXPECT_EQ(client.Migrate(id, password).IntParameter("minutes"), 1);

    server->Clock().Advance(Minute);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(client.Migrate(id, "WRONGPASS2").ErrorCode(), 3003);
    EXPECT_EQ(client.Migrate(id, "WRONGPASS2").IntParameter("minutes"), 30);
    server->Clock().Advance(30 * Minute);
    for (int i = 0; i < 5; ++i)
        client.Migrate(id, "WRONGPASS2");
    EXPECT_EQ(client.Migrate(id, password).IntParameter("minutes"), 60);

    EXPECT_TRUE(server->Server().Store().Unlock(id));
    EXPECT_EQ(client.Migrate(id, password).status, 200);
    EXPECT_EQ(Migrated(), 1);
}

TEST_F(MigrationApi, UnknownIdsAreNotFound) {
    for (const char* id : {"ZZZZZZZZ", "", "0OIL1AAA", "toolongforanid"}) {
        SCOPED_TRACE(id);
        const Answer answer = client.Migrate(id, "WHATEVER22");
        EXPECT_EQ(answer.status, 404);
        EXPECT_EQ(answer.ErrorCode(), 3001);
    }
}

TEST_F(MigrationApi, ConcurrentMigratesWhileOneIsAnsweredGetExactlyOne200) {
    const auto [id, password] = IssueOk(MakeBlob());
    constexpr int Others = 7;
    std::latch othersDone(Others);
    std::atomic<bool> first = true;
    server->Server().Migrations().SetClaimHook([&] {
        // The request holding the claim waits until every other one was answered.
        if (first.exchange(false))
            othersDone.wait();
    });
    std::vector<std::future<Answer>> answers;
    for (int i = 0; i < Others + 1; ++i) {
        answers.push_back(std::async(std::launch::async, [&, port = server->Port()] {
            ApiClient own(port);
            Answer answer = own.Migrate(id, password);
            if (answer.status != 200)
                othersDone.count_down();
            return answer;
        }));
    }
    int ok = 0, inProgress = 0;
    for (auto& answer : answers) {
        const Answer a = answer.get();
        ok += a.status == 200;
        inProgress += a.ErrorCode() == 3007;
    }
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(inProgress, Others);
    EXPECT_EQ(Migrated(), 1);
}

TEST(MigrationApiNoGrace, RacingMigratesGetExactlyOne200) {
    TestServer::Setup setup;
    setup.configure = [](ServerConfig& config) { config.graceWindowSeconds = 0; };
    TestServer server(setup);
    ApiClient client(server.Port());
    const Answer issued = client.Issue(MakeBlob());
    const std::string id = issued.Field("migration_id"),
                      password = issued.Field("migration_password");
    std::vector<std::future<int>> statuses;
    std::latch start(16);
    for (int i = 0; i < 16; ++i) {
        statuses.push_back(std::async(std::launch::async, [&, port = server.Port()] {
            ApiClient own(port);
            start.arrive_and_wait();
            return own.Migrate(id, password).status;
        }));
    }
    int ok = 0;
    for (auto& status : statuses)
        ok += status.get() == 200;
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(server.Server().Store().CountMigrated(), 1);
}

TEST(MigrationApiStorage, UploadsSurviveARestartAndOnlyTheHashIsStored) {
    std::filesystem::path folder;
    std::string id, password, blob = MakeBlob();
    {
        TestServer server;
        server.KeepFolder();
        folder = server.Folder();
        ApiClient client(server.Port());
        const Answer issued = client.Issue(blob);
        id = issued.Field("migration_id");
        password = issued.Field("migration_password");
        const std::string log = server.LogText();
        EXPECT_EQ(log.find(password), std::string::npos);
        EXPECT_EQ(log.find(blob.substr(0, 40)), std::string::npos);
    }
    // Every byte the database keeps, WAL included, is free of the password.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(bytes.find(password), std::string::npos) << entry.path();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "quorbit-server.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);

    TestServer::Setup again;
    again.folder = folder;
    TestServer restarted(again);
    ApiClient client(restarted.Port());
    const Answer migrated = client.Migrate(id, password);
    EXPECT_EQ(migrated.status, 200);
    EXPECT_EQ(migrated.Field("encrypted_user_data"), blob);
}

}  // namespace
}  // namespace quorbit::server::testing
