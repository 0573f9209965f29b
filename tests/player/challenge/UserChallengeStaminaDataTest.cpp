// The challenge stamina: recovery from the origin time, spending, recovery at once above
// the limit, the limit raised by item 50006, the daily video count, the stamina-full
// notification kept in step, and times beyond January 2038.
#include <gtest/gtest.h>

#include <limits>

#include "data/json/JsonConvert.h"
#include "player/UserData.h"
#include "player/challenge/UserChallengeStaminaData.h"
#include "support/PetTestSupport.h"

namespace quorbit::test {
namespace {

// The tests hold only with an interval of 600 s. They mix this name with literals such as 599, 590
// and 400, so a change of interval means changing those as well.
constexpr std::int64_t Interval = UserChallengeStaminaData::RecoverIntervalSec;

class StaminaTest : public PetTest {
protected:
    void SetUp() override {
        // The base set-up runs before the login, and the playing user is made last, so that each
        // test body starts with a player whose record it can replace.
        PetTest::SetUp();
        Login();
        PlayingUser();
    }
    // Gives the record inside the singleton by reference: assigning to it replaces the player's
    // stamina, and a later Consume works on that same record.
    UserChallengeStaminaData& Stamina() {
        return UserData::Instance().ChallengeData().StaminaData();
    }
    // A record whose stamina at time now is exactly points (below the limit), plus the
    // given seconds toward the next point.
    UserChallengeStaminaData WithStamina(std::int64_t now, std::int32_t points,
                                         std::int64_t partialSec = 0) {
        // Only the origin is written. For 60 points and 200 s it is now - 36'200, which divides
        // back into 60 whole intervals and 200 s over. partialSec must stay below Interval, or it
        // would count as a further point.
        return JsonConvert::Deserialize<UserChallengeStaminaData>(
            R"({"origin_time":)" + std::to_string(now - points * Interval - partialSec) + "}");
    }
};

TEST_F(StaminaTest, RecoversOnePointPerIntervalFromTheOrigin) {
    struct Case {
        std::int64_t elapsed;
        std::int32_t stamina;
        std::optional<std::int32_t> nextSec;
    };
    // Whole intervals since the origin are the points and the rest counts toward the next: 22'210
    // s is 37 x 600 + 10, so 590 s remain. At 100 points there is no next one, hence nullopt
    // instead of 0.
    const Case cases[] = {
        {599, 0, 1},
        {600 * 37 + 10, 37, 590},
        {-5000, 0, 600},  // a clock moved back counts no time
        {600 * 100, 100, std::nullopt},
        {600 * 1000, 100, std::nullopt},
    };
    for (const auto& c : cases) {
        auto& stamina = Stamina();
        // A fresh record for each case. The origin is 1000 and not 0, so a result taken from the
        // clock alone, without subtracting the origin, would fail.
        stamina = JsonConvert::Deserialize<UserChallengeStaminaData>(R"({"origin_time":1000})");
        const std::int64_t t = 1000 + c.elapsed;
        EXPECT_EQ(stamina.CurrentStamina(t), c.stamina) << c.elapsed;
        EXPECT_EQ(stamina.RequiredSecForNext(t), c.nextSec) << c.elapsed;
        // Full means 100 here because this player holds no item that raises the limit.
        EXPECT_EQ(stamina.IsFullyAutoRecovered(t), c.stamina == 100) << c.elapsed;
        EXPECT_EQ(stamina.HasEnoughStamina(t, 25), c.stamina >= 25) << c.elapsed;
    }
}

TEST_F(StaminaTest, ANewPlayerStartsFull) {
    // A new record has origin 0, so far more than 100 intervals have passed by this time, and a
    // full record has no time left to report.
    EXPECT_EQ(Stamina().CurrentStamina(kGameMidnight), 100);
    EXPECT_EQ(Stamina().RequiredSecForAutoRecoveredFully(kGameMidnight), std::nullopt);
}

TEST_F(StaminaTest, ConsumingBelowTheLimitKeepsTheProgressTowardTheNextPoint) {
    const std::int64_t now = kGameMidnight;
    Stamina() = WithStamina(now, 60, 200);
    // Read before spending, because Consume moves it: 25 points are paid by shifting the origin
    // 15'000 s forward, which leaves the 200 s of progress as they were.
    const std::int64_t origin = Stamina().OriginTime();
    Stamina().Consume(now, 25);
    EXPECT_EQ(Stamina().OriginTime(), origin + 25 * Interval);
    EXPECT_EQ(Stamina().CurrentStamina(now), 35);
    EXPECT_EQ(Stamina().RequiredSecForNext(now), 400);
    ASSERT_EQ(notifications.registered.size(), 1u);
    // The registered value is a delay in seconds, not a point in time: 65 points are missing and
    // 200 s are already served, so 38'800.
    EXPECT_EQ(notifications.registered.back(), 65 * Interval - 200);
    EXPECT_EQ(Stamina().RequiredSecForAutoRecoveredFully(now), 65 * Interval - 200);
}

TEST_F(StaminaTest, ConsumingFromFullRestartsTheOriginFromTheClock) {
    const std::int64_t now = kGameMidnight;
    Stamina().Consume(now, 25);  // origin 0: full since long ago
    // Shifting an origin of 0 by 25 intervals would leave the stamina full. It is set to 75
    // intervals before now instead, so the next point takes a whole interval.
    EXPECT_EQ(Stamina().OriginTime(), now - 75 * Interval);
    EXPECT_EQ(Stamina().CurrentStamina(now), 75);
    EXPECT_EQ(Stamina().RequiredSecForNext(now), 600);
}

TEST_F(StaminaTest, NotEnoughStaminaThrowsAndChangesNothing) {
    const std::int64_t now = kGameMidnight;
    Stamina() = WithStamina(now, 24);
    // A copy, not a reference, so that it still holds the old state when it is compared after the
    // failed call.
    const UserChallengeStaminaData before = Stamina();
    try {
        Stamina().Consume(now, 25);
        FAIL() << "no exception";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Not enough stamina.");
    }
    EXPECT_EQ(Stamina(), before);
    EXPECT_TRUE(notifications.registered.empty());
}

TEST_F(StaminaTest, RecoveringAboveTheLimitKeepsAnOverLimitValueUntilSpent) {
    const std::int64_t now = kGameMidnight;
    Stamina() = WithStamina(now, 90);
    // 90 + 25 = 115 is above the limit of 100, so the value is stored outright instead of being
    // derived from the origin. Nothing is left to wait for: the notification is cancelled and no
    // new one registered.
    Stamina().RecoverImmediately(now, 25);
    EXPECT_EQ(Stamina().StaminaWhenOverLimit(), 115);
    EXPECT_EQ(Stamina().CurrentStamina(now + 10 * Interval), 115) << "time adds nothing";
    EXPECT_EQ(notifications.cancelled, 1);
    EXPECT_TRUE(notifications.registered.empty());

    const std::int64_t later = now + 77;
    // 115 - 25 = 90 falls below the limit, so the stored value is dropped and the origin rebuilt
    // from the time of spending. The 77 s spent over the limit earn no progress.
    Stamina().Consume(later, 25);
    EXPECT_EQ(Stamina().StaminaWhenOverLimit(), std::nullopt);
    EXPECT_EQ(Stamina().OriginTime(), later - 90 * Interval);
    EXPECT_EQ(Stamina().CurrentStamina(later), 90);
    ASSERT_EQ(notifications.registered.size(), 1u);
    EXPECT_EQ(notifications.registered.back(), 10 * Interval);
}

TEST_F(StaminaTest, SpendingPartOfAnOverLimitValueStaysOverTheLimit) {
    const std::int64_t now = kGameMidnight;
    Stamina().RecoverImmediately(now, 30);  // full 100 + 30
    EXPECT_EQ(Stamina().StaminaWhenOverLimit(), 130);
    // 130 - 25 = 105 is still above 100, so the stored value is only lowered and recovery by time
    // does not start.
    Stamina().Consume(now, 25);
    EXPECT_EQ(Stamina().StaminaWhenOverLimit(), 105);
    EXPECT_EQ(Stamina().CurrentStamina(now), 105);
}

TEST_F(StaminaTest, RecoveringBelowTheLimitMovesTheOriginBack) {
    const std::int64_t now = kGameMidnight;
    Stamina() = WithStamina(now, 50, 30);
    // The origin moves back by 25 intervals, the reverse of spending, so the 30 s of progress
    // survive: 600 - 30 = 570 s to the next point and 14'970 s to full.
    Stamina().RecoverImmediately(now, 25);
    EXPECT_EQ(Stamina().CurrentStamina(now), 75);
    EXPECT_EQ(Stamina().RequiredSecForNext(now), 570);
    EXPECT_EQ(Stamina().StaminaWhenOverLimit(), std::nullopt);
    ASSERT_EQ(notifications.registered.size(), 1u);
    EXPECT_EQ(notifications.registered.back(), 25 * Interval - 30);
}

TEST_F(StaminaTest, TheStaminaFullSwitchOffRegistersNothingButStillCancels) {
    const std::int64_t now = kGameMidnight;
    UserData::Instance().Config().Notification().SetStaminaFullRecover(false);
    Stamina() = WithStamina(now, 60);
    Stamina().Consume(now, 25);
    EXPECT_TRUE(notifications.registered.empty());
    EXPECT_EQ(notifications.cancelled, 1);
}

TEST_F(StaminaTest, EachItem50006RaisesTheLimitAndTheStaminaWithIt) {
    const std::int64_t now = kGameMidnight;
    auto& items = UserData::Instance().ItemData();
    Stamina() = WithStamina(now, 50);
    // The count is a change, not a total: 1 here and 2 more below make three items and a limit of
    // 103. A partly filled record gains the point as well, from 50 to 51.
    items.ChangeCount(UserItemData::EnhanceStaminaAutoRecoverUpperLimitItemId, 1);
    EXPECT_EQ(Stamina().CurrentAutoRecoverableLimit(), 101);
    EXPECT_EQ(Stamina().CurrentStamina(now), 51);

    Stamina() = UserChallengeStaminaData{};  // full since long ago
    items.ChangeCount(UserItemData::EnhanceStaminaAutoRecoverUpperLimitItemId, 2);
    EXPECT_EQ(Stamina().CurrentAutoRecoverableLimit(), 103);
    EXPECT_EQ(Stamina().CurrentStamina(now), 103);
}

TEST_F(StaminaTest, ThreeVideoRecoveriesADayAndTheFourthIsRefused) {
    auto& stamina = Stamina();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(stamina.IsLimitRecoverableCountByVideoPerDay());
        stamina.IncrementRecoveredCountByVideoToday();
    }
    EXPECT_TRUE(stamina.IsLimitRecoverableCountByVideoPerDay());
    EXPECT_THROW(stamina.IncrementRecoveredCountByVideoToday(), engine::InvalidOperationException);
    EXPECT_EQ(stamina.RecoveredCountByVideoToday(), 3) << "a refused count changes nothing";

