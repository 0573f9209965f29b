// A run's monster fight: one exchange computed, applied and saved at once, the defeat's
// reward and lane, the pet's fall scoring the run before the record goes, held buttons,
// and the screen's answers that must not arrive inside the model's own events.
#include <gtest/gtest.h>

#include "support/ChallengeRunTestSupport.h"

namespace quorbit::test {
namespace {

using ChallengeBattleScene::AttackButtonPressingState;
using ChallengeBattleScene::PetAttackType;

// Press computes a whole exchange at once and the log keeps its result, so the tests read
// log->attacks right after it. Animations do not run here: the tests report their end by hand,
// through FinishExchange or the wave model's OnFinish methods.
class ChallengeFightTest : public ChallengeRunTest {
protected:
    // A run whose left lane shows this monster, selected: the fight waits for input.
    void FightIn(Node monster, std::int32_t hpMax = 100, std::int32_t atk = 10,
                 std::int32_t evasion = 0) {
        BeginRun(hpMax, atk, evasion);
        // The plain floor fills the other lanes; replacing its first node puts the monster in the
        // left lane.
        std::vector<Node> nodes = PlainFloor();
        nodes[0] = std::move(monster);
        SetFloor(std::move(nodes));
        OpenScreen(false);
        Screen().GetRouteModel().SelectRoute(Lane::Left);
        // Opening the screen and selecting the lane may write to the log too. Clearing it here
        // makes attacks[0] the first exchange of the test.
        log->Clear();
    }
    // The next exchange's draws: whether the pet evades, then whether its attack hits.
    void Draws(bool evaded, bool hit) { Lots({evaded, hit}); }
    // Touch is switched on first because a frame without any touch makes the model let go of the
    // button.
    void Press(bool hard = false) {
        env->SetTouching(true);
        Screen().GetBattleWaveModel().OnPressAttackButton(hard);
    }
};

TEST_F(ChallengeFightTest, APetStruckToZeroDoesNotAttackAndTheRunIsScoredAndSavedEmpty) {
    FightIn(Monster(kWeakMob, 30, 8));
    // ChangeHp takes a difference, so this brings the pet to 5 HP whatever it had. The monster's 8
    // damage is then more than enough, and the HP must stop at 0 instead of reaching -3.
    RunPet().ChangeHp(5 - RunPet().Hp());
    Run().PointInBattleData().ChangeGainedChallengePoint(40);
    const std::int32_t saves = env->SaveCount();
    Lots({false});  // not evaded; no hit draw follows
    Press();
    // Stops the test here if no exchange was logged, since the next line takes a reference into
    // the vector.
    ASSERT_EQ(log->attacks.size(), 1u);
    const auto& r = log->attacks[0];
    EXPECT_EQ(r.GetMonsterAttackResultData().Damage(), 8);
    EXPECT_EQ(r.GetPetAttackResultData().AttackType(), PetAttackType::NotAttackedWithDeath);
    EXPECT_FALSE(r.GetPetAttackResultData().Damage());
    EXPECT_FALSE(r.GetPetAttackResultData().RecoverHpValueWhenPetAttackHit());
    EXPECT_EQ(r.BeforePetHp(), 5);
    EXPECT_EQ(r.AfterPetHp(), 0);
    EXPECT_FALSE(r.IsPetAlive());
    EXPECT_TRUE(r.IsMonsterAlive());
    EXPECT_EQ(r.AfterMonsterHp(), 30);
    ASSERT_TRUE(r.BattleResultData());
    EXPECT_EQ(r.BattleResultData()->Score(), 40);
    EXPECT_FALSE(r.BattleResultData()->IsCleared());
    EXPECT_EQ(r.BattleResultData()->LastFloor(), 1);
    // By the time Press returns the run has ended, its 40 points are in the challenge record and
    // one save has been made. None of this waits for the screen to finish an animation.
    EXPECT_FALSE(Run().IsChallenging());
    EXPECT_EQ(Challenge().Point(), 40);
    EXPECT_EQ(env->SaveCount(), saves + 1);
    // The result opens only when the lose animation ends.
    EXPECT_TRUE(env->SceneRequests().empty() ||
                env->SceneRequests().back().kind !=
                    HeadlessChallengeEnvironment::RequestKind::ChallengeBattleResult);
    // The end of the attack animation leads to the lose animation, and the model still counts as
    // animating. The result scene is requested when the state model is told to make the
    // transition, with the same result data the exchange carried.
    Screen().GetBattleWaveModel().OnFinishAttackAnimation(r);
    EXPECT_EQ(log->trace.back(), "lose");
    EXPECT_TRUE(Screen().GetBattleWaveModel().IsAnimating());
    Screen().GetStateModel().TransitionToChallengeResult(*r.BattleResultData());
    EXPECT_EQ(env->SceneRequests().back().resultData, r.BattleResultData());
}

TEST_F(ChallengeFightTest, AHitBeyondTheMonstersHpKillsItAndItsLaneIsRefilledBeforeTheAnimation) {
    // The monster has 3 HP, 4 attack and 115 coins. The pet's attack of 10 is reported in full as
    // damage, not cut to the 3 HP that were left, while the monster's HP ends at 0.
    FightIn(Monster(kWeakMob, 3, 4, 115), 100, 10);
    Draws(false, true);
    Press();
    const auto& r = log->attacks.at(0);
    EXPECT_EQ(r.GetPetAttackResultData().Damage(), 10);
    EXPECT_EQ(r.AfterMonsterHp(), 0);
    EXPECT_FALSE(r.IsMonsterAlive());
    ASSERT_TRUE(r.GetDefeatMonsterRewardData());
    EXPECT_EQ(r.GetDefeatMonsterRewardData()->GainedChallengeCoin(), 115);
    EXPECT_EQ(r.RemovedDirection(), Lane::Left);
    // The pool's next drawable node is already in the lane.
    const Node* refilled = Run().RouteData().GetRouteNode(Lane::Left);
    ASSERT_NE(refilled, nullptr);
    EXPECT_EQ(refilled->MonsterData()->SettingId(), kStrongMob);
    // The route already waits for the next choice although the screen has yet to play the defeat.
    EXPECT_TRUE(Run().RouteData().IsWaitingToSelectRoute());
    Screen().GetBattleWaveModel().OnFinishAttackAnimation(r);
    EXPECT_EQ(log->trace.back(), "defeated");
    EXPECT_EQ(env->SoundCount(ChallengeSound::Defeat), 1);
    // A defeat needs two answers from the screen: the end of the attack animation starts the
    // defeat and its sound, and the end of this wait shows the new lane and ends the animating
    // state.
    Screen().GetBattleWaveModel().OnFinishWaitMonsterDefeatedAnimation(*r.RemovedDirection());
    EXPECT_EQ(log->trace.back(), "replace 1");
    EXPECT_FALSE(Screen().GetBattleWaveModel().IsAnimating());
}

// One monster kind with the rush base points its defeat adds, and whether the lane it leaves turns
// into a point rush.
struct KindCase {
    std::int32_t settingId;
    std::int32_t basePoint;
    bool laneBecomesRush;
};

class ChallengeDefeatKindTest : public ChallengeFightTest,
                                public ::testing::WithParamInterface<KindCase> {};

TEST_P(ChallengeDefeatKindTest, EachKindAddsItsRushBasePoint) {
    const KindCase c = GetParam();
    // With 1 HP against an attack of 10, the single hit drawn below is sure to be a defeat.
    FightIn(Monster(c.settingId, 1, 1), 100, 10);
    const std::int32_t before = Run().PointInBattleData().ChallengeRushBasePoint();
    Draws(false, true);
    Press();
    EXPECT_EQ(log->attacks.at(0).GetDefeatMonsterRewardData()->AddedChallengeBasePoint(),
              c.basePoint);
    EXPECT_EQ(Run().PointInBattleData().ChallengeRushBasePoint(), before + c.basePoint);
    const Node* lane = Run().RouteData().GetRouteNode(Lane::Left);
    // An empty lane counts as not being a rush, so it fails the boss case, which expects one.
    EXPECT_EQ(lane && lane->NodeType() == ChallengeRouteNodeType::PointRush, c.laneBecomesRush);
}

// The rare monster adds 1 point and leaves an ordinary lane, the boss adds 3 and leaves the rush,
// and the other two kinds add nothing.
INSTANTIATE_TEST_SUITE_P(Kinds, ChallengeDefeatKindTest,
                         ::testing::Values(KindCase{kWeakMob, 0, false},
                                           KindCase{kStrongMob, 0, false},
                                           KindCase{kRareMob, 1, false}, KindCase{kBoss, 3, true}));

// The coins a monster carries, the ability's bonus in percent and the coins the run should
// receive.
struct CoinCase {
    std::int32_t coin;
    std::int32_t abilityPercent;  // 0: no ability
    std::int32_t expected;
};

class ChallengeCoinTest : public ChallengeFightTest,
                          public ::testing::WithParamInterface<CoinCase> {};

TEST_P(ChallengeCoinTest, CoinsAreRoundedHalfAwayFromZero) {
    const CoinCase c = GetParam();
    // The ability is added before FightIn begins the run and must still count in it. With 0
    // percent neither the row nor the ability exists, so the monster's coins arrive unchanged.
    if (c.abilityPercent) {
        LoadMasterData([&](OverlayMasterDataSource& source) {
            AbilityRow(source, kTestRowId,
                       ChallengeContinuousEffectType::AddChallengeCoinAcquisitionAmountByPercent,
                       {c.abilityPercent});
        });
        Abilities().Add(kTestRowId, 1);
    }
    FightIn(Monster(kWeakMob, 1, 1, c.coin));
    const std::int32_t before = Run().GainedChallengeCoin();
    Draws(false, true);
    Press();
    EXPECT_EQ(log->attacks.at(0).GetDefeatMonsterRewardData()->GainedChallengeCoin(), c.expected);
    EXPECT_EQ(Run().GainedChallengeCoin(), before + c.expected);
}

// 115 with 10 percent is 126.5 and becomes 127; 105 with 50 percent is 157.5 and becomes 158. Both
// land on a half, where cutting off the fraction would give one coin less.
INSTANTIATE_TEST_SUITE_P(Rounding, ChallengeCoinTest,
                         ::testing::Values(CoinCase{115, 0, 115}, CoinCase{115, 10, 127},
                                           CoinCase{105, 50, 158}));

TEST_F(ChallengeFightTest, AHitHealAtFullHpChangesNothingButIsReportedInFull) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        AbilityRow(source, kTestRowId,
                   ChallengeContinuousEffectType::RecoverHpByValueWhenPetAttackHit, {5});
    });
    Abilities().Add(kTestRowId, 1);
    FightIn(Monster(kWeakMob, 50, 4), 100, 10, 50);
    // The pet evades, so it is still at its full 100 HP when its own hit would heal it by 5. The
    // heal is reported as 5 although the HP cannot rise.
    Draws(true, true);
    Press();
    const auto& r = log->attacks.at(0);
    EXPECT_FALSE(r.GetMonsterAttackResultData().Damage());
    EXPECT_EQ(r.GetPetAttackResultData().RecoverHpValueWhenPetAttackHit(), 5);
    EXPECT_EQ(r.AfterPetHp(), 100);
}

