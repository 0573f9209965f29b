// The battle's state machine, walked through every row of its transitions with the
// test answering for the screen: presses, moves, kills with their rewards, the clear,
// losing, escaping, the back key, the held button and what game over ignores.
#include <gtest/gtest.h>

#include "player/UserData.h"
#include "scenes/battle/BattleLogicUtil.h"
#include "support/BattleTestSupport.h"

namespace quorbit::test {
namespace {

using BattleScene::BattleSound;
using BattleScene::PlayerState;
using BattleScene::StateModel;
using SceneRequest = BattleScene::HeadlessBattleEnvironment::SceneRequest;

constexpr std::int32_t kStage = 1901;
// Monster ids are the stage number times 1000 plus 1 or 2. They are written out because the
// expected traces contain them as text.
constexpr std::int32_t kMob = 1901001;
constexpr std::int32_t kBoss = 1901002;

// Nothing advances by itself in these tests: each one calls the screen's callbacks by hand. The
// log records the events the battle raises, and the environment records saves, sounds, blockers
// and scene requests.
class StateModelTest : public BattleTest {
protected:
    // Three waves: one mob for waves 0 and 1, the boss for the last. Both have 1 HP
    // unless a test says otherwise, so that any hit kills.
    void LoadStage(MonsterRow mob = {}, MonsterRow boss = {}, StageRow stage = {}) {
        // The id, waves and type are set here over whatever the caller passed, so a test fills in
        // only the values it cares about. With a wave count of 1 the boss row is loaded but its
        // wave is never reached.
        stage.id = kStage;
        mob.id = kMob;
        mob.waves = {0, 1};
        boss.id = kBoss;
        boss.type = MonsterType::Boss;
        boss.waves = {2};
        LoadWith({stage}, {mob, boss});
    }
    // An attack of 1 lets the player survive the exchanges. Tests copy this row and raise single
    // values to make a monster that endures or one that kills.
    static MonsterRow Weak() {
        MonsterRow row;
        row.hpMax = 1;
        row.atk = 1;
        row.agi = 0;
        return row;
    }
    // A player who always hits (the weapon's agility is far above the monsters').
    void Start() {
        // Calling Player() again keeps the same player, so coins, items or kills a test gave
        // before Start are still there.
        Player();
        SetWeapon(1000, {});
        PrepareBattle(kStage);
        // The first monster is still appearing when this returns. A test has to call
        // FinishAppearing before a press counts.
        BeginBattle();
    }
    PlayerState State() const { return battle->GetStateModel().CurrentPlayerState(); }
    // The log's trace from index `from` on.
    std::vector<std::string> TraceFrom(std::size_t from) const {
        // Returns a copy, so events raised later do not change it. The index must not exceed the
        // trace's size, which holds for a mark taken from that size earlier.
        return {log->trace.begin() + static_cast<std::ptrdiff_t>(from), log->trace.end()};
    }
};

TEST_F(StateModelTest, ThreeWavesFightTwoMobsThenTheBossAndThePressAfterTheBossClears) {
    LoadStage(Weak(), Weak());
    Start();
    // The order matters as well as the content: the heal list is built before the first wave, and
    // the state changes before the monster is announced.
    EXPECT_EQ(log->trace, (std::vector<std::string>{"items", "wave 0/3",
                                                    "state WaitingMonsterAppearingAnimation",
                                                    "monster 1901001 1"}))
        << "auto mode without tickets raises nothing";
    EXPECT_EQ(environment.SaveCount(), 1) << "the battle saves once when prepared";
    EXPECT_EQ(environment.BannerHiddenCount(), 1);
    EXPECT_EQ(environment.StageBgmRequests(), std::vector<std::int32_t>{kStage});
    EXPECT_EQ(Player().StageData().PlayedStageIdList().back(), kStage);

    for (int wave = 0; wave < 3; ++wave) {
        SCOPED_TRACE(wave);
        FinishAppearing();
        ASSERT_EQ(State(), PlayerState::Waiting);
        // Marked once the monster has appeared, so the slice holds this exchange and nothing of
        // the wave's start.
        const std::size_t mark = log->trace.size();
        battle->GetStateModel().OnPressAttackButton();
        EXPECT_EQ(State(), PlayerState::MovingToAttack);
        // The press only starts the move. The attack, the kill and the reward all happen in this
        // call, when the screen reports that the player has arrived.
        battle->GetStateModel().OnPlayerMovedToAttackPoint();
        const std::string killed = wave < 2 ? "reward 1901001" : "reward 1901002";
        EXPECT_EQ(TraceFrom(mark),
                  (std::vector<std::string>{"state MovingToAttack", "state Attacking", "attack",
                                            "state WaitingMonsterDefeatedAnimation", killed}));
        // Released before the defeat animation ends, so no held button is involved when the state
        // goes back to Waiting.
        battle->GetStateModel().OnReleaseAttackButton();
        battle->GetStateModel().OnFinishedDefeatingMonster();
        EXPECT_EQ(State(), PlayerState::Waiting) << "manual mode waits after a kill";
        EXPECT_FALSE(battle->GetUnitModel().IsMonsterAlive()) << "the dead monster stays";
        const std::size_t beforePress = log->trace.size();
        // The same press that attacks a living monster moves on when the monster is dead: to the
        // next wave after waves 0 and 1, to the clear after wave 2.
        battle->GetStateModel().OnPressAttackButton();
        if (wave < 2) {
            EXPECT_EQ(TraceFrom(beforePress),
                      (std::vector<std::string>{
                          "wave " + std::to_string(wave + 1) + "/3",
                          "state WaitingMonsterAppearingAnimation",
                          "monster " + std::to_string(wave == 0 ? kMob : kBoss) + " 1"}));
        } else {
            EXPECT_EQ(TraceFrom(beforePress), std::vector<std::string>{"state ClearedStage"});
        }
    }
    EXPECT_EQ(State(), PlayerState::ClearedStage);
    EXPECT_TRUE(battle->GetStateModel().IsGameOver());
    EXPECT_EQ(environment.SceneRequests(), std::vector<SceneRequest>{SceneRequest::BattleBonus});
    ASSERT_TRUE(environment.LastBonusRequest());
    EXPECT_EQ(environment.LastBonusRequest()->stageId, kStage);
    EXPECT_FALSE(environment.LastBonusRequest()->isRareBossAppeared);
    EXPECT_TRUE(Player().StageData().IsStageCleared(kStage));
    // The two mob kills and the clear itself add no save of their own.
    EXPECT_EQ(environment.SaveCount(), 2) << "prepared, then the boss's kill";
    EXPECT_EQ(Player().DefeatedMonsterCountList().At(kMob), 2);
    EXPECT_EQ(Player().DefeatedMonsterCountList().At(kBoss), 1);
}

TEST_F(StateModelTest, OnlyWaitingAcceptsPressesAndTheEscape) {
    MonsterRow tough = Weak();
    // One million HP keeps the monster alive through the exchange, so the battle passes through
    // MovingToWait instead of ending in a kill.
    tough.hpMax = 1000000;
    LoadStage(tough, Weak());
    Start();
    StateModel& states = battle->GetStateModel();
    // Tries every input that would act in Waiting and checks that the state, the trace and the
    // scene requests stay as they were. The release follows the press at once, so no held button
    // carries over into the next state.
    const auto nothingHappens = [&](PlayerState expected) {
        SCOPED_TRACE(BattleScene::PlayerStateName(expected));
        const std::size_t mark = log->trace.size();
        states.OnPressAttackButton();
        states.OnReleaseAttackButton();
        states.EscapeFromBattle();
        states.AutoUpdatePlayerState();
        battle->OnPushBackKey();
        EXPECT_EQ(State(), expected);
        EXPECT_EQ(log->trace.size(), mark);
        EXPECT_TRUE(environment.SceneRequests().empty());
    };
    nothingHappens(PlayerState::WaitingMonsterAppearingAnimation);
    FinishAppearing();
    states.OnPressAttackButton();
    states.OnReleaseAttackButton();
    nothingHappens(PlayerState::MovingToAttack);
    states.OnPlayerMovedToAttackPoint();
    ASSERT_EQ(State(), PlayerState::MovingToWait) << "both alive after the exchange";
    nothingHappens(PlayerState::MovingToWait);
    states.OnPlayerMovedToWaitPoint();
    // The presses made during the earlier states were dropped, not stored: the battle rests in
    // Waiting until a new one comes.
    EXPECT_EQ(State(), PlayerState::Waiting);
}

TEST_F(StateModelTest, AnExchangeInWhichBothFallIsLost) {
    MonsterRow strong = Weak();
    // The mob still has 1 HP, so a single exchange kills both sides.
    strong.atk = 100000;
    strong.agi = 100;  // the monster always hits
    LoadStage(strong, Weak());
    UserData& user = Player();
    user.ChangeCoinCount(1000);
    const std::int64_t level = user.BattleBaseData().Level();
    Start();
    FinishAppearing();
    battle->GetStateModel().OnPressAttackButton();
    const std::size_t mark = log->trace.size();
    battle->GetStateModel().OnPlayerMovedToAttackPoint();

    // One attack record carries the result for both sides. The player's death decides, so the
    // mob's death brings no reward and no kill count.
    ASSERT_EQ(log->attacks.size(), 1u);
    EXPECT_FALSE(log->attacks[0].IsPlayerAlive);
    EXPECT_FALSE(log->attacks[0].IsMonsterAlive);
    // The expected loss comes from the game's own formula, so this test checks that the result is
    // applied once and with the right inputs, not the formula itself.
    const std::int64_t lost = BattleScene::BattleLogicUtil::CalcLostCoinWhenLose(
        1000, level, MasterData::Instance().General().reduce_coin_percent_when_losing);
    // The loss is announced before the state becomes Defeated, so the lost coins are known by the
    // time that state arrives.
    EXPECT_EQ(TraceFrom(mark),
              (std::vector<std::string>{"state Attacking", "attack", "lose " + std::to_string(lost),
                                        "state Defeated"}));
    EXPECT_EQ(user.Coin(), 1000 - lost) << "taken once";
    EXPECT_TRUE(log->rewards.empty());
    EXPECT_FALSE(user.DefeatedMonsterCountList().Contains(kMob)) << "the kill does not count";
    EXPECT_EQ(environment.BlockerCount(), 1);
    EXPECT_EQ(environment.SoundCount(BattleSound::Lose), 1);
    EXPECT_EQ(environment.SoundCount(BattleSound::PlayerAttackHit), 0)
        << "no strike sound for the exchange that killed the monster";
    EXPECT_EQ(environment.SaveCount(), 2) << "prepared, then the loss";
    EXPECT_TRUE(environment.SceneRequests().empty()) << "the losing animation plays first";

    battle->GetStateModel().OnFinishedLosingAnimation();
    // The second call is deliberate. It must not lower the blocker below 0, ask for the stage
    // selection again or take more coins.
    battle->GetStateModel().OnFinishedLosingAnimation();
    EXPECT_EQ(environment.BlockerCount(), 0) << "lowered exactly once";
    battle->GetStateModel().ReleaseLoseBlockerOnTeardown();
    EXPECT_EQ(environment.BlockerCount(), 0) << "the scene going after the loss lowers nothing";
    EXPECT_EQ(environment.SceneRequests(), std::vector<SceneRequest>{SceneRequest::StageSelect});
    EXPECT_EQ(user.Coin(), 1000 - lost);
}

// A battle unloaded while its losing animation runs lowers the losing blocker once; a
// late animation call after that lowers nothing more, and a battle not lost has none.
TEST_F(StateModelTest, TheLosingBlockerIsLoweredOnceWhenTheSceneGoesMidAnimation) {
    MonsterRow strong = Weak();
    strong.atk = 100000;
    strong.agi = 100;
    LoadStage(strong, Weak());
    Player();
    Start();
    StateModel& states = battle->GetStateModel();
    // Called on a battle still running. A release that did not check for a raised blocker would
    // bring the count to -1.
    states.ReleaseLoseBlockerOnTeardown();
    EXPECT_EQ(environment.BlockerCount(), 0) << "nothing raised, nothing lowered";
    FinishAppearing();
    states.OnPressAttackButton();
    states.OnPlayerMovedToAttackPoint();
    ASSERT_EQ(State(), PlayerState::Defeated);
    ASSERT_EQ(environment.BlockerCount(), 1);
    states.ReleaseLoseBlockerOnTeardown();
    states.ReleaseLoseBlockerOnTeardown();
    EXPECT_EQ(environment.BlockerCount(), 0);
    states.OnFinishedLosingAnimation();
    EXPECT_EQ(environment.BlockerCount(), 0) << "a late callback lowers nothing more";
    // This total does not fall when the blocker is lowered, so it shows that no later call raised
    // it again and lowered it unseen.
    EXPECT_EQ(environment.BlockerRaisedTotal(), 1);
}

TEST_F(StateModelTest, GameOverIgnoresEveryLaterCall) {
    // With one wave the mob is the last monster, so a single kill and one more press reach the
    // clear.
    LoadStage(Weak(), Weak(), StageRow{.waveCount = 1});
    Start();
    StateModel& states = battle->GetStateModel();
    FinishAppearing();
    states.OnPressAttackButton();
    states.OnPlayerMovedToAttackPoint();
    states.OnFinishedDefeatingMonster();
    states.OnPressAttackButton();
    ASSERT_EQ(State(), PlayerState::ClearedStage);
    const std::size_t mark = log->trace.size();
    // Each of these calls has an effect in some earlier state. After the clear none may raise an
    // event or ask for a second scene.
    states.OnPressAttackButton();
    states.AutoUpdatePlayerState();
    states.OnPlayerMovedToAttackPoint();
    states.ClearStage();
    states.EscapeFromBattle();
    EXPECT_EQ(log->trace.size(), mark);
    EXPECT_EQ(environment.SceneRequests().size(), 1u) << "the bonus is asked for once";
}

TEST_F(StateModelTest, AutoModeMovesOnAfterAKillExceptAfterTheLastWave) {
    LoadStage(Weak(), Weak());
    // One ticket is enough for this stage, and a new player's switch is already on, so the battle
    // starts in auto mode without a toggle.
    Player().ItemData().ChangeCount(UserItemData::AutoAttackTicketItemId, 1);
    Start();
    StateModel& states = battle->GetStateModel();
    ASSERT_TRUE(states.IsAutoMode());
    FinishAppearing();
    // Stands for one frame of the screen. In auto mode it does what a press would do, but only in
    // Waiting.
    states.AutoUpdatePlayerState();
    ASSERT_EQ(State(), PlayerState::MovingToAttack) << "auto mode presses while waiting";
    states.OnPlayerMovedToAttackPoint();
    // The end of the defeat animation starts wave 1 by itself, with no update in between. In
    // manual mode the same call stops in Waiting.
    states.OnFinishedDefeatingMonster();
    EXPECT_EQ(State(), PlayerState::WaitingMonsterAppearingAnimation)
        << "straight to the next monster";
    EXPECT_EQ(battle->GetWaveModel().CurrentWaveIndex(), 1);
    // Wave 1 and then the boss in wave 2 go through the same round of calls, with no button
    // pressed.
    FinishAppearing();
    states.AutoUpdatePlayerState();
    states.OnPlayerMovedToAttackPoint();
    states.OnFinishedDefeatingMonster();
    FinishAppearing();
    states.AutoUpdatePlayerState();
    states.OnPlayerMovedToAttackPoint();
    states.OnFinishedDefeatingMonster();
    EXPECT_EQ(State(), PlayerState::Waiting) << "after the last wave's monster it waits a frame";
    // The clear is left to this update, which acts on the dead last monster as a manual press
    // would.
    states.AutoUpdatePlayerState();
    EXPECT_EQ(State(), PlayerState::ClearedStage);
}

TEST_F(StateModelTest, AHeldButtonRepeatsWhileTheScreenIsTouched) {
    MonsterRow tough = Weak();
    tough.hpMax = 1000000;
    LoadStage(tough, Weak());
    Start();
    StateModel& states = battle->GetStateModel();
    FinishAppearing();
    // The repetition needs both a press without its release and a finger on the screen. Auto mode
    // is off here, so only the held button can start the next attack.
    environment.SetTouching(true);
    states.OnPressAttackButton();
    states.OnPlayerMovedToAttackPoint();
    states.OnPlayerMovedToWaitPoint();
    ASSERT_EQ(State(), PlayerState::Waiting);
    states.AutoUpdatePlayerState();
    EXPECT_EQ(State(), PlayerState::MovingToAttack) << "held: the next attack at once";
    states.OnPlayerMovedToAttackPoint();
    states.OnPlayerMovedToWaitPoint();
    // The finger left the screen outside the button: no release event came.
    environment.SetTouching(false);
    // This update finds no touch and drops the pressed flag, which makes up for the release that
    // never came.
    states.AutoUpdatePlayerState();
    EXPECT_EQ(State(), PlayerState::Waiting);
    EXPECT_FALSE(states.IsAttackButtonPressed());
    // Touching the screen again is not enough: the flag was cleared, and only a new press would
    // set it.
    environment.SetTouching(true);
    states.AutoUpdatePlayerState();
    EXPECT_EQ(State(), PlayerState::Waiting) << "the repetition stopped";
}

TEST_F(StateModelTest, EscapingWorksOnlyWhileWaitingAndCostsNothing) {
    MonsterRow tough = Weak();
    tough.hpMax = 1000000;
    LoadStage(tough, Weak());
    UserData& user = Player();
    user.ChangeCoinCount(500);
    Start();
    FinishAppearing();
    // The monster survives, so this ends in MovingToWait, the state in which the escape has to be
    // refused.
    PressAndExchange();
    battle->GetStateModel().EscapeFromBattle();
    EXPECT_EQ(State(), PlayerState::MovingToWait) << "not while moving back";
    battle->GetStateModel().OnPlayerMovedToWaitPoint();
    // Read after the exchange, so the one extra save checked below belongs to the escape.
    const std::int32_t saves = environment.SaveCount();
    battle->OnPushBackKey();  // auto mode is off: the back key escapes
    EXPECT_EQ(State(), PlayerState::Escaping);
    EXPECT_EQ(environment.SaveCount(), saves + 1);
    EXPECT_EQ(environment.SoundCount(BattleSound::Escape), 1);
    EXPECT_EQ(environment.SceneRequests(), std::vector<SceneRequest>{SceneRequest::StageSelect});
    EXPECT_EQ(user.Coin(), 500);
}

TEST_F(StateModelTest, TheBackKeyWithAutoModeOnOnlySwitchesItOff) {
    MonsterRow tough = Weak();
    tough.hpMax = 1000000;
    LoadStage(tough, Weak());
    Player().ItemData().ChangeCount(UserItemData::AutoAttackTicketItemId, 1);
    Start();
    FinishAppearing();
    ASSERT_TRUE(battle->GetStateModel().IsAutoMode());
    // The first press uses up the key: auto mode goes off, the state stays Waiting and no scene is
    // asked for. The second press, now in manual mode, escapes.
    battle->OnPushBackKey();
    EXPECT_FALSE(battle->GetStateModel().IsAutoMode());
    EXPECT_FALSE(Player().IsAutoModeOn()) << "the switch is saved off";
    EXPECT_EQ(State(), PlayerState::Waiting);
    EXPECT_TRUE(environment.SceneRequests().empty());
    battle->OnPushBackKey();
    EXPECT_EQ(State(), PlayerState::Escaping);
}

TEST_F(StateModelTest, AKillGivesCoinsExpAndADropWithOneSound) {
    MonsterRow mob = Weak();
    mob.coin = 7;
    mob.exp = 3;
    mob.dropItemId = 10001;
    // A chance of 100 makes the drop certain, so the test does not depend on the random generator.
    mob.dropPercent = 100;
    LoadStage(mob, Weak());
    UserData& user = Player();
    // A level where 3 EXP does not level up, so the drop's own sound plays.
    while (user.BattleBaseData().GetRequiredExpOnCurrentLevel() -
               user.BattleBaseData().ExpOnCurrentLevel() <=
           3) {
        user.GainExp(user.BattleBaseData().GetRequiredExpOnCurrentLevel());
    }
    Start();
    FinishAppearing();
    PressAndExchange();
    ASSERT_EQ(log->rewards.size(), 1u);
    const auto& reward = log->rewards[0];
    EXPECT_EQ(reward.MonsterId, kMob);
    EXPECT_EQ(reward.GainedCoin, 7);
    EXPECT_EQ(reward.GainedExp, 3);
    EXPECT_FALSE(reward.LevelUpDiffData);
    ASSERT_TRUE(reward.DropItemData);
    EXPECT_EQ(reward.DropItemData->ItemId, 10001);
    EXPECT_FALSE(reward.DropItemData->HasOverLimited);
    // A new player has no coins, so the total equals this one reward.
    EXPECT_EQ(user.Coin(), 7);
    EXPECT_EQ(user.ItemData().GetItemCount(10001), 1);
    // The dropped item belongs to the heal list, so its count on the screen has to be refreshed.
    EXPECT_EQ(log->healListReloads, 2) << "built, then redrawn by the drop";
    EXPECT_EQ(environment.SoundCount(BattleSound::ItemDrop), 1);
    EXPECT_EQ(environment.SoundCount(BattleSound::Defeat), 0);
    EXPECT_EQ(environment.SaveCount(), 1) << "an ordinary kill is not saved by itself";
}

TEST_F(StateModelTest, ADropAtItsLimitIsReportedAndNotAdded) {
    MonsterRow mob = Weak();
    mob.dropItemId = 10001;
    mob.dropPercent = 100;
    LoadStage(mob, Weak());
    UserData& user = Player();
    const std::int64_t limit = MasterData::Instance().Item().Get(10001).limit_of_possession;
    ASSERT_GT(limit, 0);
    // Filled exactly to the limit, so one more piece would be the first above it.
    user.ItemData().ChangeCount(10001, limit);
    Start();
    FinishAppearing();
    PressAndExchange();
    ASSERT_EQ(log->rewards.size(), 1u);
    // A refused drop still has its data in the reward. Code that reads it must check
    // HasOverLimited before treating the item as gained.
    ASSERT_TRUE(log->rewards[0].DropItemData);
    EXPECT_TRUE(log->rewards[0].DropItemData->HasOverLimited);
    EXPECT_EQ(user.ItemData().GetItemCount(10001), limit);
}

TEST_F(StateModelTest, ALevelUpSoundTakesPrecedenceAndAMissedDropPlaysTheDefeatSound) {
    MonsterRow mob = Weak();
    // Far more EXP than a level needs, yet the kill is expected to raise the level by exactly one.
    mob.exp = 1000000;
    mob.dropItemId = 10001;
    mob.dropPercent = 100;
    LoadStage(mob, Weak());
    UserData& user = Player();
    const std::int64_t level = user.BattleBaseData().Level();
    Start();
    FinishAppearing();
    PressAndExchange();
    ASSERT_EQ(log->rewards.size(), 1u);
    EXPECT_TRUE(log->rewards[0].LevelUpDiffData);
    EXPECT_EQ(user.BattleBaseData().Level(), level + 1);
    // The level up and the drop happen in the same kill, and only one sound is played for both.
    EXPECT_EQ(environment.SoundCount(BattleSound::LevelUp), 1);
    EXPECT_EQ(environment.SoundCount(BattleSound::ItemDrop), 0) << "even though an item dropped";
    EXPECT_TRUE(log->rewards[0].DropItemData);
}

TEST_F(StateModelTest, TheCollectionMissionsCountAKindOnceAtItsThreshold) {
    LoadStage(Weak(), Weak());
    UserData& user = Player();
    const auto& g = MasterData::Instance().General();
    const std::int64_t desc = g.required_defeated_count_for_monster_desc;
    // With a threshold of 1 the first kill added below would already reach it, before the battle
    // starts.
    ASSERT_GT(desc, 1);
    const auto progress = [&](MissionType type) {
        return user.MissionData().GetTotalMissionProgress(type, 0);
    };
    user.IncrementDefeatedMonsterCount(kMob);
    // Together with the call above this makes desc - 1 kills. With a threshold of 5 the loop runs
    // for i = 1, 2, 3, giving 4 kills, and the battle adds the fifth.
    for (std::int64_t i = 1; i < desc - 1; ++i)
        user.IncrementDefeatedMonsterCount(kMob);
    Start();
    FinishAppearing();
    PressAndExchange();  // the kill that reaches the threshold
    EXPECT_EQ(user.DefeatedMonsterCountList().At(kMob), desc);
    EXPECT_EQ(progress(MissionType::DefeatedMonsterKindsForDescInCollection), 1);
    // Only the battle's kill counts here. The kills added directly to the player raised the
    // monster's own count but not this mission.
    EXPECT_EQ(progress(MissionType::TotalDefeatedMonsterCount), 1);
    // The press after the kill opens wave 1, which has the same mob, so the next kill is of the
    // same kind and one past the threshold.
    battle->GetStateModel().OnFinishedDefeatingMonster();
    battle->GetStateModel().OnPressAttackButton();
    FinishAppearing();
    PressAndExchange();
    EXPECT_EQ(progress(MissionType::DefeatedMonsterKindsForDescInCollection), 1)
        << "later kills of the kind do not count";
    EXPECT_EQ(progress(MissionType::TotalDefeatedMonsterCount), 2);
}

TEST_F(StateModelTest, TheInfiniteTrialMusicCyclesAndSaves) {
    LoadStage(Weak(), Weak());
    Start();
    UserData& user = Player();
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 4; ++i) {
        battle->ChangeInfiniteTrialBgm();
        ids.push_back(user.InfiniteTrialBgmId());
    }
    // A new player starts at 1, so the first change gives 2, and after 3 the cycle goes back to 1.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 3, 1, 2}));
    EXPECT_EQ(environment.SaveCount(), 1 + 4);
    // The first request is the stage music from the battle's start. Each change then asks for the
    // music again.
    EXPECT_EQ(environment.StageBgmRequests().size(), 1u + 4u);
}

TEST_F(StateModelTest, ALanguageChangeRedrawsTheHealItemsThenTellsTheScreen) {
    LoadStage(Weak(), Weak());
    Start();
    const std::size_t mark = log->trace.size();
    battle->OnChangeLocalizedSetting();
    // The heal list comes first, so it is already redrawn when the screen handles the language
    // event.
    EXPECT_EQ(TraceFrom(mark), (std::vector<std::string>{"items", "language"}));
}

TEST_F(StateModelTest, AnEventWithoutItsSubscriberIsAWiringFault) {
    LoadStage(Weak(), Weak());
    Start();
    // Removed only after Start, because the start itself raises this event. FinishAppearing then
    // changes the state to Waiting and meets the empty handler, which must throw with its name
    // instead of being skipped silently.
    battle->GetStateModel().OnChangePlayerState = nullptr;
    const std::string message = ExceptionMessage([&] { FinishAppearing(); });
    EXPECT_NE(message.find("OnChangePlayerState has no subscriber"), std::string::npos) << message;
}

}  // namespace
}  // namespace quorbit::test