    // The count starts again at 1 on the new day instead of being refused as a fifth.
    Advance(24 * 3600);  // the next game day
    stamina.IncrementRecoveredCountByVideoToday();
    EXPECT_EQ(stamina.RecoveredCountByVideoToday(), 1);
}

// 2038-01-19T03:14:07Z is the last second a 32-bit origin could hold.
constexpr std::int64_t Last32BitSecond = std::numeric_limits<std::int32_t>::max();

TEST_F(StaminaTest, TimesAcross2038StayExactAndSaveUnderTheSameKey) {
    const std::int64_t before = Last32BitSecond - 300;
    Stamina() = WithStamina(before, 10);
    Stamina().Consume(before, 10);  // origin just before the boundary
    EXPECT_EQ(Stamina().OriginTime(), before);
    ASSERT_EQ(notifications.registered.size(), 1u);
    EXPECT_EQ(notifications.registered.back(), 100 * Interval);
    EXPECT_EQ(Stamina().FullRecoveredTime(), before + 100 * Interval);
    EXPECT_GT(Stamina().FullRecoveredTime(), Last32BitSecond);

    // 2'100 s lie between the two times: three whole intervals and 300 s, so 97 intervals less 300
    // s remain until full.
    const std::int64_t after = Last32BitSecond + 3 * Interval;  // past the boundary
    EXPECT_EQ(Stamina().CurrentStamina(after), 3);
    EXPECT_EQ(Stamina().RequiredSecForNext(after), 300);
    EXPECT_EQ(Stamina().RequiredSecForAutoRecoveredFully(after), 97 * Interval - 300);

    Stamina().Consume(after, 3);
    EXPECT_EQ(Stamina().OriginTime(), before + 3 * Interval);
    EXPECT_GT(Stamina().OriginTime(), Last32BitSecond);
    // Spending 3 left 0 points and 300 s of progress. Going over the limit drops those 300 s: the
    // origin is exactly 120 intervals before after.
    Stamina().RecoverImmediately(after, 120);  // over the limit after 2038
    EXPECT_EQ(Stamina().StaminaWhenOverLimit(), 120);
    EXPECT_EQ(Stamina().OriginTime(), after - 120 * Interval);

    const std::string saved = JsonConvert::Serialize(Stamina());
    // The time is saved as a plain number under the old key, with no second field for large
    // values.
    EXPECT_NE(saved.find(R"("origin_time":)" + std::to_string(after - 120 * Interval)),
              std::string::npos);
    EXPECT_EQ(JsonConvert::Deserialize<UserChallengeStaminaData>(saved), Stamina());

    // Far beyond 2038 as well.
    const std::int64_t far = std::int64_t{1} << 40;
    Stamina() = WithStamina(far, 42, 17);
    EXPECT_EQ(Stamina().CurrentStamina(far), 42);
    EXPECT_EQ(Stamina().RequiredSecForNext(far), 583);
}

TEST_F(StaminaTest, AnOriginSavedAs32BitsReadsUnchanged) {
    // The origin still fits 32 bits, but five intervals later the time does not, which is why the
    // sum below is made in 64 bits.
    const auto old = JsonConvert::Deserialize<UserChallengeStaminaData>(
        R"({"origin_time":2147483000,"stamina_when_over_limit":null,)"
        R"("recovered_count_by_video_today":2})");
    EXPECT_EQ(old.OriginTime(), 2147483000);
    EXPECT_EQ(old.RecoveredCountByVideoToday(), 2);
    EXPECT_EQ(old.CurrentStamina(std::int64_t{2147483000} + 600 * 5), 5);
}

}  // namespace
}  // namespace quorbit::test
