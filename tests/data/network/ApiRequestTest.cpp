// The game's side of the migration API against a real quorbit-server on a loopback port:
// a full migration between two data folders, the error popups of every refusal and
// fault, and the blocker and loading layer always back where they were.
#include "data/network/ApiRequest.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/Settings.h"
#include "data/LocalSaveData.h"
#include "data/TransferBlob.h"
#include "data/network/ApiSender.h"
#include "data/network/CountingNetworkUi.h"
#include "data/network/RequestHash.h"
#include "data/network/UrlManager.h"
#include "data/text/LocalizedString.h"
#include "engine/ui/RichText.h"
#include "support/NetworkTestSupport.h"
#include "support/TestServer.h"

namespace quorbit::Network::testing {
namespace {

using server::testing::TestServer;

// Gives each test its own server and its own counting UI, so upload counts and layer counts start
// fresh. The UI is shared with NetworkUi, and the fixture keeps its own pointer to read the counts
// after a call.
class ApiRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTestSettings();
        UrlManager::SetDefault(false);
        UrlManager::SetServer(server.BaseUrl() + "/");
        NetworkUi::Install(ui);
    }
    // Runs after the test body's locals are gone, so a request that a test leaves undisposed must
    // give back its loading layer when it is destroyed. The checks come before the UI is
    // uninstalled.
    void TearDown() override {
        EXPECT_EQ(ui->blockers, 0);
        EXPECT_EQ(ui->loadingLayers, 0);
        EXPECT_EQ(ApiRequest::RequestingCount(), 0);
        NetworkUi::Install(nullptr);
    }
    // Puts the fault's name in front of the API path: with "no-answer" the calls go to
    // /_fault/no-answer/ on the same server. It holds until the next SetServer, so a test can
    // switch faults between calls.
    void UseFault(const std::string& fault) {
        UrlManager::SetServer(server.BaseUrl() + "/_fault/" + fault + "/");
    }

    // Sends through the API sender and returns its result with what onConfirmFail got.
    struct Outcome {
        // The value the sender's task returned. It is kept apart from the two callback flags
        // below, so a test can see a result that disagrees with the callbacks.
        bool result = false;
        bool succeeded = false;
        bool confirmed = false;
        std::optional<ApiResponseSchema::Error> error;
        std::string popupTitle;
        std::string popupBody;
        // The encrypted user data for a migration, or the id and the password with one space
        // between them for an issued password. It stays empty when the success callback did not
        // run.
        std::string answer;
    };
    template <class T>
    Outcome Send(ApiType type, const T& body) {
        // Both callbacks write into this local by reference, so the task has to be run to its end
        // before the function returns.
        Outcome outcome;
        auto task = ApiSender::SendApiInternal(
            type, body,
            [&](const ApiRequest& request) {
                outcome.succeeded = true;
                if (type == ApiType::MigrateUserData) {
                    outcome.answer =
                        request.DeserializeResponse<ApiResponseSchema::MigrateUserData>()
                            ->encrypted_user_data;
                } else {
                    const auto issued = request.DeserializeResponse<
                        ApiResponseSchema::IssueMigrationOneTimePassword>();
                    // Callers split this at the first space, which works as long as the id holds
                    // none.
                    outcome.answer = issued->migration_id + " " + issued->migration_password;
                }
            },
            [&](const std::optional<ApiResponseSchema::Error>& error) {
                outcome.confirmed = true;
                outcome.error = error;
            });
        outcome.result = RunToEnd(task);
        // The popup's text is copied before OK is pressed, and the outcome is returned after the
        // press, so a failure callback that waits for the player's OK is still counted in
        // confirmed.
        if (!ui->popups.empty()) {
            outcome.popupTitle = ui->popups.front().title;
            outcome.popupBody = ui->popups.front().body;
            ui->PressOk();
        }
        return outcome;
    }

    TestServer server;
    std::shared_ptr<CountingNetworkUi> ui = std::make_shared<CountingNetworkUi>();
};

// Expected popups are built from the same text table the game reads, so a reworded text does not
// break the tests.
std::string Text(const char* key) {
    return LocalizedString::Instance().Get(key);
}

