/*
 * Feeds argument lists to CommandLine::Parse and checks both places its results land: the returned
 * object and the global LaunchOptions.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include "core/LaunchOptions.h"

namespace quorbit {
namespace {

// Parse expects the layout of main's argv, so a program name goes in front of the options under
// test.
CommandLine ParseArgs(std::vector<const char*> args) {
    args.insert(args.begin(), "quorbit");
    return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, ParsesEveryOption) {
    // The script must be a file that exists, since a path to nowhere is an error in the test
    // below; hence one from the source tree.
    const std::string script = std::string(QUORBIT_SOURCE_DIR) + "/tests/e2e/title.script";
    const auto cl = ParseArgs({"--data-dir", "/tmp/q", "--headless", "--frames", "120", "--seed", "42",
                               "--lang", "en", "--server", "http://127.0.0.1:9/", "--screenshot",
                               "out.png", "--window", "405x720", "--script", script.c_str()});
    ASSERT_EQ(cl.outcome, CommandLine::Outcome::Run) << cl.message;
    EXPECT_TRUE(cl.app.headless);
    EXPECT_EQ(cl.app.frames, 120);
    EXPECT_EQ(cl.app.windowWidth, 405);
    EXPECT_EQ(cl.app.windowHeight, 720);
    EXPECT_EQ(cl.app.screenshotPath, "out.png");
    const auto& launch = LaunchOptions::Current();
    EXPECT_EQ(launch.seed, 42u);
    EXPECT_EQ(launch.language, "en");
    EXPECT_EQ(launch.serverUrl, "http://127.0.0.1:9/");
    EXPECT_TRUE(launch.scripted);
}

TEST(CommandLineTest, BadInputIsAnErrorWithTheUsage) {
    // Each entry breaks one rule: an unknown option, a zero or non-numeric frame count, an
    // unsupported language, a window without a height or with zero width, a missing script, a
    // negative seed.
    const std::vector<std::vector<const char*>> bad{
        {"--unknown"}, {"--frames", "0"}, {"--frames", "ten"}, {"--lang", "fr"},
        {"--window", "540"}, {"--window", "0x960"}, {"--script", "/no/such/file"}, {"--seed", "-1"},
    };
    for (const auto& args : bad) {
        const auto cl = ParseArgs(args);
        EXPECT_EQ(cl.outcome, CommandLine::Outcome::Error) << args[0];
        EXPECT_NE(cl.message.find("Usage:"), std::string::npos) << args[0];
    }
    EXPECT_EQ(ParseArgs({"--help"}).outcome, CommandLine::Outcome::ShowHelp);
}

}  // namespace
}  // namespace quorbit
