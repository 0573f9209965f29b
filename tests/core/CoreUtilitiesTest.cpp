/*
 * Checks small helpers for text, input, directions, constants and time. The time tests install a
 * manual clock and advance it by hand, so the expected seconds are exact and no test waits. Clock,
 * screen DPI and server time are shared by the whole process, so the tests that change them set
 * them back or clear them at the end.
 */
#include <gtest/gtest.h>

#include "core/Constant.h"
#include "core/Direction.h"
#include "core/InputUtil.h"
#include "core/PlayingTimeRecorder.h"
#include "core/StringUtil.h"
#include "engine/core/Clock.h"
#include "engine/core/Screen.h"
#include "player/ServerTime.h"

namespace quorbit {
namespace {

TEST(StringUtilTest, TruncateCountsUtf16UnitsAndNeverSplitsASurrogatePair) {
    struct Case {
        const char* in;
        std::size_t max;
        const char* out;
    };
    // The emoji cases are split into two literals because a hex escape takes in as many hex digits
    // as follow, and the letter e is one. With three letters before it, the emoji ends exactly at
    // unit five and is kept.
    const Case cases[] = {
        {"abcdefg", 5, "abcde"},
        {"abc", 5, "abc"},
        {"", 3, ""},
        {"あいうえおかき", 5, "あいうえお"},
        // U+1F600 takes two units: it does not fit after four letters in five units.
        {"abcd\xF0\x9F\x98\x80"
         "e",
         5, "abcd"},
        {"abc\xF0\x9F\x98\x80"
         "e",
         5, "abc\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::Truncate(c.in, c.max), c.out) << c.in;
    EXPECT_EQ(StringUtil::AddColorTag("5", "#FF0000"), "<color=#FF0000>5</color>");
    EXPECT_EQ(StringUtil::AddNewLineIfNotEmpty(""), "");
    EXPECT_EQ(StringUtil::AddNewLineIfNotEmpty("a"), "a\n");
}

TEST(InputUtilTest, AcceptsLettersDigitsAndSpacesOnly) {
    struct Case {
        char16_t c;
        bool accepted;
    };
    // The check sees one UTF-16 unit at a time, so a character outside the basic plane arrives as
    // two surrogates, and both are refused. The full-width digit and the combining accent are
    // refused too, although kana and kanji pass.
    const Case cases[] = {{u'a', true},    {u'Z', true},   {u'7', true},    {u' ', true},
                          {u'あ', true},   {u'漢', true},  {u'ー', true},   {u'-', false},
                          {u'!', false},   {u'７', false}, {0x0301, false}, {0xD83D, false},
                          {0xDE00, false}, {u'_', false}};
    for (const auto& c : cases) {
        EXPECT_EQ(InputUtil::ValidateUserInput(c.c), c.accepted) << static_cast<int>(c.c);
    }
}

// Length is counted in UTF-16 units, not bytes: the twelve kana pass although they take 36 bytes
// in UTF-8. A user id may begin with a zero but may not contain a letter.
TEST(InputUtilTest, UserNamesAreOneToTwelveUnitsAndNotBlank) {
    EXPECT_TRUE(InputUtil::IsValidUserName("abcdefghijkl"));
    EXPECT_FALSE(InputUtil::IsValidUserName("abcdefghijklm"));
    EXPECT_FALSE(InputUtil::IsValidUserName("   "));
    EXPECT_FALSE(InputUtil::IsValidUserName(""));
    EXPECT_FALSE(InputUtil::IsValidUserName(std::nullopt));
    EXPECT_TRUE(InputUtil::IsValidUserName("あいうえおかきくけこさし"));
    EXPECT_TRUE(InputUtil::IsValidUserId("0123"));
    EXPECT_FALSE(InputUtil::IsValidUserId("12a"));
}

TEST(DirectionTest, OppositesAndAxes) {
    EXPECT_EQ(DirectionUtil::GetOppositeDirection(Direction::Left), Direction::Right);
    EXPECT_EQ(DirectionUtil::GetOppositeDirection(Direction::Up), Direction::Down);
    // The cast makes a value outside the enumerators, which has to throw rather than yield some
    // direction.
    EXPECT_THROW(DirectionUtil::GetOppositeDirection(static_cast<Direction>(9)), std::exception);
    EXPECT_FALSE(DirectionUtil::IsVertical(Direction::Left));
    EXPECT_TRUE(DirectionUtil::IsVertical(Direction::Down));
}

TEST(ConstantTest, ListsAndScreenMeasures) {
    EXPECT_EQ(Constant::Gacha::RewardRarityList(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_FALSE(Constant::Gacha::CountOfFree().contains(3));
    EXPECT_EQ(Constant::Item::TicketAddableLimitDic().size(), 4u);
    EXPECT_FALSE(Constant::Item::TicketAddableLimitDic().contains(50001));
    // Zero stands for an unknown DPI. The two measures must stay reciprocal at each DPI, so their
    // product is compared with 1 within a small float error.
    for (float dpi : {0.0f, 96.0f, 160.0f, 441.5f}) {
        engine::Screen::SetDpi(dpi);
        EXPECT_GT(Constant::DPI(), 0) << "an unknown DPI falls back to a positive default";
        EXPECT_NEAR(Constant::CentimeterPerPixel() * Constant::PixelPerCentimeter(), 1.0f, 1e-6);
    }
    engine::Screen::SetDpi(0);
}

// Play starts at 100, the pause at 110, the restart falls at 115, the pause ends at 135 and the
// reading is taken at 142. The answer is 142 - 135 = 7. Counting from the restart alone would give
// 27, and subtracting the full 25-second pause from that would give 2.
TEST(PlayingTimeRecorderTest, ASaveDuringAPauseDoesNotLoseTheTimeAfterIt) {
    auto clock = std::make_shared<engine::ManualClock>(100.0);
    // The clock is installed before the recorder is built, since the recorder counts from its
    // construction.
    engine::Clock::Install(clock);
    PlayingTimeRecorder recorder;
    clock->Advance(10);
    EXPECT_FLOAT_EQ(recorder.ElapsedSec(), 10);
    recorder.OnApplicationPause(true);
    clock->Advance(5);
    recorder.Restart();  // a save while paused
    clock->Advance(20);  // still paused
    recorder.OnApplicationPause(false);
    clock->Advance(7);
    EXPECT_FLOAT_EQ(recorder.ElapsedSec(), 7) << "only the play after the pause counts";
    engine::Clock::Install(nullptr);
}

// Of the 105 seconds that pass, 100 are paused, which leaves 3 + 2 = 5. Restart then sets the
// count back to zero.
TEST(PlayingTimeRecorderTest, PausesAreSubtracted) {
    auto clock = std::make_shared<engine::ManualClock>(0.0);
    engine::Clock::Install(clock);
    PlayingTimeRecorder recorder;
    clock->Advance(3);
    recorder.OnApplicationPause(true);
    clock->Advance(100);
    recorder.OnApplicationPause(false);
    clock->Advance(2);
    EXPECT_FLOAT_EQ(recorder.ElapsedSec(), 5);
    recorder.Restart();
    EXPECT_FLOAT_EQ(recorder.ElapsedSec(), 0);
    engine::Clock::Install(nullptr);
}

// Whole seconds of the clock are compared, not the exact time passed. The mark is 10.7 cut to 10,
// so 11.2 counts as one second although half a second went by, and 111.2 gives 111 - 10 = 101.
TEST(ServerTimeTest, CountsWholeRealSecondsFromTheFetchedTime) {
    auto clock = std::make_shared<engine::ManualClock>(10.7);
    engine::Clock::Install(clock);
    auto& time = ServerTime::Instance();
    // The instance is shared, so a time set earlier is dropped to reach the state in which reading
    // throws.
    time.Clear();
    try {
        (void)time.ServerUnixTime();
        FAIL();
    } catch (const std::exception& e) {
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the text and lets more follow.
        EXPECT_EQ(std::string(e.what()).rfind("Server time has not been fetched yet.", 0), 0u);
    }
    time.SetServerTime(2'000'000'000);
    EXPECT_EQ(time.ServerUnixTime(), 2'000'000'000);
    clock->Advance(0.5);  // 11.2: one whole second later than the mark of 10
    EXPECT_EQ(time.ServerUnixTime(), 2'000'000'001);
    clock->Advance(100);
    EXPECT_EQ(time.ServerUnixTime(), 2'000'000'101);
    time.Clear();
    engine::Clock::Install(nullptr);
}

}  // namespace
}  // namespace quorbit