TEST_F(ApiRequestTest, MigrationMovesThePlayerStateBetweenDataFolders) {
    // The server's port in the folder name keeps test processes that run at the same time out of
    // each other's data.
    const auto folders = std::filesystem::temp_directory_path() /
                         ("quorbit-migration-" + std::to_string(server.Port()));
    const std::string oldDevice = (folders / "old").string(),
                      newDevice = (folders / "new").string();
    const std::string state =
        R"({"last_saved_client_app_version":"1.0.0","user_base_data":{"user_name":"ミナ","coin":4321}})";
    LocalSaveData::Configure(oldDevice);
    LocalSaveData::Save(state, LocalSaveData::Key::UserData);

    // Built from what was loaded back rather than from the literal above, so the old device's save
    // and load are part of the path under test.
    const std::string blob = TransferBlob::Build(LocalSaveData::Load(LocalSaveData::Key::UserData));
    const Outcome issued = Send(ApiType::IssueMigrationOneTimePassword,
                                ApiRequestSchema::IssueMigrationOneTimePassword(
                                    blob, 7, "0123456789abcdef0123456789abcdef"));
    ASSERT_TRUE(issued.result) << issued.popupBody;
    const std::string id = issued.answer.substr(0, issued.answer.find(' '));
    const std::string password = issued.answer.substr(issued.answer.find(' ') + 1);

    // From here on saves and loads use the new folder. The switch must come before the Save below,
    // or the state would land in the old folder and the last check would prove nothing.
    LocalSaveData::Configure(newDevice);
    const Outcome migrated =
        Send(ApiType::MigrateUserData, ApiRequestSchema::MigrateUserData(id, password));
    ASSERT_TRUE(migrated.result) << migrated.popupBody;
    // The server must hand back the blob exactly as uploaded, since the new device reads the state
    // out of it.
    EXPECT_EQ(migrated.answer, blob);
    LocalSaveData::Save(TransferBlob::Read(migrated.answer), LocalSaveData::Key::UserData);

    LocalSaveData::Configure(newDevice);  // a fresh start of the new device
    EXPECT_EQ(LocalSaveData::Load(LocalSaveData::Key::UserData), state);
    std::filesystem::remove_all(folders);
}

