/*
 * Loads settings from text or a file and reads them back by dotted path. Each load replaces what
 * Settings::Instance() returns, so a test loads its own settings before reading.
 */
#include "core/Settings.h"

#include <gtest/gtest.h>

namespace quorbit {
namespace {

TEST(SettingsTest, ReadsTypedValuesByDottedPath) {
    Settings::LoadFromText(R"({"a":{"s":"x","i":7,"b":true,"d":0.5,"l":["p","q"],"n":[1,2]}})");
    const auto& s = Settings::Instance();
    EXPECT_EQ(s.GetString("a.s"), "x");
    EXPECT_EQ(s.GetInt("a.i"), 7);
    EXPECT_TRUE(s.GetBool("a.b"));
    EXPECT_DOUBLE_EQ(s.GetDouble("a.d"), 0.5);
    EXPECT_EQ(s.GetStringList("a.l"), (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(s.GetIntList("a.n"), (std::vector<std::int64_t>{1, 2}));
    // The default is used when the path is absent.
    EXPECT_EQ(s.GetInt("a.missing", 3), 3);
}

TEST(SettingsTest, ErrorsNameThePathAndTheSource) {
    Settings::LoadFromText(R"({"a":{"i":"seven"}})", "test.json");
    const auto& s = Settings::Instance();
    try {
        s.GetInt("a.i");
        // FAIL records the failure and returns instead of throwing, so the catch block below
        // cannot swallow it.
        FAIL();
    } catch (const std::exception& e) {
        {
            const std::string what = e.what();
            EXPECT_NE(what.find("test.json"), std::string::npos);
            EXPECT_NE(what.find("a.i"), std::string::npos);
        }
    }
    EXPECT_THROW(s.GetString("a.nothing"), std::exception);
    // A default does not cover a value of the wrong type: "seven" is present but is no integer, so
    // the call still throws.
    EXPECT_THROW(s.GetInt("a.i", 1), std::exception) << "a wrong type is never silently replaced";
}

TEST(SettingsTest, RejectsTextThatIsNotAnObject) {
    EXPECT_THROW(Settings::LoadFromText("[1,2]"), std::exception);
    // The first text is valid JSON with the wrong root, the second is cut off.
    EXPECT_THROW(Settings::LoadFromText("{"), std::exception);
}

TEST(SettingsTest, ShippedSettingsFileLoads) {
    Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
    EXPECT_FALSE(Settings::Instance().GetString("server.api_gateway_endpoint_url").empty());
}

}  // namespace
}  // namespace quorbit