TEST_F(ChallengeFightTest, EvasionOfAHundredNeverGetsHitAndZeroAlwaysDoes) {
    // The numbers keep both sides alive through forty exchanges: the pet deals at most 1 damage a
    // time to 500 HP, and the twenty hits of the second half cost it 20 x 4 = 80 of its 100 HP.
    FightIn(Monster(kWeakMob, 500, 4), 100, 1, 100);
    Seed(3);
    for (int i = 0; i < 20; ++i) {
        Press();
        FinishExchange();
    }
    for (const auto& r : log->attacks)
        EXPECT_FALSE(r.GetMonsterAttackResultData().Damage());
    // Evasion drops to 0 in the middle of the fight, and the next exchange must already use it.
    // The log is cleared so that the second check does not meet the first twenty results.
    Pet(petId).ChallengeDefaultParameter().Set(100, 1, 0);
    log->Clear();
    for (int i = 0; i < 20; ++i) {
        Press();
        FinishExchange();
    }
    for (const auto& r : log->attacks)
        EXPECT_EQ(r.GetMonsterAttackResultData().Damage(), 4);
}

TEST_F(ChallengeFightTest, AHeldButtonRepeatsOnlyAfterEachAnimationAndStopsWithoutTouch) {
    FightIn(Monster(kWeakMob, 1000, 1), 1000, 1);
    Seed(5);
    Press(true);
    EXPECT_EQ(log->attacks.size(), 1u);
    // Frames during the animation start nothing.
    for (int i = 0; i < 5; ++i)
        Screen().AutoUpdate();
    EXPECT_EQ(log->attacks.size(), 1u);
    EXPECT_EQ(log->attacks[0].GetPetAttackResultData().AttackType(), PetAttackType::HardAttack);
    // Ending the animation starts nothing by itself; the next frame's AutoUpdate sees the button
    // still held and begins the second exchange.
    FinishExchange();
    Screen().AutoUpdate();
    EXPECT_EQ(log->attacks.size(), 2u);
    // Released during the animation: the exchange finishes, no new one starts.
    Screen().GetBattleWaveModel().OnReleaseAttackButton();
    FinishExchange();
    Screen().AutoUpdate();
    EXPECT_EQ(log->attacks.size(), 2u);
    // A missed release: a frame without any touch lets go.
    Press(false);
    FinishExchange();
    env->SetTouching(false);
    Screen().AutoUpdate();
    EXPECT_EQ(Screen().GetBattleWaveModel().GetAttackButtonPressingState(),
              AttackButtonPressingState::NotPressing);
    // Touch alone does not resume the attack: the press was dropped in the frame without touch, so
    // a new press would be needed and the count stays at 3.
    env->SetTouching(true);
    Screen().AutoUpdate();
    EXPECT_EQ(log->attacks.size(), 3u);
}

