// The game calendar (UTC+9), the game clock and the daily reset.
#include <gtest/gtest.h>

#include "data/text/LocalizedString.h"
#include "player/DailyResetScope.h"
#include "player/DateUtil.h"
#include "player/ServerTime.h"
#include "support/PlayerTestSupport.h"

namespace quorbit::test {
namespace {

using DT = DateUtil::DateTime;

// The check compares calendar dates at UTC+9, where 15:00 UTC is midnight, and needs the second
// time to be the later one. Elapsed time alone decides nothing: one second can cross a day, while
// 86399 seconds may not.
TEST(DateUtilTest, TheGameDayTurnsAtFifteenHundredUtc) {
    // kGameMidnight is 2023-11-14 15:00:00 UTC.
    EXPECT_TRUE(DateUtil::IsDayProceededWithFixedTimeZone(kGameMidnight - 1, kGameMidnight))
        << "14:59:59 and 15:00:00 UTC fall on two game days";
    EXPECT_FALSE(DateUtil::IsDayProceededWithFixedTimeZone(kGameMidnight, kGameMidnight + 86399))
        << "15:00:00 and the next day's 14:59:59 UTC fall on one";
    EXPECT_TRUE(DateUtil::IsDayProceededWithFixedTimeZone(kGameMidnight, kGameMidnight + 86400));
    EXPECT_FALSE(DateUtil::IsDayProceededWithFixedTimeZone(kGameMidnight, kGameMidnight))
        << "equal times";
    EXPECT_FALSE(DateUtil::IsDayProceededWithFixedTimeZone(kGameMidnight, kGameMidnight - 1))
        << "a clock that went back never resets, even across a date";
    // The start is 01:00 game time and the end 23:59:59 on the same date.
    EXPECT_FALSE(DateUtil::IsDayProceededWithFixedTimeZone(kGameMidnight + 3600,
                                                           kGameMidnight + 3600 + 23 * 3600 - 1))
        << "23 hours apart on one game date";
}

TEST(DateUtilTest, GameDateTimesReadAsTheWallClockOfUtcPlusNine) {
    const DT midnight = DateUtil::DateFromUnixTimeWithFixedTimeZone(kGameMidnight);
    EXPECT_EQ(midnight.year, 2023);
    EXPECT_EQ(midnight.month, 11);
    EXPECT_EQ(midnight.day, 15);
    EXPECT_EQ(midnight.hour, 0);
    const DT before = DateUtil::DateFromUnixTimeWithFixedTimeZone(kGameMidnight - 1);
    EXPECT_EQ(before.day, 14);
    EXPECT_EQ(before.hour, 23);
    EXPECT_EQ(before.minute, 59);
    EXPECT_EQ(before.second, 59);
    // Adding nine hours gives -1, one second before the epoch. The day has to be found by rounding
    // down; division that truncates towards zero would give day 0, which is 1970-01-01.
    const DT epoch = DateUtil::DateFromUnixTimeWithFixedTimeZone(-9 * 3600 - 1);
    EXPECT_EQ(epoch.year, 1969);
    EXPECT_EQ(epoch.month, 12);
    EXPECT_EQ(epoch.day, 31);
    EXPECT_EQ(epoch.hour, 23);
    // Taking nine hours off makes the instant midnight of 29 February in game time. The year 2000
    // is a leap year because it divides by 400.
    const DT leap = DateUtil::DateFromUnixTimeWithFixedTimeZone(951782400 - 9 * 3600);
    EXPECT_EQ(leap.month, 2);
    EXPECT_EQ(leap.day, 29) << "2000-02-29";
}

TEST(DateUtilTest, RemainingSecondsOfTheDay) {
    // At midnight a full day remains, not zero, so the result runs from 1 to 86400.
    EXPECT_EQ(
        DateUtil::RemainingSecToNextDay(DateUtil::DateFromUnixTimeWithFixedTimeZone(kGameMidnight)),
        86400);
    EXPECT_EQ(DateUtil::RemainingSecToNextDay(
                  DateUtil::DateFromUnixTimeWithFixedTimeZone(kGameMidnight - 1)),
              1);
}

TEST(DateUtilTest, TimeToStringPadsAndNeverWrapsHours) {
    EXPECT_EQ(DateUtil::TimeToString(0), "00:00:00");
    EXPECT_EQ(DateUtil::TimeToString(3661), "01:01:01");
    // 360000 seconds are 100 hours. The hours are padded to two digits but may grow wider, and
    // they do not roll over into days.
    EXPECT_EQ(DateUtil::TimeToString(360000), "100:00:00");
}

TEST(DateUtilTest, UnixTimeFromDate) {
    EXPECT_EQ(DateUtil::UnixTimeFromDate({1970, 1, 1, 0, 0, 0, DT::Kind::Utc}), 0);
    EXPECT_EQ(DateUtil::UnixTimeFromDate({2023, 11, 14, 15, 0, 0, DT::Kind::Utc}), kGameMidnight);
    for (const std::int64_t t : {std::int64_t{0}, kGameMidnight, std::int64_t{4102444800}}) {
        // The division drops the time of day, so kGameMidnight, at 15:00 UTC, is expected back as
        // 00:00 UTC of the same date. The other two times already lie on a day boundary.
        const std::int64_t days = t / 86400;
        DT utc = DateUtil::CivilFromDays(days);
        utc.kind = DT::Kind::Utc;
        EXPECT_EQ(DateUtil::UnixTimeFromDate(utc), days * 86400);
    }
}

class DurationTextTest : public PlayerTest {};

TEST_F(DurationTextTest, TheLargestUnitReachedButNeverFinerThanAsked) {
    using P = DateUtil::TimePrecision;
    const auto& t = LocalizedString::Instance();
    struct Case {
        std::int64_t seconds;
        P precision;
        std::string number;
        const char* unit;
    };
    // The unit is the coarser of the largest one reached and the one asked for, and the number is
    // cut to whole units. So 59 seconds asked in minutes give 0 minutes, while 3600 asked in
    // minutes give 1 hour. Negative durations count as 0, and a precision outside the enum is
    // treated as days.
    const Case cases[] = {
        {59, P::Seconds, "59", "co_second"}, {59, P::Minutes, "0", "co_minute"},
        {3600, P::Minutes, "1", "co_hour"},  {86399, P::Hours, "23", "co_hour"},
        {86400, P::Seconds, "1", "co_day"},  {-5, P::Seconds, "0", "co_second"},
        {59, P::Days, "0", "co_day"},        {59, static_cast<P>(9), "0", "co_day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds));
        // The unit word comes from the string table, so the expectation does not depend on its
        // wording.
        EXPECT_EQ(DateUtil::ConvertToStringWithPrecision(c.seconds, c.precision),
                  c.number + t.Get(c.unit));
    }
}

class GameClockTest : public PlayerTest {};

TEST_F(GameClockTest, TheClockBeforeLoginNamesItsCaller) {
    EXPECT_FALSE(ServerTime::Instance().HasFetchedServerTime());
    try {
        ServerTime::Instance().ServerUnixTime();
        FAIL();
    } catch (const engine::InvalidOperationException& e) {
        const std::string what = e.what();
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(what.rfind("Server time has not been fetched yet.", 0), 0u) << what;
        // TestBody is the function googletest generates around this test, and so the caller the
        // message has to name.
        EXPECT_NE(what.find("TestBody"), std::string::npos) << what;
    }
}

TEST_F(GameClockTest, ServerTimeAddsWholeSecondsOfRealTime) {
    // 3.7 s of real time after the login add 3 or 4 seconds, by where the truncations of
    // the two clock readings fall.
    struct Case {
        double beforeLogin;
        std::int64_t expected;
    };
    // From 1000.0 to 1003.7 the whole seconds go from 1000 to 1003, adding 3. From 1000.4 to
    // 1004.1 they go from 1000 to 1004, adding 4.
    for (const Case c : {Case{0.0, 5003}, Case{0.4, 5004}}) {
        // A fresh clock for each case keeps the first case's 3.7 seconds from shifting the
        // fraction of the second.
        clock = std::make_shared<engine::ManualClock>(1000.0, kGameMidnight);
        engine::Clock::Install(clock);
        Advance(c.beforeLogin);
        Login(5000);
        Advance(3.7);
        EXPECT_EQ(ServerTime::Instance().ServerUnixTime(), c.expected) << c.beforeLogin;
    }
}

class DailyResetTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        LoadMasterData([](OverlayMasterDataSource& source) {
            // Two missions count the same event, type 9, which is DrawGacha. Mission 1 reads the
            // daily progress and mission 1001 the total, so one draw shows whether a reset touched
            // only the daily side.
            source.Replace("master/Mission.json", R"([
                {"id": 1, "group": 1, "display_order": 1, "required_achieved_mission_id_list_for_display": [],
                 "mission_type": 9, "target_id": 0, "target_progress": 5,
                 "reward_type": 1, "reward_id": 0, "reward_count": 10},
                {"id": 1001, "group": 2, "display_order": 1, "required_achieved_mission_id_list_for_display": [],
                 "mission_type": 9, "target_id": 0, "target_progress": 50,
                 "reward_type": 1, "reward_id": 0, "reward_count": 10}])");
        });
        // Drops the player object, so that the next one is built against the replaced mission
        // table.
        UserData::ResetForTesting();
    }
    // A player with yesterday's counters everywhere, the last reset on that day.
    void WriteYesterday(bool tutorialDone) {
        // One hour before the turn is 23:00 game time on the old day, so the next reset is due at
        // kGameMidnight exactly.
        WriteSave(std::string(R"({"day_proceeded_at":)") + std::to_string(kGameMidnight - 3600) +
                  R"(,"has_finished_initial_tutorial":)" + (tutorialDone ? "true" : "false") +
                  R"(,"mission_data":{"daily_progress":{"9":{"0":4}},"total_progress":{"9":{"0":4}},
                     "received_daily_mission_id_list":[1],"received_total_mission_id_list":[1001]},
                  "pet_data":{"pet_map":{"0":{"pet_id":0,"redrawn_exploration_reward_count_today":2,
                     "redrawn_default_challenge_parameter_count_today":3}}},
                  "gacha_data":{"drawn_count_with_video_today_list":{"1":2},"drawn_count_for_free":{"1":1},"point":7},
                  "challenge_data":{"stamina_data":{"recovered_count_by_video_today":3,"origin_time":12345}}})");
    }
};