TEST_F(ApiRequestTest, RequestsCarryTheSignedBodyAndTheSettingsTimeOut) {
    const auto call = ApiRequest::Create(ApiType::MigrateUserData);
    // The loading layer goes up on creation, before anything is sent.
    EXPECT_EQ(ui->loadingLayers, 1);
    EXPECT_EQ(call->BodyText(), "{}");
    EXPECT_EQ(call->Url(), server.BaseUrl() + "/migrate_user_data");
    EXPECT_EQ(call->Request().timeout, std::chrono::seconds(1));
    const auto& headers = call->Request().headers;
    const auto hash = std::find_if(headers.begin(), headers.end(),
                                   [](const auto& h) { return h.first == "X-App-Date-Hash"; });
    ASSERT_NE(hash, headers.end());
    // The hash is computed from the body text and the configured key. A request created without a
    // body is signed over "{}", the same text it sends.
    EXPECT_EQ(hash->second, RequestHash::Compute(
                                "{}", Settings::Instance().GetString("server.request_hash_key")));
    EXPECT_EQ(hash->second.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(hash->second.size(), 64u);

    // The caller passes the id and the password; the app version is added by the request schema.
    const auto body =
        ApiRequest::Create(ApiType::MigrateUserData, ApiRequestSchema::MigrateUserData("AB", "CD"));
    EXPECT_EQ(body->BodyText(),
              R"({"migration_id":"AB","migration_password":"CD","app_version":"1.0.0"})");
    EXPECT_EQ(ui->loadingLayers, 2);
    // Disposing twice must release one layer, not two: the count goes from 2 to 1, and the one
    // left belongs to the first request, which is still alive.
    body->Dispose();
    body->Dispose();
    EXPECT_EQ(ui->loadingLayers, 1);
}

TEST_F(ApiRequestTest, ServerRefusalsShowTheirTextWithParameters) {
    // The form of the game's player id, which the server insists on.
    const std::string player = "0123456789abcdef0123456789abcdef";
    const Outcome issued =
        Send(ApiType::IssueMigrationOneTimePassword,
             ApiRequestSchema::IssueMigrationOneTimePassword(
                 TransferBlob::Build(R"({"last_saved_client_app_version":"1.0.0"})"), 1, player));
    const std::string id = issued.answer.substr(0, issued.answer.find(' '));
    const Outcome wrong =
        Send(ApiType::MigrateUserData, ApiRequestSchema::MigrateUserData(id, "WRONGPASS2"));
    EXPECT_FALSE(wrong.result);
    EXPECT_EQ(wrong.popupTitle, Text("api_error_title"));
    // The popup has two lines: the text for the code with its parameter filled in, then the code
    // itself. One wrong password leaves 4 tries.
    EXPECT_EQ(wrong.popupBody,
              LocalizedString::Replace(Text("api_error_3003"), "remaining_tries", std::int64_t{4}) +
                  "\n" + LocalizedString::Replace(Text("api_error_code"), "error_code", 3003));
    EXPECT_NE(wrong.popupBody.find("4 more"), std::string::npos);
    ASSERT_TRUE(wrong.confirmed);
    EXPECT_EQ(wrong.error->error_code, 3003);

    const Outcome unreadable =
        Send(ApiType::IssueMigrationOneTimePassword,
             ApiRequestSchema::IssueMigrationOneTimePassword("garbage", 1, player));
    EXPECT_EQ(unreadable.error->error_code, 2001);
    // The one upload is the valid one from the start of the test; the refused "garbage" must not
    // have been stored.
    EXPECT_EQ(server.Server().Store().CountUploads(), 1);
}

TEST_F(ApiRequestTest, FaultsEndInTheirPopupsAndNeverInSuccess) {
    const std::string connection = Text("api_error_connection");
    const struct {
        const char* fault;
        bool networkError;
        std::string body;
        bool errorGiven;  // onConfirmFail got an error object (empty or not)
        // The code inside the error object. With errorGiven true and no code here, the callback is
        // expected to get an error whose error_code is empty.
        std::optional<int> code;
    } cases[] = {
        {"no-answer", true, connection, true, std::nullopt},
        {"drop-mid-body", true, connection, true, std::nullopt},
        // 9001 has no text of its own.
        {"error-500-json", false,
         LocalizedString::Replace(Text("api_error_default"), "error_code", 9001), true, 9001},
        // An empty body hands over an empty error too.
        {"error-500-empty", false, connection, true, std::nullopt},
        {"error-500-html", false, connection, true, std::nullopt},
        // A 200 without the id and password is no success.
        {"ok-empty", false, connection, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        UseFault(c.fault);
        const auto started = std::chrono::steady_clock::now();
        const Outcome outcome = Send(
            ApiType::IssueMigrationOneTimePassword,
            ApiRequestSchema::IssueMigrationOneTimePassword(TransferBlob::Build("{}"), 1, "u"));
        // The test settings give a request one second, so even the server that does not answer has
        // to end well inside five.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_FALSE(outcome.result);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.popupBody, c.body);
        EXPECT_TRUE(outcome.confirmed);
        EXPECT_EQ(outcome.error.has_value(), c.errorGiven);
        if (outcome.error) {
            EXPECT_EQ(outcome.error->error_code, c.code);
        }
    }
    // Checked once after the loop, so an upload stored during any of the faults would show here.
    EXPECT_EQ(server.Server().Store().CountUploads(), 0);
}

TEST_F(ApiRequestTest, ACallThatCannotBeBuiltActsAsNoNetwork) {
    // The timeout is a word where a number is needed, so building the request fails. Create still
    // returns a request and raises the loading layer, and the fault comes out through Send like a
    // lost connection.
    Settings::LoadFromText(GameSettingsWith(R"("api_request_timeout_seconds": "soon")"),
                           "broken settings");
    auto call = ApiRequest::Create(ApiType::IssueMigrationOneTimePassword);
    EXPECT_EQ(ui->loadingLayers, 1);
    auto send = call->Send();
    RunToEnd(send);
    EXPECT_TRUE(call->IsNetworkError());
    EXPECT_FALSE(call->StatusCode().has_value());
    // The error text names the setting, which is what tells this case from a real connection
    // fault.
    EXPECT_NE(call->Error().find("api_request_timeout_seconds"), std::string::npos);
    EXPECT_FALSE(call->DeserializeResponse<ApiResponseSchema::Error>().has_value());
    call.reset();
    // Settings are shared by the whole process, and the ApiErrorText test below has no fixture to
    // load them again.
    LoadTestSettings();
}

TEST(ApiErrorText, ParametersAndFallbacks) {
    ApiResponseSchema::Error error;
    EXPECT_EQ(ApiSender::ParseApiError(error), Text("api_error_connection"));
    EXPECT_EQ(ApiSender::ParseApiError(std::nullopt), Text("api_error_connection"));
    // Code 0 counts as no code at all, so it gets the connection text and not the default text
    // with a number in it.
    error.error_code = 0;
    EXPECT_EQ(ApiSender::ParseApiError(error), Text("api_error_connection"));
    error.error_code = 12;
    EXPECT_EQ(ApiSender::ParseApiError(error),
              LocalizedString::Replace(Text("api_error_default"), "error_code", 12));
    error.error_code = 3006;
    // A parameter without a usable value is passed over and does not disturb the ones after it.
    // Strings are escaped before they go in, so markup in a server's text is shown as plain
    // characters.
    error.parameter = {{"ignored", ApiResponseSchema::Error::Value{}},
                       {"upload_app_version", std::string("2.1.0")}};
    EXPECT_EQ(ApiSender::ParseApiError(error),
              LocalizedString::Replace(Text("api_error_3006"), "upload_app_version",
                                       engine::RichText::Escape("2.1.0")) +
                  "\n" + LocalizedString::Replace(Text("api_error_code"), "error_code", 3006));

    const auto parsed = ApiResponseSchema::Error::FromJson(
        R"({"error_code":3004,"parameter":{"minutes":15,"x":[1],"y":null}})");
    EXPECT_EQ(parsed.error_code, 3004);
    // Values of an unsupported kind keep their place in the list: the array under "x" becomes an
    // empty value at index 1 and is not dropped.
    ASSERT_EQ(parsed.parameter.size(), 3u);
    EXPECT_EQ(std::get<std::int64_t>(parsed.parameter[0].second), 15);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(parsed.parameter[1].second));
    EXPECT_THROW(ApiResponseSchema::Error::FromJson("<html>"), JsonError);
    EXPECT_THROW(ApiResponseSchema::Error::FromJson(R"({"error_code":"3004"})"), JsonError);
    // 4294967296 is 2 to the power of 32. Cut to 32 bits it would become 0 and read as a
    // connection fault, so it has to be refused.
    EXPECT_THROW(ApiResponseSchema::Error::FromJson(R"({"error_code":4294967296})"), JsonError);
}

}  // namespace
}  // namespace quorbit::Network::testing
