// The run driver on the shipped content, from the hub's start to the result's return: a
// clear and a loss settle the wallet, the stamina and the missions; a seed replays a run
// exactly; and a run stopped in each situation, saved, reloaded and resumed ends exactly
// as the run that was never interrupted.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/Log.h"
#include "player/PlayerServices.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/challenge/battle/ChallengeRunDriver.h"
#include "support/ChallengeRunTestSupport.h"

namespace quorbit::test {
namespace {

using ChallengeBattleScene::ChallengeRunDriver;
using Outcome = ChallengeRunDriver::Outcome;
using Situation = ChallengeRunDriver::Situation;

constexpr std::uint64_t kSeed = 20240611;

class ChallengeRunDriverTest : public ChallengeRunTest {
protected:
    std::int64_t Now() { return ServerTime::Instance().ServerUnixTime(); }
    std::int64_t Mission(MissionType type) {
        return UserData::Instance().MissionData().GetTotalMissionProgress(type, 0);
    }
    ChallengeRunDriver::Result PlayFromHub(ChallengeRunDriver::Options options = {}) {
        ChallengeRunDriver driver(env);
        return driver.PlayFromHub(options);
    }
    // A pet that wins every fight in one blow and is never hurt much.
    std::int32_t StrongPet() { return PetWith(100000, 100000, 0); }
    // A pet that falls on the first floor.
    std::int32_t WeakPet() { return PetWith(3, 1, 0); }
};

TEST_F(ChallengeRunDriverTest, AClearPaysTheRushesIntoTheWalletAndCountsTheMissions) {
    const std::int32_t pet = StrongPet();
    const std::int32_t stamina = Challenge().StaminaData().CurrentStamina(Now());
    const auto played = Mission(MissionType::ChallengePlayCount);
    const auto completed = Mission(MissionType::ChallengeCompletedCount);
    const auto kinds = Mission(MissionType::ChallengeCompletedPetKindCount);
    Seed(kSeed);
    const auto result = PlayFromHub();
    ASSERT_EQ(result.outcome, Outcome::Cleared);
    ASSERT_TRUE(result.resultData);
    EXPECT_FALSE(Run().IsChallenging());
    EXPECT_TRUE(Pet(pet).IsChallengeable());
    const std::int32_t paid =
        std::accumulate(result.rushes.begin(), result.rushes.end(), 0,
                        [](std::int32_t sum, const ChallengeRunDriver::Rush& rush) {
                            return sum + rush.gainedPoint;
                        });
    EXPECT_EQ(result.rushes.size(),
              static_cast<std::size_t>(MasterData::Instance().ChallengeFloor().Count()));
    EXPECT_EQ(result.resultData->Score(), paid);
    EXPECT_EQ(Challenge().Point(), paid);
    EXPECT_EQ(Challenge().HighScore(), paid);
    EXPECT_TRUE(result.resultData->IsHighScore());
    EXPECT_EQ(Challenge().StaminaData().CurrentStamina(Now()), stamina - 25);
    EXPECT_EQ(Mission(MissionType::ChallengePlayCount), played + 1);
    EXPECT_EQ(Mission(MissionType::ChallengeCompletedCount), completed + 1);
    EXPECT_EQ(Mission(MissionType::ChallengeCompletedPetKindCount), kinds + 1);
    EXPECT_EQ(env->SceneRequests().back().Describe(), "ChallengeTop");

    // The same kind again: the completion counts, the kind does not.
    const auto result2 = PlayFromHub();
    ASSERT_EQ(result2.outcome, Outcome::Cleared);
    EXPECT_EQ(Mission(MissionType::ChallengeCompletedCount), completed + 2);
    EXPECT_EQ(Mission(MissionType::ChallengeCompletedPetKindCount), kinds + 1);
    EXPECT_EQ(Challenge().Point(), paid + result2.resultData->Score());
}

// A run played off screen leaves nothing for the screens that come after it to show: its
// missions are achieved, but their notices and toasts go to the log, never to the queue
// the next screen (the run screen resumed later) would show them from. Once the driver is
// done, the screens hear of achievements again.
TEST_F(ChallengeRunDriverTest, ARunPlayedOffScreenLeavesNoMissionNoticeForTheScreens) {
    struct Screens final : IPlayerUi {
        int notices = 0, toasts = 0, quits = 0;
        void OpenQuitAppPopup(const std::string&, const std::string&) override { ++quits; }
        void SpawnMessageUi(const std::string&) override { ++toasts; }
        void EnqueueMissionProgressNotifications(
            const std::vector<MissionNotificationData>& list) override {
            notices += static_cast<int>(list.size());
        }
    } screens;
    int loggedOffScreen = 0;
    const auto id = engine::Log::Subscribe([&](const engine::LogEntry& e) {
        if (e.message.rfind("mission achieved off screen: ", 0) == 0)
            ++loggedOffScreen;
    });
    StrongPet();
    PlayerServices::SetUi(&screens);
    struct Restore {
        ~Restore() { PlayerServices::SetUi(nullptr); }
    } restore;
    const auto played = Mission(MissionType::ChallengePlayCount);
    Seed(kSeed);
    const auto result = PlayFromHub();
    engine::Log::Unsubscribe(id);
    EXPECT_EQ(result.outcome, Outcome::Cleared);
    EXPECT_EQ(Mission(MissionType::ChallengePlayCount), played + 1);
    EXPECT_GT(loggedOffScreen, 0) << "the run achieved missions";
    EXPECT_EQ(screens.notices, 0);
    EXPECT_EQ(screens.toasts, 0);
    EXPECT_EQ(&PlayerServices::Ui(), &screens);
    PlayerServices::Ui().EnqueueMissionProgressNotifications({MissionNotificationData(1501)});
    EXPECT_EQ(screens.notices, 1);
}

TEST_F(ChallengeRunDriverTest, ALossPaysItsScoreAndFreesThePet) {
    const std::int32_t pet = WeakPet();
    const auto completed = Mission(MissionType::ChallengeCompletedCount);
    Seed(kSeed);
    const auto result = PlayFromHub();
    ASSERT_EQ(result.outcome, Outcome::Lost);
    EXPECT_FALSE(result.resultData->IsCleared());
    EXPECT_FALSE(Run().IsChallenging());
    EXPECT_TRUE(Pet(pet).IsChallengeable());
    std::int32_t paid = 0;
    for (const auto& rush : result.rushes)
        paid += rush.gainedPoint;
    EXPECT_EQ(Challenge().Point(), paid);
    EXPECT_EQ(result.resultData->Score(), paid);
    EXPECT_EQ(Mission(MissionType::ChallengeCompletedCount), completed);
}

TEST_F(ChallengeRunDriverTest, TheSameSeedPlaysTheSameRun) {
    for (const bool strong : {true, false}) {
        if (strong)
            StrongPet();
        else
            UserData::Instance().PetData().GetPetByPetId(petId).ChallengeDefaultParameter().Set(
                3, 1, 0);
        const UserChallengeData start = Challenge();
        Seed(kSeed);
        const auto first = PlayFromHub();
        Challenge() = start;
        Seed(kSeed);
        const auto second = PlayFromHub();
        EXPECT_EQ(first.trace, second.trace);
        EXPECT_EQ(first.resultData, second.resultData);
        EXPECT_GT(first.trace.size(), 5u);
    }
}

TEST_F(ChallengeRunDriverTest, TheShopPolicyBuysWhatTheCoinsPayForAndEveryBuyIsPaid) {
    StrongPet();
    ChallengeRunDriver::Options options;
    options.buyInShops = true;
    Seed(kSeed);
    const UserChallengeData start = Challenge();
    const auto first = PlayFromHub(options);
    ASSERT_EQ(first.outcome, Outcome::Cleared);
    ASSERT_GT(first.shops, 0);
    int buys = 0, told = 0;
    for (const std::string& line : first.trace) {
        buys += line.rfind("shop-buy ", 0) == 0;
        told += line == "buy";
    }
    EXPECT_GT(buys, 0) << "a strong pet's coins pay for something";
    EXPECT_EQ(told, buys) << "the run screen hears of every purchase";
    Challenge() = start;
    Seed(kSeed);
    EXPECT_EQ(PlayFromHub(options).trace, first.trace) << "the same seed buys the same";
}

// Stops the run in a situation, saves, forgets the state in memory, resumes from the hub
// and plays on: everything ends as in the run that was never stopped.
TEST_F(ChallengeRunDriverTest, ARunStoppedAnywhereAndResumedEndsAsTheUninterruptedRun) {
    StrongPet();
    // The pet must get hurt to meet recoveries that heal.
    Pet(petId).ChallengeDefaultParameter().Set(400, 100000, 0);
    const UserChallengeData start = Challenge();
    const UserMissionData startMissions = UserData::Instance().MissionData();
    Seed(kSeed);
    const auto whole = PlayFromHub();
    ASSERT_EQ(whole.outcome, Outcome::Cleared);
    const UserChallengeData end = Challenge();
    const UserMissionData endMissions = UserData::Instance().MissionData();

    // The lane chosen right after the first recovery.
    std::int32_t lanesBeforeRecovery = 0;
    for (const std::string& line : whole.trace) {
        if (line.rfind("recovery", 0) == 0)
            break;
        if (line.rfind("select", 0) == 0)
            ++lanesBeforeRecovery;
    }
    ASSERT_GT(whole.recoveries, 0);
    ASSERT_GT(whole.shops, 0);

    struct Case {
        const char* name;
        ChallengeRunDriver::StopAt stopAt;
    };
    const Case cases[] = {
        {"a fight after one exchange", {Situation::Fight, 3, 1}},
        {"a rush after a draw", {Situation::Rush, 1, 1}},
        {"a rush before its OK", {Situation::Rush, 2, whole.rushes.at(1).continuedCount}},
        {"an open shop", {Situation::Shop, 1, 0}},
        {"a lane after a recovery", {Situation::Lane, lanesBeforeRecovery + 1, 0}},
        {"a lane on a later floor", {Situation::Lane, 20, 0}},
    };
    for (const Case& c : cases) {
        Challenge() = start;
        UserData::Instance().MissionData() = startMissions;
        Seed(kSeed);
        ChallengeRunDriver::Options options;
        options.stopAt = c.stopAt;
        const auto stopped = PlayFromHub(options);
        ASSERT_EQ(stopped.outcome, Outcome::Stopped) << c.name;
        ASSERT_TRUE(Run().IsChallenging()) << c.name;
        UserData::Instance().Save();
        UserData::ResetForTesting();
        PlayingUser();
        const auto resumed = PlayFromHub();
        ASSERT_EQ(resumed.outcome, Outcome::Cleared) << c.name;
        EXPECT_EQ(resumed.resultData, whole.resultData) << c.name;
        EXPECT_EQ(Challenge(), end) << c.name;
        EXPECT_EQ(UserData::Instance().MissionData().TotalProgress(), endMissions.TotalProgress())
            << c.name;
    }
}

TEST_F(ChallengeRunDriverTest, TheDriverStepsFrameByFrame) {
    StrongPet();
    Seed(kSeed);
    ChallengeTopScene::ChallengeTopModel hub(env);
    hub.Init();
    hub.UpdateCurrentStatus();
    hub.OnClickTransitionToChallengeBattleButton();
    ChallengeRunDriver driver(env);
    driver.Begin(false, {});
    std::int64_t frames = 0;
    while (driver.Step())
        ++frames;
    EXPECT_EQ(driver.CurrentResult().outcome, Outcome::Cleared);
    EXPECT_GT(frames, 50);
}

}  // namespace
}  // namespace quorbit::test