TEST_F(DailyResetTest, ANewGameDayClearsEveryDailyCounterAndNothingElse) {
    WriteYesterday(true);
    Login(kGameMidnight);
    UserData& user = UserData::Instance();
    user.ProceedDateIfNeeded(kGameMidnight - 1);
    EXPECT_EQ(user.MissionData().GetDailyMissionProgress(MissionType::DrawGacha, 0), 4)
        << "14:59:59 UTC is still the old day";
    EXPECT_TRUE(ui.toasts.empty());
    user.ProceedDateIfNeeded(kGameMidnight);
    EXPECT_TRUE(user.MissionData().DailyProgress().empty());
    EXPECT_TRUE(user.MissionData().ReceivedDailyMissionIdList().empty());
    EXPECT_EQ(user.MissionData().GetTotalMissionProgress(MissionType::DrawGacha, 0), 4);
    EXPECT_EQ(user.MissionData().ReceivedTotalMissionIdList(), (std::vector<std::int32_t>{1001}));
    const auto& pet = user.PetData().Pets().At(0);
    EXPECT_EQ(pet.RedrawnExplorationRewardCountToday(), 0);
    EXPECT_EQ(pet.RedrawnDefaultChallengeParameterCountToday(), 0);
    EXPECT_TRUE(user.GachaData().DrawnCountWithVideoTodayList().empty());
    // Free draws are counted over the player's whole life, so this count survives although its
    // neighbour, the video count, is cleared.
    EXPECT_EQ(user.GachaData().DrawnCountForFree().At(1), 1);
    EXPECT_EQ(user.GachaData().Point(), 7);
    EXPECT_EQ(user.ChallengeData().StaminaData().RecoveredCountByVideoToday(), 0);
    EXPECT_EQ(user.ChallengeData().StaminaData().OriginTime(), 12345) << "the stamina itself stays";
    EXPECT_EQ(user.DayProceededAt(), kGameMidnight);
    EXPECT_EQ(ui.toasts,
              (std::vector<std::string>{LocalizedString::Instance().Get("mi_daily_reset")}));
    // The reset changes only the state in memory. Until something else saves, the file keeps the
    // old day, and a restart would run the reset again.
    EXPECT_EQ(SavedText().find("\"day_proceeded_at\":" + std::to_string(kGameMidnight)),
              std::string::npos)
        << "the reset does not save";
}

