/*
 * Checks how VnLog cuts long texts into log entries and how it names the calling place. The
 * fixture subscribes to the engine log and gathers each message in lines, which the tests compare
 * by size or content. The tests exist only in development builds.
 */
#include "app/VnLog.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"

namespace quorbit {
namespace {

#if QUORBIT_DEVELOPMENT_BUILD

class VnLogTest : public ::testing::Test {
protected:
    VnLogTest() {
        engine::Log::SetEchoToStderr(false);
        _sub = engine::Log::Subscribe(
            [this](const engine::LogEntry& e) { lines.push_back(e.message); });
    }
    ~VnLogTest() override {
        engine::Log::Unsubscribe(_sub);
        engine::Log::SetEchoToStderr(true);
    }
    std::vector<std::string> lines;

private:
    engine::Log::SubscriptionId _sub = 0;
};

TEST_F(VnLogTest, LongTextsAreWrittenInPiecesOfTenThousandCharacters) {
    struct Case {
        std::size_t length;
        std::vector<std::size_t> pieces;
    };
    // A piece shorter than 10000 ends the text, even an empty one: 20000 leaves a remainder of 0
    // and still writes a third entry, and an empty text writes one.
    for (const Case& c : {Case{25000, {10000, 10000, 5000}}, Case{20000, {10000, 10000, 0}},
                          Case{0, {0}}, Case{9999, {9999}}}) {
        lines.clear();
        VnLog::Log(std::string(c.length, 'a'));
        std::vector<std::size_t> sizes;
        for (const auto& l : lines)
            sizes.push_back(l.size());
        EXPECT_EQ(sizes, c.pieces) << c.length;
    }
}

// The limit counts characters, not bytes: 10001 characters of three bytes split into 10000 (30000
// bytes) and one (3 bytes).
TEST_F(VnLogTest, APieceNeverCutsACharacterInTwo) {
    std::string text;
    for (int i = 0; i < 10001; ++i)
        text += "\xE3\x81\x82";  // one Japanese character, three bytes
    VnLog::Log(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 30000u);
    EXPECT_EQ(lines[1], "\xE3\x81\x82");
}

TEST_F(VnLogTest, PrintLineNamesTheCallersFileFunctionAndLine) {
    // The expected number is that of the very next line, so nothing may be put between this line
    // and the call.
    const int line = __LINE__ + 1;
    VnLog::PrintLine("here ");
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(lines[0].rfind("here File[VnLogTest.cpp] ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" Line: " + std::to_string(line)), std::string::npos) << lines[0];
    // Error adds no entry, so the count stays at one.
    VnLog::Error("nothing");
    EXPECT_EQ(lines.size(), 1u);
}

#endif

}  // namespace
}  // namespace quorbit
