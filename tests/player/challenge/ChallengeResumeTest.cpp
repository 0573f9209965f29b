// A run saved in each of the four situations it can be resumed in (choosing a lane, a
// monster fight, a point rush, the bonus shop) reads back equal member by member, and
// the rules decide the same situation after the reload.
#include <gtest/gtest.h>

#include "ChallengeTestSupport.h"
#include "data/json/JsonConvert.h"

namespace quorbit::test {
namespace {

using Lane = ChallengeNodeDirection;
using NodeType = ChallengeRouteNodeType;

class ChallengeResumeTest : public ChallengeTest {
protected:
    enum class Situation { ChoosingLane, Fighting, PointRushing, InBonusShop };

    static Situation Decide(const UserChallengeRouteData& route) {
        // The battle screen's order of tests on resuming.
        if (route.IsWaitingToSelectRoute())
            return Situation::ChoosingLane;
        if (route.IsPointRushing())
            return Situation::PointRushing;
        if (route.IsConfrontingMonster())
            return Situation::Fighting;
        if (route.IsInBonusShop())
            return Situation::InBonusShop;
        ADD_FAILURE() << "no situation to resume";
        return Situation::ChoosingLane;
    }
    // Deals with the leftmost lane that shows a node of that type's opposite until a
    // lane shows `wanted`; returns that lane.
    Lane BringIntoALane(
        const std::function<bool(const UserChallengeBattleRouteNodeData&)>& wanted) {
        auto& route = Run().RouteData();
        for (int step = 0; step < 40; ++step) {
            for (const Lane lane : {Lane::Left, Lane::Center, Lane::Right}) {
                if (const auto* node = route.GetRouteNode(lane); node && wanted(*node))
                    return lane;
            }
            for (const Lane lane : {Lane::Left, Lane::Center, Lane::Right}) {
                const auto* node = route.GetRouteNode(lane);
                if (!node || !node->IsDrawableAsRoute() ||
                    (node->MonsterData() && node->MonsterData()->IsBoss()))
                    continue;
                route.SetSelectedDirection(lane);
                route.RemoveSelectedNode();
                route.RefillDisplayedRouteIfEnabled();
                break;
            }
        }
        ADD_FAILURE() << "the node never came into a lane";
        return Lane::Left;
    }
    // Saves, forgets the state in memory and loads it again as the next launch does.
    void SaveAndReload(Situation expected) {
        const UserChallengeData before = Challenge();
        PlayingUser().Save();
        UserData::ResetForTesting();
        const UserChallengeData& after = UserData::Instance().ChallengeData();
        EXPECT_EQ(after, before);
        EXPECT_EQ(after.BattleData().RouteData(), before.BattleData().RouteData());
        EXPECT_EQ(after.BattleData().ChallengingPetData(),
                  before.BattleData().ChallengingPetData());
        EXPECT_EQ(after.BattleData().BonusData(), before.BattleData().BonusData());
        EXPECT_EQ(after.BattleData().PointInBattleData(), before.BattleData().PointInBattleData());
        EXPECT_EQ(Decide(after.BattleData().RouteData()), expected);
        EXPECT_EQ(Decide(before.BattleData().RouteData()), expected);
        EXPECT_EQ(after.BattleData().RouteData().SelectedDirection(),
                  before.BattleData().RouteData().SelectedDirection());
        // The rules go on from the reloaded record as they would have from the first.
        EXPECT_EQ(RunPet().HpMax(), before.BattleData().ChallengingPetData()->HpMax());
    }

    void SetUp() override {
        ChallengeTest::SetUp();
        StartRun(PetWith(140, 22, 4));
        Run().ChangeGainedChallengeCoin(250);
        Run().PointInBattleData().ChangeChallengeRushBasePoint(4);
    }
};

TEST_F(ChallengeResumeTest, ChoosingALane) {
    auto& route = Run().RouteData();
    route.SetSelectedDirection(Lane::Center);
    route.RemoveSelectedNode();
    route.RefillDisplayedRouteIfEnabled();
    SaveAndReload(Situation::ChoosingLane);
}

TEST_F(ChallengeResumeTest, AMonsterFight) {
    const Lane lane = BringIntoALane(
        [](const auto& node) { return node.MonsterData() && !node.MonsterData()->IsBoss(); });
    Run().SetSelectedRoute(lane);
    Run().RouteData().CurrentSelectedNode()->MonsterData()->ChangeHp(-7);
    RunPet().ChangeHp(-30);
    SaveAndReload(Situation::Fighting);
    EXPECT_EQ(RunPet().Hp(), 110);
}

TEST_F(ChallengeResumeTest, APointRush) {
    const Lane lane = BringIntoALane(
        [](const auto& node) { return node.MonsterData() && node.MonsterData()->IsBoss(); });
    Run().SetSelectedRoute(lane);
    Run().RouteData().ReplaceSelectedNodeToPointRush(lane);
    Run().SetSelectedRoute(lane);
    Run().PointInBattleData().ChangeGainedChallengePoint(42);
    SaveAndReload(Situation::PointRushing);
    const auto* rush = Run().RouteData().CurrentSelectedNode()->PointRushData().operator->();
    EXPECT_GE(rush->ContinuedCount(), 1);
    EXPECT_FALSE(rush->HasFinished());
}

TEST_F(ChallengeResumeTest, TheBonusShop) {
    const Lane lane = BringIntoALane(
        [](const auto& node) { return node.NodeType() == NodeType::ChallengeBonusShop; });
    Run().SetSelectedRoute(lane);
    auto& shop = *Run().RouteData().CurrentSelectedNode()->ShopData();
    shop.DecideBonusShopItemSettingIdList(1);
    auto& offer = shop.ShopItemBonusItemUnitList()[1];
    Run().ChangeGainedChallengeCoin(-offer.BonusSetting().price);
    offer.SetHasBought(true);
    Run().BonusData().AddOrEnhance(offer.BonusSettingId());
    SaveAndReload(Situation::InBonusShop);
    EXPECT_TRUE(Run()
                    .RouteData()
                    .CurrentSelectedNode()
                    ->ShopData()
                    ->ShopItemBonusItemUnitList()[1]
                    .HasBought());
    EXPECT_EQ(Run().BonusData().BonusList().size(), 1u);
}

}  // namespace
}  // namespace quorbit::test