TEST_F(DailyResetTest, ANewPlayerResetsOnceWithoutAToastBeforeTheTutorialEnds) {
    Login(kGameMidnight);
    UserData& user = UserData::Instance();
    user.ProceedDateIfNeeded(kGameMidnight + 10);
    // The time passed in is stored as it is, not rounded down to the start of the day.
    EXPECT_EQ(user.DayProceededAt(), kGameMidnight + 10);
    EXPECT_TRUE(ui.toasts.empty());
}

TEST_F(DailyResetTest, TheResetBeforeLoginThrowsAndChangesNothing) {
    WriteYesterday(true);
    UserData& user = UserData::Instance();
    // The time is given as an argument, yet the reset still needs the server time from a login. It
    // must throw before it clears anything, or the counters would be lost without the new day
    // being recorded.
    EXPECT_THROW(user.ProceedDateIfNeeded(kGameMidnight), engine::InvalidOperationException);
    EXPECT_EQ(user.MissionData().GetDailyMissionProgress(MissionType::DrawGacha, 0), 4);
}

TEST_F(DailyResetTest, ReadsStayPureAndProgressResetsFirst) {
    WriteYesterday(true);
    Login(kGameMidnight);
    UserData& user = UserData::Instance();
    EXPECT_EQ(user.MissionData().GetProgressByMissionId(1), 4) << "a read does not reset";
    // Progress moves to the new day before it adds, so the daily count goes from 4 to 0 to 1 while
    // the total goes from 4 to 5.
    user.MissionData().AddProgress(MissionType::DrawGacha, 1, 0, false);
    EXPECT_EQ(user.MissionData().GetProgressByMissionId(1), 1) << "reset, then counted";
    EXPECT_EQ(user.MissionData().GetProgressByMissionId(1001), 5);
}

