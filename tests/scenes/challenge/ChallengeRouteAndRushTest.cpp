// The lanes of a run (the stair, recoveries, refills, the floor's music) and the point
// rush (the draws, its end into the stair and the result popup, a resumed rush).
#include <gtest/gtest.h>

#include "data/text/LocalizedString.h"
#include "player/UserData.h"
#include "scenes/challenge/battle/RouteModel.h"
#include "support/ChallengeRunTestSupport.h"

namespace quorbit::test {
namespace {

using ChallengeBattleScene::RouteModel;
using PopupKind = HeadlessChallengeEnvironment::PopupKind;

// Plays runs through lane choices and point rushes on the screen's models, with a headless
// environment in place of scenes, popups, sounds and saves. A test starts a run, fixes the floor's
// node list, opens the screen and selects a lane on the route model; a mob or a rush then passes
// control to its own wave model. No animation runs here, so the tests themselves report that
// animations have ended, and the order of those reports drives the state forward. Results are read
// from the run data, from the text trace of view events and from the environment's records.
class ChallengeRouteTest : public ChallengeRunTest {};

TEST_F(ChallengeRouteTest, TheStairAloneClimbsAtOnceAndSaves) {
    BeginRun(100);
    // The list fills the lanes from left to right, so the stair sits on the right. With no further
    // nodes, the two used recoveries leave their lanes empty and the stair stands alone.
    SetFloor({Bare(ChallengeRouteNodeType::Recovery), Bare(ChallengeRouteNodeType::Recovery),
              Bare(ChallengeRouteNodeType::Stair)});
    OpenScreen(false);
    Screen().GetRouteModel().SelectRoute(Lane::Left);
    Screen().GetRouteModel().SelectRoute(Lane::Center);
    ASSERT_EQ(Run().RouteData().DisplayedNodeCount(), 1);
    // Counted after the recoveries, so that the difference below belongs to the climb alone.
    const std::int32_t saves = env->SaveCount();
    Screen().GetRouteModel().SelectRoute(Lane::Right);
    EXPECT_EQ(env->OpenPopupCount(), 0u);
    EXPECT_EQ(Run().ProgressData()->Floor(), 2);
    EXPECT_EQ(log->trace.back(), "floor 2 wipe");
    EXPECT_TRUE(Run().RouteData().IsWaitingToSelectRoute());
    EXPECT_EQ(env->SaveCount(), saves + 1);
}

TEST_F(ChallengeRouteTest, TheStairBesideAMobAsksFirstAndCancelLeavesEverything) {
    BeginRun();
    SetFloor({Bare(ChallengeRouteNodeType::Stair), Monster(kWeakMob, 10, 1)});
    OpenScreen(false);
    // A copy of the whole challenge data. Comparing against it after the cancel shows that asking
    // the question stores nothing, not even the selected lane.
    const UserChallengeData before = Challenge();
    Screen().GetRouteModel().SelectRoute(Lane::Left);
    ASSERT_EQ(env->OpenPopupCount(), 1u);
    EXPECT_EQ(env->NewestPopup()->kind, PopupKind::Confirm);
    EXPECT_EQ(env->NewestPopup()->body, LocalizedString::Instance().Get("cb_confirm_floor_end"));
    env->CancelPopup();
    EXPECT_EQ(Challenge(), before);
    Screen().GetRouteModel().SelectRoute(Lane::Left);
    env->ConfirmPopup();
    EXPECT_EQ(Run().ProgressData()->Floor(), 2);
    // The mob went with the old floor: the new floor was drawn afresh.
    for (const Lane lane : {Lane::Left, Lane::Center, Lane::Right}) {
        const Node* node = Run().RouteData().GetRouteNode(lane);
        ASSERT_NE(node, nullptr);
        if (node->MonsterData()) {
            EXPECT_GE(node->MonsterData()->SettingId(), 200);
        }
    }
}

TEST_F(ChallengeRouteTest, TheLastFloorsStairEndsTheRunClearedWithoutANewFloor) {
    // The monster id is read now, because the result is checked after the run has let go of its
    // pet.
    const std::int32_t monsterId = Pet(BeginRun()).MonsterId();
    const std::int32_t lastFloor = MasterData::Instance().ChallengeFloor().Count();
    // Climbs in the data alone, with no screen open, so the trace stays free of these floors.
    while (Run().ProgressData()->Floor() < lastFloor)
        Run().ProceedFloor();
    SetFloor({Bare(ChallengeRouteNodeType::Stair)});
    Run().PointInBattleData().ChangeGainedChallengePoint(70);
    auto& missions = UserData::Instance().MissionData();
    const auto completed =
        missions.GetTotalMissionProgress(MissionType::ChallengeCompletedCount, 0);
    const auto kinds =
        missions.GetTotalMissionProgress(MissionType::ChallengeCompletedPetKindCount, 0);
    OpenScreen(true);
    const std::int32_t saves = env->SaveCount();
    Screen().GetRouteModel().SelectRoute(Lane::Left);
    // This stair also stands alone, yet a popup has to be confirmed: on the last floor the choice
    // ends the run, unlike the immediate climb from floor 1.
    ASSERT_TRUE(env->ConfirmPopup());
    EXPECT_FALSE(Run().IsChallenging());
    // Ending the run and settling its result cost one save together, not one for each.
    EXPECT_EQ(env->SaveCount(), saves + 1);
    const auto& request = env->SceneRequests().back();
    ASSERT_EQ(request.kind, HeadlessChallengeEnvironment::RequestKind::ChallengeBattleResult);
    EXPECT_TRUE(request.resultData->IsCleared());
    EXPECT_EQ(request.resultData->LastFloor(), lastFloor);
    EXPECT_EQ(request.resultData->Score(), 70);
    EXPECT_EQ(request.resultData->PetMonsterId(), monsterId);
    EXPECT_FALSE(log->Has("floor " + std::to_string(lastFloor + 1) + " wipe"));
    EXPECT_EQ(missions.GetTotalMissionProgress(MissionType::ChallengeCompletedCount, 0),
              completed + 1);
    EXPECT_EQ(missions.GetTotalMissionProgress(MissionType::ChallengeCompletedPetKindCount, 0),
              kinds + 1);
}

// One recovery with the pet's state before it and the expected outcome after it.
struct RecoveryCase {
    std::int32_t hpMax;
    std::int32_t hp;
    std::int32_t growth;  // 0: no ability
    bool enhanced;
    // The change that really took place, as the trace reports it, and not the nominal forty
    // percent: 11 when only 11 points were missing.
    std::int32_t diff;
    std::int32_t hpAfter;
};

class ChallengeRecoveryTest : public ChallengeRunTest,
                              public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(ChallengeRecoveryTest, ARecoveryHealsFortyPercentOrRaisesTheMaximumAtFullHp) {
    const RecoveryCase c = GetParam();
    if (c.growth) {
        // The row gets the same id that is added to the owned abilities below, which is what ties
        // the growth value to this pet's run. Cases without growth skip both steps.
        LoadMasterData([&](OverlayMasterDataSource& source) {
            AbilityRow(source, kTestRowId,
                       ChallengeContinuousEffectType::EnhanceHpMaxGrowthOnRecoveryNode, {c.growth});
        });
        Abilities().Add(kTestRowId, 1);
    }
    BeginRun(c.hpMax);
    // ChangeHp takes a difference, not a target: for a maximum of 101 and a wanted 10 it is given
    // -91.
    RunPet().ChangeHp(c.hp - RunPet().Hp());
    SetFloor(PlainFloor());
    OpenScreen(false);
    Screen().GetRouteModel().SelectRoute(Lane::Center);
    EXPECT_EQ(log->trace.back(),
              std::string("recovery ") + (c.enhanced ? "max " : "heal ") + std::to_string(c.diff));
    EXPECT_EQ(RunPet().Hp(), c.hpAfter);
    EXPECT_EQ(env->SoundCount(c.enhanced ? ChallengeSound::LevelUp : ChallengeSound::Recover), 1);
    EXPECT_TRUE(Run().RouteData().IsWaitingToSelectRoute());
    // The recovery was used up and its lane refilled with the strong mob.
    ASSERT_NE(Run().RouteData().GetRouteNode(Lane::Center), nullptr);
    EXPECT_EQ(Run().RouteData().GetRouteNode(Lane::Center)->MonsterData()->SettingId(), kStrongMob);
}

// Forty percent of 101 is 40.4, cut to 40, so 10 becomes 50. From 90 the same 40 would pass the
// maximum, so the heal stops at 101 and reports 11. At full HP a growth of 5 lifts both maximum
// and HP from 100 to 105, while without the ability the heal reports 0. The last case owns the
// ability but is hurt, so it heals instead of growing.
INSTANTIATE_TEST_SUITE_P(Cases, ChallengeRecoveryTest,
                         ::testing::Values(RecoveryCase{100, 100, 0, false, 0, 100},
                                           RecoveryCase{100, 100, 5, true, 5, 105},
                                           RecoveryCase{101, 10, 0, false, 40, 50},
                                           RecoveryCase{101, 90, 0, false, 11, 101},
                                           RecoveryCase{101, 90, 5, false, 11, 101}));

// The rush and the stair are still in the list, but using up a recovery does not bring them out:
// the rush appears once the boss is beaten, and the stair once the rush has ended. The center lane
// therefore stays null.
TEST_F(ChallengeRouteTest, ALaneStaysEmptyWhenEveryDrawableNodeIsShown) {
    BeginRun();
    SetFloor({Monster(kWeakMob, 10, 1), Bare(ChallengeRouteNodeType::Recovery),
              Monster(kWeakMob, 10, 1), Rush(1, 1), Bare(ChallengeRouteNodeType::Stair)});
    OpenScreen(false);
    Screen().GetRouteModel().SelectRoute(Lane::Center);
    EXPECT_EQ(Run().RouteData().GetRouteNode(Lane::Center), nullptr);
    EXPECT_EQ(Run().RouteData().DisplayedNodeCount(), 2);
}

struct BgmCase {
    std::int32_t floorCount;
    std::vector<std::int32_t> tracks;  // floor 1, 2, ...
};

// The tables fit a third of floorCount / 3 rounded down, with the remainder going to the last
// track. Ten floors give 3, 3 and 4 floors; two floors give a third of 0, so both play track 3.
TEST(ChallengeBgmTest, TheTrackFollowsTheFloorsThird) {
    const std::vector<BgmCase> cases{
        {2, {3, 3}},
        {3, {1, 2, 3}},
        {10, {1, 1, 1, 2, 2, 2, 3, 3, 3, 3}},
    };
    for (const BgmCase& c : cases) {
        for (std::size_t i = 0; i < c.tracks.size(); ++i) {
            EXPECT_EQ(RouteModel::BattleBgmTrack(static_cast<std::int32_t>(i + 1), c.floorCount),
                      c.tracks[i])
                << c.floorCount << " floors, floor " << i + 1;
        }
    }
}

// Shares the way into a rush and the held draw button, so that a test begins at the first draw
// with an empty trace.
class ChallengeRushTest : public ChallengeRunTest {
protected:
    // A run whose left lane shows a rush of this count, with the base point raised to
    // basePoint (10 at the start), selected.
    void RushIn(std::int32_t continuedCount, std::int32_t basePoint = 12, std::int32_t level = 3) {
        BeginRun();
        // The setter adds to the base point, hence the subtraction: a wanted 12 is passed as 2.
        Run().PointInBattleData().ChangeChallengeRushBasePoint(basePoint - 10);
        SetFloor({Rush(level, continuedCount), Monster(kWeakMob, 10, 1),
                  Bare(ChallengeRouteNodeType::Recovery), Bare(ChallengeRouteNodeType::Stair)});
        OpenScreen(false);
        Screen().GetRouteModel().SelectRoute(Lane::Left);
        log->Clear();
    }
    // The touch stays down after the press, so the tests can finish draw after draw without
    // pressing again.
    void HoldDraw() {
        env->SetTouching(true);
        Screen().GetPointRushWaveModel().OnPressDrawButton();
    }
};

// The last draw's first report already pays the points and puts the stair into the lane's data,
// while the view is told to replace the lane only after the popup's OK. Three draws of 12 give 36.
TEST_F(ChallengeRushTest, ThreeDrawsOfTwelveEndTheRushIntoTheStairAndThePopup) {
    RushIn(3);
    const std::int32_t score = Run().PointInBattleData().GainedChallengePoint();
    HoldDraw();
    FinishRushDraw();
    FinishRushDraw();
    Screen().GetPointRushWaveModel().OnFinishWaitToAttackAnimation();
    EXPECT_EQ(log->trace,
              (std::vector<std::string>{"gain 1 12 12", "gain 2 12 24", "gain 3 12 36"}));
    EXPECT_EQ(Run().PointInBattleData().GainedChallengePoint(), score + 36);
    const Node* lane = Run().RouteData().GetRouteNode(Lane::Left);
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(lane->NodeType(), ChallengeRouteNodeType::Stair);
    ASSERT_EQ(env->OpenPopupCount(), 1u);
    const auto& popup = *env->NewestPopup();
    EXPECT_EQ(popup.kind, PopupKind::PointRushResult);
    EXPECT_EQ(popup.level, 3);
    EXPECT_EQ(popup.continuedCount, 3);
    EXPECT_EQ(popup.gainedPoint, 36);
    // The last draw's second report only ends its animation.
    Screen().GetPointRushWaveModel().OnFinishAttackToWaitAnimation();
    EXPECT_FALSE(Screen().GetPointRushWaveModel().IsAnimating());
    EXPECT_EQ(log->trace.size(), 3u);
    env->ConfirmPopup();
    EXPECT_EQ(log->trace, (std::vector<std::string>{"gain 1 12 12", "gain 2 12 24", "gain 3 12 36",
                                                    "rush-closed", "replace 1"}));
}

TEST_F(ChallengeRushTest, ACountOfOneEndsAtTheFirstDraw) {
    RushIn(1);
    HoldDraw();
    Screen().GetPointRushWaveModel().OnFinishWaitToAttackAnimation();
    EXPECT_EQ(env->NewestPopup()->gainedPoint, 12);
}

TEST_F(ChallengeRushTest, TwoRareMobsAndABossRaiseTheBaseToFifteen) {
    BeginRun(100, 100);
    SetFloor({Monster(kRareMob, 1, 1), Monster(kRareMob, 1, 1), Monster(kBoss, 1, 1), Rush(1, 1),
              Bare(ChallengeRouteNodeType::Stair)});
    OpenScreen(false);
    // The boss must fall last, in the right lane, because the rush takes the lane of the beaten
    // boss. The three wins together raise the base from 10 to 15.
    for (const Lane lane : {Lane::Left, Lane::Center, Lane::Right}) {
        Lots({false, true});
        Screen().GetRouteModel().SelectRoute(lane);
        env->SetTouching(true);
        Screen().GetBattleWaveModel().OnPressAttackButton(false);
        // The report hands back the attack it belongs to, so the newest logged one is passed. The
        // defeat report comes after it and frees the lane for the next choice.
        Screen().GetBattleWaveModel().OnFinishAttackAnimation(log->attacks.back());
        Screen().GetBattleWaveModel().OnFinishWaitMonsterDefeatedAnimation(lane);
        Screen().GetBattleWaveModel().OnReleaseAttackButton();
    }
    EXPECT_EQ(Run().RouteData().GetRouteNode(Lane::Right)->NodeType(),
              ChallengeRouteNodeType::PointRush);
    Screen().GetRouteModel().SelectRoute(Lane::Right);
    EXPECT_EQ(Screen().GetPointRushWaveModel().BasePoint(), 15);
}

TEST_F(ChallengeRushTest, ReleasingDuringADrawLetsItFinishAndStartsNoOther) {
    // Five draws leave four to go, so the stop below comes from the release and not from the rush
    // running out.
    RushIn(5);
    HoldDraw();
    Screen().GetPointRushWaveModel().OnReleaseDrawButton();
    env->SetTouching(false);
    FinishRushDraw();
    // Gives the screen a chance to start another draw, which it would take if the hold still
    // counted.
    Screen().AutoUpdate();
    EXPECT_EQ(log->trace.size(), 1u);
    EXPECT_EQ(Screen().GetPointRushWaveModel().DisplayedContinuedCount(), 1);
}

TEST_F(ChallengeRushTest, ClosedAfterTheEndBeforeTheOkResumesOnTheStairWithoutAPopup) {
    RushIn(2);
    HoldDraw();
    FinishRushDraw();
    Screen().GetPointRushWaveModel().OnFinishWaitToAttackAnimation();
    // Read after the rush has paid its 24 points, so an equal score after the resume means that it
    // was not paid a second time.
    const std::int32_t score = Run().PointInBattleData().GainedChallengePoint();
    SaveAndRelaunch();
    env->Clear();
    OpenScreen(true);
    EXPECT_EQ(env->OpenPopupCount(), 0u);
    EXPECT_EQ(Run().RouteData().GetRouteNode(Lane::Left)->NodeType(),
              ChallengeRouteNodeType::Stair);
    EXPECT_EQ(Run().PointInBattleData().GainedChallengePoint(), score);
    EXPECT_TRUE(Run().RouteData().IsWaitingToSelectRoute());
}

// Draws shown before the relaunch are not banked: the 24 points already revealed are dropped, and
// the full 36 are added once at the end, instead of 24 + 36 = 60.
TEST_F(ChallengeRushTest, ClosedDuringARushRevealsAgainFromZeroAndPaysOnce) {
    RushIn(3);
    const std::int32_t score = Run().PointInBattleData().GainedChallengePoint();
    HoldDraw();
    FinishRushDraw();
    FinishRushDraw();
    SaveAndRelaunch();
    env->Clear();
    OpenScreen(true);
    EXPECT_EQ(log->trace.back(), "wave 4 se");
    EXPECT_EQ(Screen().GetPointRushWaveModel().DisplayedContinuedCount(), 0);
    HoldDraw();
    FinishRushDraw();
    FinishRushDraw();
    Screen().GetPointRushWaveModel().OnFinishWaitToAttackAnimation();
    EXPECT_EQ(env->NewestPopup()->continuedCount, 3);
    EXPECT_EQ(Run().PointInBattleData().GainedChallengePoint(), score + 36);
}

}  // namespace
}  // namespace quorbit::test
