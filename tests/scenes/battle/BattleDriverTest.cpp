// The battle driver on the shipped content: seeded battles played to victory, defeat and
// escape, every state change one the state machine allows, each wave begun once and in
// order, the infinite trial capped and left, and the bonus scene played after a clear.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/DataUtil.h"
#include "data/master/SettingDataUtil.h"
#include "data/random/SeededRandomGenerator.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/records/UserItemData.h"
#include "player/reward/ItemUtil.h"
#include "scenes/battle/BattleDriver.h"
#include "scenes/battle/BattleLogicUtil.h"
#include "support/BattleTestSupport.h"

namespace quorbit::test {
namespace {

using BattleScene::BattleDriver;
using BattleScene::PlayerState;
using Outcome = BattleDriver::Outcome;
using SceneRequest = BattleScene::HeadlessBattleEnvironment::SceneRequest;

constexpr std::int32_t kFirstStage = 1001;
constexpr std::int32_t kInfiniteTrial = 3001;

// The states each state may follow, as the state machine and the screen's answers allow.
bool IsAllowedStep(PlayerState from, PlayerState to) {
    using S = PlayerState;
    // ClearedStage, Defeated and Escaping have no entry of their own. They end a battle, so a
    // state recorded after one of them is refused by the lookup below.
    static const std::map<S, std::set<S>> allowed{
        {S::WaitingMonsterAppearingAnimation, {S::Waiting}},
        {S::Waiting,
         {S::MovingToAttack, S::WaitingMonsterAppearingAnimation, S::ClearedStage, S::Escaping}},
        {S::MovingToAttack, {S::Attacking}},
        {S::Attacking, {S::MovingToWait, S::WaitingMonsterDefeatedAnimation, S::Defeated}},
        {S::MovingToWait, {S::Waiting}},
        {S::WaitingMonsterDefeatedAnimation, {S::Waiting, S::WaitingMonsterAppearingAnimation}},
    };
    const auto it = allowed.find(from);
    return it != allowed.end() && it->second.count(to) > 0;
}

BattleDriver::Options ForStage(std::int32_t stageId) {
    BattleDriver::Options options;
    options.stageId = stageId;
    return options;
}

// Every battle here goes through Play, which checks the recorded states on the way, so each test
// also proves the order of its state changes.
class BattleDriverTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // Set after the base SetUp so that this generator is the one in force when the battle
        // starts. A test that needs another sequence replaces it again.
        DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(7));
    }
    BattleDriver::Result Play(BattleDriver::Options options) {
        // CheckStates refuses an empty list, so recording is switched on whatever the test asked
        // for. The options are a copy, and the caller's own stay as they were.
        options.recordStates = true;
        BattleDriver driver(environment);
        BattleDriver::Result result = driver.Run(options);
        CheckStates(result.states);
        return result;
    }
    // Kept apart from Play because a gtest ASSERT may only be used in a function returning void.
    // When it fails it leaves this function alone, and Play still returns its result.
    static void CheckStates(const std::vector<PlayerState>& states) {
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.front(), PlayerState::WaitingMonsterAppearingAnimation);
        for (std::size_t i = 1; i < states.size(); ++i) {
            EXPECT_TRUE(IsAllowedStep(states[i - 1], states[i]))
                << "step " << i << ": " << PlayerStateName(states[i - 1]) << " -> "
                << PlayerStateName(states[i]);
        }
    }
};

TEST_F(BattleDriverTest, ANewPlayerClearsTheFirstStageWaveByWave) {
    UserData& user = Player();
    const BattleDriver::Result result = Play(ForStage(kFirstStage));
    ASSERT_EQ(result.outcome, Outcome::Cleared);
    EXPECT_EQ(result.nextScene, SceneRequest::BattleBonus);
    EXPECT_EQ(environment.SceneRequests().size(), 1u) << "one scene request only";
    const std::int32_t waves = MasterData::Instance().Stage().Get(kFirstStage).wave_count;
    EXPECT_EQ(result.wavesBegun, waves) << "no wave skipped, none begun twice";
    // One kill for each wave means that every wave of this stage holds a single monster.
    EXPECT_EQ(result.kills, waves);
    EXPECT_GE(result.exchanges, waves);
    EXPECT_EQ(result.states.back(), PlayerState::ClearedStage);
    EXPECT_TRUE(user.StageData().IsStageCleared(kFirstStage));
    // The new player starts without coins, so the whole balance is what this battle brought.
    EXPECT_EQ(user.Coin(), result.coinsGained);
    EXPECT_FALSE(result.isAutoMode) << "a new player has no tickets";
    EXPECT_GT(result.playerHpLeft, 0);
    EXPECT_EQ(result.playerHpLeft, result.playerHpAtStart - result.damageTaken)
        << "no heal: the HP left is the start's less what the monsters took";
}