// A video draw just after midnight raises today's count and then counts its mission:
// the mission's own reset must not wipe the draw.
TEST_F(DailyResetTest, AVideoDrawAfterMidnightKeepsItsOwnCount) {
    WriteYesterday(true);
    Login(kGameMidnight);
    UserData& user = UserData::Instance();
    {
        // The scope makes everything inside it one operation. The draw clears yesterday's 2 and
        // counts 1; the mission step, five seconds later, must not clear that 1 again.
        const DailyResetScope operation;
        user.GachaData().AddDrawnCountWithVideo(1);
        Advance(5);
        user.MissionData().AddProgress(MissionType::DrawGacha, 1, 0, true);
    }
    EXPECT_EQ(user.GachaData().DrawnCountWithVideoToday(1), 1)
        << "yesterday's 2 are gone, today's 1 stays";
    EXPECT_EQ(user.MissionData().GetDailyMissionProgress(MissionType::DrawGacha, 0), 1);

    // The second half repeats the draw without a scope. There is no new Login, since the server
    // time is held outside the player object and stays valid.
    UserData::ResetForTesting();
    WriteYesterday(true);
    UserData& again = UserData::Instance();
    again.GachaData().AddDrawnCountWithVideo(1);
    again.MissionData().AddProgress(MissionType::DrawGacha, 1, 0, true);
    EXPECT_EQ(again.GachaData().DrawnCountWithVideoToday(1), 1)
        << "the draw itself decided the day, so the mission step does not reset again";
}

TEST_F(DailyResetTest, VideoStaminaRecoveriesCountOnTheNewDay) {
    WriteYesterday(true);
    Login(kGameMidnight);
    auto& stamina = UserData::Instance().ChallengeData().StaminaData();
    // Reading the limit does not start the new day, so the old count of three still reads as
    // reached.
    EXPECT_TRUE(stamina.IsLimitRecoverableCountByVideoPerDay())
        << "yesterday's three, before the reset";
    // The first increment resets the count before adding, so it goes from 3 to 0 to 1. Two more
    // reach the daily limit of three, and the fourth is refused.
    stamina.IncrementRecoveredCountByVideoToday();
    stamina.IncrementRecoveredCountByVideoToday();
    stamina.IncrementRecoveredCountByVideoToday();
    EXPECT_EQ(stamina.RecoveredCountByVideoToday(), 3);
    EXPECT_THROW(stamina.IncrementRecoveredCountByVideoToday(), engine::InvalidOperationException);
    EXPECT_EQ(stamina.RecoveredCountByVideoToday(), 3) << "a refused recovery changes nothing";
}

}  // namespace
}  // namespace quorbit::test
