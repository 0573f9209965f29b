// The network tests read the game's settings with short time-outs, and the API error
// texts of the content.
#include <gtest/gtest.h>

#include <fstream>

#include "core/Settings.h"
#include "data/text/LocalizedString.h"
#include "support/NetworkTestSupport.h"
#include "support/TestServer.h"

namespace quorbit::Network::testing {

// The search text is eleven characters long, so the insert lands right behind the opening brace of
// the group. The added comma joins the extra keys to the file's own first member, so
// serverOverrides must be non-empty JSON members without a trailing comma.
std::string GameSettingsWith(const std::string& serverOverrides) {
    std::ifstream in(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto server = text.find("\"server\": {");
    text.insert(server + 11, serverOverrides + ",");
    return text;
}

// ShortTimeouts comes first in each call, so GameSettingsWith never gets an empty string; the
// joining comma is added only when there are further overrides.
void LoadTestSettings(const std::string& serverOverrides) {
    Settings::LoadFromText(GameSettingsWith(std::string(ShortTimeouts) +
                                            (serverOverrides.empty() ? "" : "," + serverOverrides)),
                           "test settings");
}

namespace {

class NetworkTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        server::testing::TestServer::LoadGameSettings();
        LoadTestSettings();
        std::ifstream in(std::string(QUORBIT_SOURCE_DIR) + "/content/text/api_errors.json");
        LocalizedString::SetLanguageProvider([] { return std::string("en"); });
        LocalizedString::Instance().Init(
            {{"api_errors.json", std::string((std::istreambuf_iterator<char>(in)), {})}});
    }
};

// The initializer registers the environment before main starts, and SetUp then runs once ahead of
// the first test. GoogleTest owns the object and deletes it, so nothing here may.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new NetworkTestEnvironment);

}  // namespace
}  // namespace quorbit::Network::testing
