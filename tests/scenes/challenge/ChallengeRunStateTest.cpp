// The end of a run (give up, game over and its score), resuming a saved run in each of
// its situations (and putting right a saved selection that cannot resume), and the hub's
// status and start.
#include <gtest/gtest.h>

#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/challenge/top/ChallengeTopModel.h"
#include "scenes/challenge/top/ChallengeTopScene.h"
#include "support/ChallengeRunTestSupport.h"

namespace quorbit::test {
namespace {

using ChallengeTopScene::ChallengeTopModel;
using ChallengeTopScene::TransitionToBattleStatus;
using Request = HeadlessChallengeEnvironment::RequestKind;
using PopupKind = HeadlessChallengeEnvironment::PopupKind;

// Checks the points where a run meets saved data: its end, its resumption after a relaunch, and
// the hub that starts or continues it. The resume tests bring a run into a situation, save it,
// drop the state in memory and open the screen again as resumed, so that what they then see comes
// from the saved data. The hub tests build the hub model on stamina and pets of their own and read
// the statuses it reports and the scenes it requests. User data is shared through one instance, so
// loops over cases put it back before they start the next run.
class ChallengeRunStateTest : public ChallengeRunTest {
protected:
    std::int64_t Progress(MissionType type) {
        return UserData::Instance().MissionData().GetTotalMissionProgress(type, 0);
    }
};

TEST_F(ChallengeRunStateTest, GivingUpPaysNothingFreesThePetAndKeepsTheStaminaPaid) {
    BeginRun();
    // 90 points would beat the high score of 10 and fill the wallet if giving up settled the
    // score, so both staying as they were proves that it does not.
    Run().PointInBattleData().ChangeGainedChallengePoint(90);
    Challenge().SetHighScore(10);
    // Read once the run is under way, so equality afterwards means that giving up hands nothing
    // back.
    const std::int32_t stamina =
        Challenge().StaminaData().CurrentStamina(ServerTime::Instance().ServerUnixTime());
    const auto completed = Progress(MissionType::ChallengeCompletedCount);
    SetFloor(PlainFloor());
    OpenScreen(false);
    Screen().OnClickShowSuspendOrGiveUpButton();
    ASSERT_EQ(env->NewestPopup()->kind, PopupKind::SuspendOrGiveUp);
    const std::int32_t saves = env->SaveCount();
    env->GiveUpInPopup();
    EXPECT_FALSE(Run().IsChallenging());
    EXPECT_EQ(Challenge().Point(), 0);
    EXPECT_EQ(Challenge().HighScore(), 10);
    EXPECT_EQ(Progress(MissionType::ChallengeCompletedCount), completed);
    EXPECT_EQ(Challenge().StaminaData().CurrentStamina(ServerTime::Instance().ServerUnixTime()),
              stamina);
    EXPECT_TRUE(Pet(petId).IsChallengeable());
    EXPECT_EQ(env->SaveCount(), saves + 1);
    EXPECT_EQ(env->SceneRequests().back().Describe(), "ChallengeTop");
}

TEST_F(ChallengeRunStateTest, SuspendingLoadsTheHubAndSavesNothing) {
    BeginRun();
    SetFloor(PlainFloor());
    OpenScreen(false);
    Screen().OnClickShowSuspendOrGiveUpButton();
    const std::int32_t saves = env->SaveCount();
    // Confirming this popup is the suspend choice; giving up has its own call. Suspending leaves
    // the run in progress and relies on the saves made earlier.
    env->ConfirmPopup();
    EXPECT_TRUE(Run().IsChallenging());
    EXPECT_EQ(env->SaveCount(), saves);
    EXPECT_EQ(env->SceneRequests().back().Describe(), "ChallengeTop");
}

// The comparison is strict: 50 against an old 50 is no high score, while 51 is. A score of 0
// leaves the old value in place.
TEST_F(ChallengeRunStateTest, OnlyAScoreAboveTheOldHighScoreIsAHighScore) {
    struct Case {
        std::int32_t score;
        bool isHighScore;
        std::int32_t highScoreAfter;
    };
    for (const Case c : {Case{50, false, 50}, Case{51, true, 51}, Case{0, false, 50}}) {
        // The first pass creates the pet and later passes start a new run with the same one, which
        // is possible because the game over before has freed it.
        if (!petId)
            BeginRun();
        else
            StartRun(petId);
        // Set again in each pass, since the case with 51 raises it.
        Challenge().SetHighScore(50);
        Run().PointInBattleData().ChangeGainedChallengePoint(c.score);
        OpenScreen(true);
        const auto result = Screen().GetStateModel().GameOver(false);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->IsHighScore(), c.isHighScore) << c.score;
        EXPECT_EQ(Challenge().HighScore(), c.highScoreAfter) << c.score;
        // A second game over changes nothing.
        EXPECT_FALSE(Screen().GetStateModel().GameOver(true));
    }
}

TEST_F(ChallengeRunStateTest, ACompletionByAKindThatCompletedBeforeCountsOnlyTheCompletion) {
    const std::int32_t first = BeginRun();
    OpenScreen(true);
    Screen().GetStateModel().GameOver(true);
    // Both totals are taken after the first completion, so the kind is already counted when the
    // second pet, of the same monster, completes its run.
    const auto completed = Progress(MissionType::ChallengeCompletedCount);
    const auto kinds = Progress(MissionType::ChallengeCompletedPetKindCount);
    // Another pet of the same monster.
    const std::int32_t second = AddHatchedPet(Pet(first).MonsterId());
    Pet(second).ChallengeDefaultParameter().Set(100, 20, 0);
    StartRun(second);
    OpenScreen(true);
    const auto result = Screen().GetStateModel().GameOver(true);
    EXPECT_EQ(Progress(MissionType::ChallengeCompletedCount), completed + 1);
    EXPECT_EQ(Progress(MissionType::ChallengeCompletedPetKindCount), kinds);
    EXPECT_EQ(result->DisplayedPetName(), Pet(second).DisplayedName());
}

TEST_F(ChallengeRunStateTest, ASuspendedFightResumesWithItsHpWithoutTheMoveSound) {
    BeginRun(100, 10);
    SetFloor(PlainFloor());
    OpenScreen(false);
    Screen().GetRouteModel().SelectRoute(Lane::Left);
    // Fixes the random draws of the exchange, so that it leaves exactly 95 HP for the pet and 20
    // for the mob.
    Lots({false, true});
    env->SetTouching(true);
    Screen().GetBattleWaveModel().OnPressAttackButton(false);
    FinishExchange();
    const std::int32_t petHp = RunPet().Hp();
    const std::int32_t monsterHp = Screen().GetBattleWaveModel().BattleNodeMonsterData()->Hp();
    ASSERT_EQ(petHp, 95);
    ASSERT_EQ(monsterHp, 20);
    SaveAndRelaunch();
    env->Clear();
    OpenScreen(true);
    // A resumed fight goes straight back into its wave. The entry carries no "se" mark, which a
    // resumed rush does have.
    EXPECT_EQ(log->trace, (std::vector<std::string>{"floor 1 still", "wave 1"}));
    EXPECT_EQ(RunPet().Hp(), petHp);
    EXPECT_EQ(Screen().GetBattleWaveModel().BattleNodeMonsterData()->Hp(), monsterHp);
    EXPECT_FALSE(Screen().GetBattleWaveModel().IsAnimating());
    Seed(2);
    Screen().GetBattleWaveModel().OnPressAttackButton(false);
    // The log holds the resumed session alone, so this single attack is the press above: the fight
    // takes input again without any animation report first.
    EXPECT_EQ(log->attacks.size(), 1u);
}

TEST_F(ChallengeRunStateTest, AShopLeftOpenOpensAgainAndItsCloseUsesTheNodeUp) {
    BeginRun();
    SetFloor(PlainFloor());
    OpenScreen(false);
    Screen().GetRouteModel().SelectRoute(Lane::Right);
    EXPECT_EQ(env->SceneRequests().back().Describe(), "ChallengeBattleBonusShop");
    SaveAndRelaunch();
    // Drops the first shop request, so the next check can be met only by a request made during the
    // resume.
    env->Clear();
    OpenScreen(true);
    EXPECT_EQ(env->SceneRequests().back().Describe(), "ChallengeBattleBonusShop");
    const std::int32_t saves = env->SaveCount();
    // Closing is what uses the shop up: the lane is refilled, the selection is cleared and the run
    // is saved once. Until then the saved selection keeps leading back into the shop.
    Screen().GetRouteModel().OnCloseBonusShop();
    EXPECT_EQ(log->trace.back(), "replace 3");
    EXPECT_TRUE(Run().RouteData().IsWaitingToSelectRoute());
    EXPECT_EQ(Run().RouteData().GetRouteNode(Lane::Right)->MonsterData()->SettingId(), kStrongMob);
    EXPECT_EQ(env->SaveCount(), saves + 1);
}

TEST_F(ChallengeRunStateTest, ANewRunShowsFloorOneStillAndTheTipsOnce) {
    BeginRun();
    OpenScreen(false);
    EXPECT_EQ(log->trace, (std::vector<std::string>{"floor 1 still"}));
    EXPECT_EQ(env->BgmRequests().back(), ChallengeBgm::ChallengeBattle1);
    EXPECT_EQ(env->Tips(), (std::vector<std::int32_t>{2100}));
    // Opening the same run's screen again adds no second tip.
    OpenScreen(false);
    EXPECT_EQ(env->Tips(), (std::vector<std::int32_t>{2100}));
}

// A saved selection the run cannot resume in.
struct RepairCase {
    const char* name;
    // Brings the route data into the bad state, directly and before the save, because ordinary
    // play on the screen would move on from it.
    std::function<void(UserChallengeRouteData&)> spoil;
    // What the lane shows afterwards (none: empty).
    std::optional<ChallengeRouteNodeType> leftAfter;
};

TEST_F(ChallengeRunStateTest, ASelectionThatCannotResumeIsClearedLoggedAndSaved) {
    const auto select = [](UserChallengeRouteData& route) {
        route.SetSelectedDirection(Lane::Left);
    };
    const std::vector<RepairCase> cases{
        {"no node",
         [](UserChallengeRouteData& route) {
             // The right lane is selected while it still holds a node. The second, shorter list
             // then leaves that lane empty with the selection still pointing at it.
             route.InitNodeList({Monster(kWeakMob, 10, 1), Monster(kWeakMob, 10, 1),
                                 Bare(ChallengeRouteNodeType::Recovery)});
             route.SetSelectedDirection(Lane::Right);
             route.InitNodeList({Monster(kWeakMob, 10, 1), Bare(ChallengeRouteNodeType::Recovery)});
         },
         ChallengeRouteNodeType::Monster},
        {"recovery",
         [&](UserChallengeRouteData& route) {
             // A recovery takes effect at the moment it is chosen, so there is nothing to return
             // to. The node stays in its lane, unused.
             route.InitNodeList({Bare(ChallengeRouteNodeType::Recovery), Monster(kWeakMob, 9, 1)});
             select(route);
         },
         ChallengeRouteNodeType::Recovery},
        {"stair",
         [&](UserChallengeRouteData& route) {
             // A chosen stair has no wave to resume either; it stays in place to be chosen again.
             route.InitNodeList({Bare(ChallengeRouteNodeType::Stair), Monster(kWeakMob, 9, 1)});
             select(route);
         },
         ChallengeRouteNodeType::Stair},
        {"defeated mob",
         [&](UserChallengeRouteData& route) {
             // A mob with 0 HP has been beaten but not yet replaced. The repair finishes that step
             // and draws the strong mob, the one node not yet on display.
             route.InitNodeList({Monster(kWeakMob, 0, 1), Monster(kWeakMob, 9, 1),
                                 Bare(ChallengeRouteNodeType::Recovery),
                                 Monster(kStrongMob, 9, 1)});
             select(route);
         },
         ChallengeRouteNodeType::Monster},
        {"defeated boss",
         [&](UserChallengeRouteData& route) {
             // The beaten boss gives its lane to the rush, as it does in play, although a mob and
             // a recovery are still on display.
             route.InitNodeList({Monster(kBoss, 0, 1), Monster(kWeakMob, 9, 1),
                                 Bare(ChallengeRouteNodeType::Recovery), Rush(1, 1),
                                 Bare(ChallengeRouteNodeType::Stair)});
             select(route);
         },
         ChallengeRouteNodeType::PointRush},
        {"finished rush",
         [&](UserChallengeRouteData& route) {
             // The third argument marks the rush as finished. Its points were settled when it
             // ended, so the repair brings out the stair and leaves the score alone.
             route.InitNodeList({Rush(1, 1, true), Monster(kWeakMob, 9, 1),
                                 Bare(ChallengeRouteNodeType::Recovery),
                                 Bare(ChallengeRouteNodeType::Stair)});
             select(route);
         },
         ChallengeRouteNodeType::Stair},
    };
    for (const RepairCase& c : cases) {
        if (!petId)
            BeginRun();
        else
            StartRun(petId);
        c.spoil(Run().RouteData());
        const std::int32_t score = Run().PointInBattleData().GainedChallengePoint();
        SaveAndRelaunch();
        env->Clear();
        std::vector<std::string> errors;
        // Listens during the opening alone, so one error means one report of the repair. The
        // callback writes to a vector of this pass and must be removed before that vector goes.
        const auto id = engine::Log::Subscribe([&](const engine::LogEntry& entry) {
            if (entry.level == engine::LogLevel::Error)
                errors.push_back(entry.message);
        });
        OpenScreen(true);
        engine::Log::Unsubscribe(id);
        EXPECT_EQ(errors.size(), 1u) << c.name;
        EXPECT_TRUE(Run().RouteData().IsWaitingToSelectRoute()) << c.name;
        // The count starts from zero after the clear above, so this is the save of the repaired
        // selection.
        EXPECT_EQ(env->SaveCount(), 1) << c.name;
        EXPECT_EQ(Run().PointInBattleData().GainedChallengePoint(), score) << c.name;
        const Node* left = Run().RouteData().GetRouteNode(Lane::Left);
        EXPECT_EQ(left ? std::optional(left->NodeType()) : std::nullopt, c.leftAfter) << c.name;
        // The floor is shown and nothing else happens: no wave is entered and no recovery is
        // applied on the way.
        EXPECT_EQ(log->trace, (std::vector<std::string>{"floor 1 still"})) << c.name;
        // The player picks a lane again: the run goes on.
        SaveAndRelaunch();
        env->Clear();
        OpenScreen(true);
        // The repair was stored, so the next resume finds nothing to put right and does not save.
        EXPECT_EQ(env->SaveCount(), 0) << c.name;
        // Ends the run by hand, so that the next case can start one with the same pet.
        Challenge().ResetBattleProgress();
    }
}

// Builds a hub with chosen stamina and records the statuses it reports. The test owns the hub and
// the environment holds a plain pointer to it.
class ChallengeTopTest : public ChallengeRunTest {
protected:
    std::int64_t Now() { return ServerTime::Instance().ServerUnixTime(); }
    // Stamina is not stored as a number but follows from the time since origin_time, one point per
    // 600 seconds. 24 points and 595 seconds put the origin 14995 seconds back, 5 seconds short of
    // the 25th point.
    void SetStamina(std::int32_t points, std::int64_t partialSec = 0) {
        Challenge().StaminaData() = JsonConvert::Deserialize<UserChallengeStaminaData>(
            "{\"origin_time\":" + std::to_string(Now() - points * 600 - partialSec) + "}");
    }
    ChallengeTopModel& OpenHub() {
        hub = std::make_unique<ChallengeTopModel>(env);
        env->SetChallengeTop(hub.get());
        // Hooked up before the first update, so that the opening status is recorded too.
        hub->OnUpdateCurrentStatus =
            [this](const ChallengeTopScene::TransitionToBattleStatusData& d) {
                statuses.push_back(d);
            };
        hub->OnTrade = [this] { ++trades; };
        hub->Init();
        hub->UpdateCurrentStatus();
        return *hub;
    }
    void TearDown() override {
        // The environment has to let go of its pointer before the hub is destroyed.
        env->SetChallengeTop(nullptr);
        hub.reset();
        ChallengeRunTest::TearDown();
    }
    std::unique_ptr<ChallengeTopModel> hub;
    // In order of arrival and kept when a test opens another hub, so the newest is read from the
    // back.
    std::vector<ChallengeTopScene::TransitionToBattleStatusData> statuses;
    int trades = 0;
};

// A start needs a free pet and 25 stamina. A run in progress comes before both and can be resumed
// with 0.
TEST_F(ChallengeTopTest, TheStatusFollowsTheRunThePetsAndTheStamina) {
    struct Case {
        const char* name;
        std::int32_t pets;
        std::int32_t stamina;
        bool running;
        TransitionToBattleStatus expected;
    };
    const Case cases[] = {
        {"no pet", 0, 100, false, TransitionToBattleStatus::NoPetAvailable},
        {"exactly 25", 1, 25, false, TransitionToBattleStatus::EnabledToStart},
        {"24", 1, 24, false, TransitionToBattleStatus::StaminaNotEnough},
        {"a run with 0 stamina", 1, 0, true, TransitionToBattleStatus::EnabledToResume},
    };
    std::optional<std::int32_t> pet;
    for (const Case& c : cases) {
        Challenge().ResetBattleProgress();
        if (c.pets > 0 && !pet)
            pet = PetWith(100, 10, 0);
        if (c.running)
            StartRun(*pet);
        // Set after the run has started, because it replaces the stamina data as a whole and so
        // overrides whatever the start left there.
        SetStamina(c.stamina);
        OpenHub();
        EXPECT_EQ(hub->StatusData()->Status(), c.expected) << c.name;
        EXPECT_EQ(statuses.back(), *hub->StatusData()) << c.name;
    }
}

// The hub notices the new point through its own ticks, with no call to update the status. Before
// that, the same button leads to the stamina recovery instead of a start.
TEST_F(ChallengeTopTest, TwentyFourStaminaTurnsIntoAStartByItselfFiveSecondsLater) {
    PetWith(100, 10, 0);
    SetStamina(24, 595);
    OpenHub();
    EXPECT_EQ(hub->StatusData()->Status(), TransitionToBattleStatus::StaminaNotEnough);
    hub->OnClickTransitionToChallengeBattleButton();
    EXPECT_EQ(env->SceneRequests().back().Describe(), "ChallengeRecoverStamina");
    Advance(5.0);
    for (int i = 0; i < 3; ++i)
        hub->Tick(0.05f);
    EXPECT_EQ(hub->StatusData()->Status(), TransitionToBattleStatus::EnabledToStart);
}

TEST_F(ChallengeTopTest, TwoTapsOnStartBeginOneRunAndPayOnce) {
    const std::int32_t pet = PetWith(100, 10, 0);
    SetStamina(25);
    const auto played = UserData::Instance().MissionData().GetTotalMissionProgress(
        MissionType::ChallengePlayCount, 0);
    // Keeps the opening story from ending by itself, so the second tap arrives while the first
    // start is still under way. One story request, one play counted and 25 stamina down to 0 show
    // that the tap had no effect.
    env->SetHoldsStories(true);
    OpenHub();
    hub->OnClickTransitionToChallengeBattleButton();
    hub->OnClickTransitionToChallengeBattleButton();
    EXPECT_EQ(Challenge().StaminaData().CurrentStamina(Now()), 0);
    EXPECT_EQ(Run().ChallengingPetId(), pet);
    EXPECT_EQ(Challenge().LastChallengedPetId(), pet);
    EXPECT_EQ(UserData::Instance().MissionData().GetTotalMissionProgress(
                  MissionType::ChallengePlayCount, 0),
              played + 1);
    EXPECT_FALSE(hub->WithAutoUpdateStatus());
    std::vector<std::string> requests;
    for (const auto& r : env->SceneRequests())
        requests.push_back(r.Describe());
    EXPECT_EQ(requests, (std::vector<std::string>{"Story challenge_begin"}));
    // The story's end loads the run even when the hub is already gone.
    hub.reset();
    env->SetChallengeTop(nullptr);
    env->FinishStory();
    EXPECT_EQ(env->SceneRequests().back().Describe(), "ChallengeBattle");
}

TEST_F(ChallengeTopTest, ARunInProgressResumesWithoutPayingAndTheAbilityShopRefuses) {
    StartRun(PetWith(100, 10, 0));
    SetStamina(0);
    // Copied after the stamina is set to 0, to show that resuming charges nothing.
    const UserChallengeData before = Challenge();
    OpenHub();
    hub->OnClickAddAbilityShopScene();
    EXPECT_EQ(env->NewestPopup()->body,
              LocalizedString::Instance().Get("ct_ability_shop_unavailable"));
    const std::int32_t saves = env->SaveCount();
    hub->OnClickTransitionToChallengeBattleButton();
    EXPECT_EQ(env->SceneRequests().back().Describe(), "ChallengeBattle resumed");
    EXPECT_EQ(env->SaveCount(), saves);
    EXPECT_EQ(Challenge().StaminaData(), before.StaminaData());
}

TEST_F(ChallengeTopTest, ThePetChoiceSkipsUnavailablePetsAndWraps) {
    const std::int32_t first = PetWith(100, 10, 0);
    const std::int32_t second = PetWith(100, 10, 0);
    const std::int32_t third = PetWith(100, 10, 0);
    // The pet of the last run would be the natural first choice, but the next line makes it
    // unavailable, so the hub moves on to the second.
    Challenge().SetLastChallengedPetId(first);
    UserData::Instance().PetData().BringPet(0);
    OpenHub();
    EXPECT_EQ(hub->SelectingPetId(), second);
    EXPECT_EQ(hub->ChallengeablePetCount(), 2);
    // Forward from the second comes the third, then the second again past the end; backward from
    // the second wraps to the third. The first is skipped in both directions and left out of the
    // count.
    hub->ChangeWaitingPet(true);
    EXPECT_EQ(hub->SelectingPetId(), third);
    hub->ChangeWaitingPet(true);
    EXPECT_EQ(hub->SelectingPetId(), second);
    hub->ChangeWaitingPet(false);
    EXPECT_EQ(hub->SelectingPetId(), third);
    EXPECT_EQ(statuses.back().SelectingPetId(), third);
}

TEST_F(ChallengeTopTest, NoPetShowsTheRefusal) {
    OpenHub();
    hub->OnClickTransitionToChallengeBattleButton();
    EXPECT_EQ(env->NewestPopup()->body, LocalizedString::Instance().Get("ct_unavailable_no_pet"));
    // With no pet to choose, the selection is empty, not an id of 0.
    EXPECT_FALSE(hub->SelectingPetId());
}

// 125 seconds are 2 minutes and 5 seconds, and both parts are padded to two digits. No value means
// that no further point is due, which shows as dashes instead of 00:00.
TEST(ChallengeStaminaCountdownTest, MinutesAndSecondsOfTwoDigitsOrDashesAtTheLimit) {
    using ChallengeTopScene::StaminaUi;
    EXPECT_EQ(StaminaUi::Countdown(5), "00:05");
    EXPECT_EQ(StaminaUi::Countdown(125), "02:05");
    EXPECT_EQ(StaminaUi::Countdown(600), "10:00");
    EXPECT_EQ(StaminaUi::Countdown(std::nullopt), "--:--");
}

}  // namespace
}  // namespace quorbit::test