TEST_F(BattleDriverTest, SeededBattlesRepeatExactly) {
    Player().Save();
    const std::string start = SavedText();
    // The order matters: the save text goes back first, then the state in memory is dropped so
    // that Player() starts again from that text. The generator is renewed last, so both battles
    // begin at the first number of the same sequence.
    const auto play = [&] {
        // The same player state and the same seed each time.
        WriteSave(start);
        UserData::ResetForTesting();
        Player();
        DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(99));
        return Play(ForStage(kFirstStage));
    };
    const BattleDriver::Result first = play();
    const BattleDriver::Result second = play();
    EXPECT_EQ(first.exchanges, second.exchanges);
    EXPECT_EQ(first.coinsGained, second.coinsGained);
    // Equal state lists show that the battles took the same course step by step, and not merely
    // that they ended with the same totals.
    EXPECT_EQ(first.states, second.states);
}

TEST_F(BattleDriverTest, AWeakPlayerLosesALateStageAndItsCoins) {
    UserData& user = Player();
    user.ChangeCoinCount(1000);
    const std::int32_t lastNormal = SettingDataUtil::GetLastNormalStageId(MasterData::Instance());
    const BattleDriver::Result result = Play(ForStage(lastNormal));
    ASSERT_EQ(result.outcome, Outcome::Defeated);
    EXPECT_EQ(result.nextScene, SceneRequest::StageSelect) << "not a continuous stage";
    // The loss is worked out from the 1,000 coins plus what the battle earned before the defeat,
    // so the test needn't know how far the player got.
    const std::int64_t expected = BattleScene::BattleLogicUtil::CalcLostCoinWhenLose(
        1000 + result.coinsGained, user.BattleBaseData().Level(),
        MasterData::Instance().General().reduce_coin_percent_when_losing);
    EXPECT_EQ(result.coinsLost, expected);
    EXPECT_EQ(user.Coin(), 1000 + result.coinsGained - expected);
    EXPECT_EQ(environment.BlockerCount(), 0) << "the losing blocker is lowered again";
    EXPECT_EQ(environment.BlockerRaisedTotal(), 1);
    EXPECT_FALSE(user.StageData().IsStageCleared(lastNormal));
}

TEST_F(BattleDriverTest, TheDriverUsesHealItemsWhenTheHpRunsLow) {
    UserData& user = Player();
    // Zero stands for no heal item found, and the assertion after the loop stops the test in that
    // case. Any heal item will do, so the search ends at the first.
    std::int32_t healItem = 0;
    for (const auto& [id, row] : MasterData::Instance().Item()) {
        if (ItemUtil::CalcItemType(id) == ItemType::Heal) {
            healItem = id;
            break;
        }
    }
    ASSERT_NE(healItem, 0);
    user.ItemData().ChangeCount(healItem, 3);
    BattleDriver::Options options =
        ForStage(SettingDataUtil::GetLastNormalStageId(MasterData::Instance()));
    // A new player in the last normal stage loses HP quickly, so the 60 % mark is passed often
    // enough to use up all three items.
    options.healBelowPercent = 60;
    const BattleDriver::Result result = Play(options);
    EXPECT_EQ(result.healItemsUsed, 3) << "all three, each while waiting with low HP";
    EXPECT_EQ(user.ItemData().GetItemCount(healItem), 0);
}