#if QUORBIT_DEVELOPMENT_BUILD
// The handler answers from within the event that OnFinishAttackAnimation raises, before the model
// has finished its own change of state. This test is compiled in development builds alone.
TEST_F(ChallengeFightTest, AnAnswerFromInsideTheModelsOwnEventThrows) {
    FightIn(Monster(kWeakMob, 1000, 1));
    Seed(5);
    auto& wave = Screen().GetBattleWaveModel();
    wave.OnChangeToMovingToWaitState = [&wave] { wave.OnFinishMoveToWaitPoint(); };
    Press();
    EXPECT_NE(ExceptionMessage([&] {
                  wave.OnFinishAttackAnimation(log->attacks.at(0));
              }).find("inside the model's own event"),
              std::string::npos);
}
#endif

TEST_F(ChallengeFightTest, AnEventWithoutASubscriberThrows) {
    FightIn(Monster(kWeakMob, 1000, 1));
    // With the handler removed, the press itself must fail with a message, since a model that went
    // on would wait for an animation nobody was told to play.
    Screen().GetBattleWaveModel().OnChangeToAttackingState = nullptr;
    Seed(5);
    EXPECT_NE(ExceptionMessage([&] { Press(); }).find("has no subscriber"), std::string::npos);
}

TEST_F(ChallengeFightTest, ThePlainButtonsDoNothingWhileAnExchangeAnimatesOrAfterTheEnd) {
    FightIn(Monster(kWeakMob, 1000, 1));
    Seed(5);
    Press();
    const std::size_t tips = env->Tips().size();
    Screen().OnClickShowSuspendOrGiveUpButton();
    Screen().AddInventoryScene();
    Screen().ShowTips();
    EXPECT_EQ(env->OpenPopupCount(), 0u);
    EXPECT_EQ(env->Tips().size(), tips);
    // Taken before GameOver, so the final comparison also shows that ending the run this way
    // requests no scene.
    const std::size_t requests = env->SceneRequests().size();
    FinishExchange();
    Screen().GetStateModel().GameOver(false);
    Screen().OnClickShowSuspendOrGiveUpButton();
    Screen().AddInventoryScene();
    Screen().ShowTips();
    EXPECT_EQ(env->OpenPopupCount(), 0u);
    EXPECT_EQ(env->Tips().size(), tips);
    EXPECT_EQ(env->SceneRequests().size(), requests);
}

}  // namespace
}  // namespace quorbit::test