TEST_F(BattleDriverTest, EscapingAfterTheFirstWaveLeavesForStageSelect) {
    BattleDriver::Options options = ForStage(kFirstStage);
    options.escapeAfterWaves = 1;
    const BattleDriver::Result result = Play(options);
    ASSERT_EQ(result.outcome, Outcome::Escaped);
    EXPECT_EQ(result.nextScene, SceneRequest::StageSelect);
    // The first wave is fought and the second never begins.
    EXPECT_EQ(result.wavesBegun, 1);
    // Escaping costs nothing, unlike a defeat, which takes a share of the coins.
    EXPECT_EQ(result.coinsLost, 0);
    EXPECT_EQ(result.states.back(), PlayerState::Escaping);
}

TEST_F(BattleDriverTest, TheInfiniteTrialIsCappedAndLeftInAutoMode) {
    UserData& user = Player();
    // A strong player with tickets: the trial would never end without the cap.
    user.BattleBaseData().SetAtk(1000000);
    user.BattleBaseData().SetDef(1000000);
    user.BattleBaseData().SetHpMax(100000000);
    user.ItemData().ChangeCount(UserItemData::AutoAttackTicketItemId, 10);
    const std::int32_t price =
        MasterData::Instance().Stage().Get(kInfiniteTrial).required_auto_item_count;
    // The price is read from the stage's row and not written here as a number, so the test follows
    // the shipped content.
    BattleDriver::Options options = ForStage(kInfiniteTrial);
    options.autoMode = true;
    options.maxWavesOfContinuousStage = 25;
    const BattleDriver::Result result = Play(options);
    ASSERT_EQ(result.outcome, Outcome::Escaped);
    EXPECT_TRUE(result.isAutoMode);
    EXPECT_EQ(result.ticketsPaid, price);
    // The tickets are paid once for the whole battle: 25 waves take the same price as one would.
    EXPECT_EQ(user.ItemData().GetItemCount(UserItemData::AutoAttackTicketItemId), 10 - price);
    EXPECT_EQ(result.wavesBegun, 25);
    // The points follow the waves begun and not the kills, which is why 25 points go with 24
    // kills.
    EXPECT_EQ(result.lastInfiniteTrialPoint, 25);
    EXPECT_EQ(user.InfiniteTrialScore(), 25);
    EXPECT_EQ(result.kills, 24) << "the 25th wave's monster was still standing";
    // 15 points of progress: the extra-prize draw was made (1.25 %, lost or won).
    EXPECT_TRUE(result.nextScene == SceneRequest::StageSelect ||
                result.nextScene == SceneRequest::BattleBonus);
}

TEST_F(BattleDriverTest, TheBonusAfterAClearIsGrantedAndSavedOnce) {
    UserData& user = Player();
    const BattleDriver::Result result = Play(ForStage(kFirstStage));
    ASSERT_EQ(result.nextScene, SceneRequest::BattleBonus);
    // A second driver is enough, because the stage to reward reaches the bonus through the
    // environment and not through the driver that played the battle.
    BattleDriver driver(environment);
    // Saves made before the bonus are counted too, so only the difference is compared.
    const std::int32_t savesBefore = environment.SaveCount();
    const auto bonus = driver.RunBonus();
    ASSERT_TRUE(bonus->BonusData());
    EXPECT_EQ(bonus->StageId(), kFirstStage);
    EXPECT_EQ(environment.SaveCount(), savesBefore + 1);
    const SceneRequest next = environment.LastSceneRequest();
    // Which scene follows depends on the seeded draw: a duplicate piece leads to the choice, and
    // anything else to stage select.
    EXPECT_TRUE(next == SceneRequest::StageSelect || next == SceneRequest::ChooseEquipment);
    (void)user;
}

TEST_F(BattleDriverTest, RefusesToRunBeforeTheClockIsSet) {
    // The clock has to be cleared here, right before the battle, because the test's setup comes
    // first.
    ServerTime::Instance().Clear();
    // If nothing is thrown the helper returns "(no exception)", which lacks the expected words, so
    // a battle that runs after all fails the test as well.
    const std::string message = ExceptionMessage([&] { Play(ForStage(kFirstStage)); });
    EXPECT_NE(message.find("Set the server time"), std::string::npos) << message;
}

}  // namespace
}  // namespace quorbit::test
