// The route of a floor: lanes filled from the pool in id order, selection, removal and
// refills, the boss's lane turning into the point rush and the rush's into the stair;
// and the node payloads (monster HP, shop offers, rush length).
#include <gtest/gtest.h>

#include "ChallengeTestSupport.h"
#include "data/json/JsonConvert.h"
#include "engine/core/Exception.h"
#include "player/challenge/ChallengeConstant.h"

namespace quorbit::test {
namespace {

using Lane = ChallengeNodeDirection;
using NodeType = ChallengeRouteNodeType;

// Most tests build a route by themselves, without a run, and drive it one call at a time. A node
// is followed by its id, which is its place in the list given to InitNodeList, so the expected
// lanes can be read as plain numbers. Rush lengths depend on random draws, which the test either
// scripts or makes certain through the percentages.
class UserChallengeRouteDataTest : public ChallengeTest {
protected:
    // Ids 0 to 4 drawable (a monster of HP max 50, a recovery, the boss, a shop, a
    // recovery), 5 the point rush, 6 the stair.
    static std::vector<UserChallengeBattleRouteNodeData> SevenNodes() {
        // The order is part of the test data, because the position decides the id. The rush and
        // the stair come last so that a refill running past the drawable nodes would pick them up
        // and be noticed.
        return {
            UserChallengeBattleRouteNodeData(UserChallengeBattleNodeMonsterData(101, 50, 5, 100)),
            UserChallengeBattleRouteNodeData(NodeType::Recovery),
            UserChallengeBattleRouteNodeData(UserChallengeBattleNodeMonsterData(104, 80, 9, 300)),
            UserChallengeBattleRouteNodeData(UserChallengeBattleNodeShopData()),
            UserChallengeBattleRouteNodeData(NodeType::Recovery),
            UserChallengeBattleRouteNodeData(UserChallengeBattleNodePointRushData(1)),
            UserChallengeBattleRouteNodeData(NodeType::Stair)};
    }
    static std::vector<std::optional<std::int32_t>> Lanes(const UserChallengeRouteData& route) {
        std::vector<std::optional<std::int32_t>> out;
        for (const Lane lane : {Lane::Left, Lane::Center, Lane::Right})
            out.push_back(route.DisplayedNodeUniqueIdList().At(lane));
        return out;
    }
    // Plays one node to its end. A lane must be selected before it can be removed; the removal
    // empties the lane and clears the selection, and the refill then fills one empty lane.
    static void Deal(UserChallengeRouteData& route, Lane lane) {
        route.SetSelectedDirection(lane);
        route.RemoveSelectedNode();
        route.RefillDisplayedRouteIfEnabled();
    }
    using Ids = std::vector<std::optional<std::int32_t>>;
    static constexpr std::nullopt_t none = std::nullopt;
};

TEST_F(UserChallengeRouteDataTest, ANewFloorShowsItsFirstThreeNodes) {
    UserChallengeRouteData route;
    route.InitNodeList(SevenNodes());
    EXPECT_EQ(Lanes(route), (Ids{0, 1, 2}));
    EXPECT_EQ(route.DisplayedNodeCount(), 3);
    EXPECT_TRUE(route.IsWaitingToSelectRoute());
    EXPECT_FALSE(route.SelectedDirection().has_value());
    EXPECT_EQ(route.GetRouteNode(Lane::Center)->NodeType(), NodeType::Recovery);
    // With no lane selected, asking for the current node is an error, not an empty result.
    EXPECT_THROW(route.CurrentSelectedNode(), engine::InvalidOperationException);
}

TEST_F(UserChallengeRouteDataTest, RefillsTakeTheLowestFreeDrawableIdAndNeverTheRushOrStair) {
    UserChallengeRouteData route;
    route.InitNodeList(SevenNodes());
    // Removes id 1. Ids 0 and 2 are still shown, so the lowest free drawable id is 3.
    Deal(route, Lane::Center);
    EXPECT_EQ(Lanes(route), (Ids{0, 3, 2})) << "the centre refilled with id 3";
    Deal(route, Lane::Left);
    EXPECT_EQ(Lanes(route), (Ids{4, 3, 2}));
    // Removes id 3. Ids 5 and 6 remain in the pool but cannot be drawn, so the lane stays empty,
    // and another refill changes nothing.
    Deal(route, Lane::Center);
    EXPECT_EQ(Lanes(route), (Ids{4, none, 2})) << "only the rush and the stair are left";
    route.RefillDisplayedRouteIfEnabled();
    EXPECT_EQ(Lanes(route), (Ids{4, none, 2}));
    EXPECT_EQ(route.DisplayedNodeCount(), 2);
}

TEST_F(UserChallengeRouteDataTest, OneRefillFillsOneLaneInLaneOrder) {
    UserChallengeRouteData route;
    auto nodes = SevenNodes();
    // The extra recovery takes id 3 and moves the shop to 4 and the other nodes up by one, which
    // leaves enough drawable nodes for two refills.
    nodes.insert(nodes.begin() + 3, UserChallengeBattleRouteNodeData(NodeType::Recovery));
    route.InitNodeList(std::move(nodes));
    // Right is emptied before left on purpose: a refill that followed the order of removal would
    // fill right first.
    route.SetSelectedDirection(Lane::Right);
    route.RemoveSelectedNode();
    route.SetSelectedDirection(Lane::Left);
    route.RemoveSelectedNode();
    EXPECT_EQ(Lanes(route), (Ids{none, 1, none}));
    route.RefillDisplayedRouteIfEnabled();
    EXPECT_EQ(Lanes(route), (Ids{3, 1, none}));
    route.RefillDisplayedRouteIfEnabled();
    EXPECT_EQ(Lanes(route), (Ids{3, 1, 4}));
}

TEST_F(UserChallengeRouteDataTest, ASelectionIsRefusedWhileOneStandsOrOnAnEmptyLane) {
    UserChallengeRouteData route;
    route.InitNodeList(SevenNodes());
    route.SetSelectedDirection(Lane::Center);
    EXPECT_EQ(ExceptionMessage([&] { route.SetSelectedDirection(Lane::Left); }),
              "既に経路選択済みです");
    EXPECT_EQ(route.SelectedDirection(), Lane::Center);
    route.RemoveSelectedNode();
    // The removal cleared the selection, so this refusal is about the empty centre lane, not about
    // a standing choice.
    EXPECT_EQ(ExceptionMessage([&] { route.SetSelectedDirection(Lane::Center); }),
              "経路が存在しません");
    // A refused selection must leave nothing selected.
    EXPECT_TRUE(route.IsWaitingToSelectRoute());
    EXPECT_EQ(ExceptionMessage([&] { route.ReplaceNodeToStair(Lane::Center); }), "Node is empty.");
    EXPECT_EQ(Lanes(route), (Ids{0, none, 2}));
}

TEST_F(UserChallengeRouteDataTest, TheBossLaneBecomesTheRushAndTheRushLaneTheStair) {
    UserChallengeRouteData route;
    route.InitNodeList(SevenNodes());
    route.SetSelectedDirection(Lane::Right);
    EXPECT_TRUE(route.IsConfrontingMonster());
    // Swaps the boss, id 2, for the rush, id 5, in the same lane. The selection is cleared too,
    // which is why the lane can be selected again below.
    route.ReplaceSelectedNodeToPointRush(Lane::Right);
    EXPECT_EQ(Lanes(route), (Ids{0, 1, 5}));
    EXPECT_TRUE(route.IsWaitingToSelectRoute());
    EXPECT_FALSE(route.FloorNodeList()->Contains(2)) << "the boss left the pool";
    route.SetSelectedDirection(Lane::Right);
    EXPECT_TRUE(route.IsPointRushing());
    // The rush is marked as finished before its lane is turned into the stair, while it is still
    // the selected node.
    route.CurrentSelectedNode()->PointRushData()->SetToFinishPointRush();
    route.ReplaceNodeToStair(*route.SelectedDirection());
    EXPECT_EQ(Lanes(route), (Ids{0, 1, 6}));
    EXPECT_TRUE(route.IsWaitingToSelectRoute());
    EXPECT_EQ(route.GetRouteNode(Lane::Right)->NodeType(), NodeType::Stair);
}

TEST_F(UserChallengeRouteDataTest, ANodeOfAnUnknownTypeIsRefused) {
    // The expected text is built from the exception type itself, so the test does not depend on
    // that type's wording.
    EXPECT_EQ(ExceptionMessage([] { UserChallengeBattleRouteNodeData(static_cast<NodeType>(6)); }),
              engine::ArgumentOutOfRangeException("nodeType", "6").what());
    for (const auto type : {NodeType::Monster, NodeType::ChallengeBonusShop, NodeType::Recovery})
        EXPECT_TRUE(UserChallengeBattleRouteNodeData(type).IsDrawableAsRoute());
    for (const auto type : {NodeType::PointRush, NodeType::Stair})
        EXPECT_FALSE(UserChallengeBattleRouteNodeData(type).IsDrawableAsRoute());
}

TEST_F(UserChallengeRouteDataTest, AMonsterKeepsItsHpWithinItsRange) {
    UserChallengeBattleNodeMonsterData monster(104, 50, 5, 100);
    // 50 - 40 leaves 10; the next loss of 25 stops at 0. The gains of 10 and 100 then stop at the
    // maximum of 50.
    monster.ChangeHp(-40);
    EXPECT_EQ(monster.Hp(), 10);
    monster.ChangeHp(-25);
    EXPECT_EQ(monster.Hp(), 0);
    monster.ChangeHp(10);
    monster.ChangeHp(100);
    EXPECT_EQ(monster.Hp(), 50);
    EXPECT_TRUE(monster.IsBoss());
    // A monster whose id has no setting can still be built; its setting is null, so callers have
    // to check for that.
    EXPECT_EQ(UserChallengeBattleNodeMonsterData(12345, 1, 1, 1).SettingData(), nullptr);
}

TEST_F(UserChallengeRouteDataTest, AShopOffersItsFloorsBonusesAndRefillsThemAll) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        MergeRow(source, "master/ChallengeFloor.json", 1, R"({"bonus_shop_item_list":[11,12,13]})");
    });
    UserChallengeBattleNodeShopData shop;
    shop.DecideBonusShopItemSettingIdList(1);
    // A reference is kept so that later changes to the shop, including the clearing at the end,
    // are seen through it.
    const auto& offers = shop.ShopItemBonusItemUnitList();
    ASSERT_EQ(offers.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(offers[i].BonusSettingId(), 11 + static_cast<std::int32_t>(i));
        EXPECT_FALSE(offers[i].HasBought());
    }
    EXPECT_EQ(offers[0].BonusSetting().id, 11);
    // One bonus is marked as bought so that the refill has something to undo.
    shop.ShopItemBonusItemUnitList()[1].SetHasBought(true);
    shop.RefillAll();
    for (const auto& offer : offers)
        EXPECT_FALSE(offer.HasBought());
    shop.ClearItemList();
    EXPECT_TRUE(offers.empty());
}

TEST_F(UserChallengeRouteDataTest, ARushLengthIsItsMinimumPlusTheWinsInARow) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        const std::string file = "master/ChallengePointRushLevel.json";
        MergeRow(source, file, 1, R"({"continuation_percent":0,"minimum_guaranteed_count":3})");
        MergeRow(source, file, 2, R"({"continuation_percent":60,"minimum_guaranteed_count":3})");
        // Rows the validator at start-up refuses, which a rush must still survive.
        MergeRow(source, file, 3, R"({"continuation_percent":100,"minimum_guaranteed_count":0})");
        MergeRow(source, file, 4, R"({"continuation_percent":99,"minimum_guaranteed_count":-4})");
    });
    // At 0 percent no draw can win, so every length is the guaranteed 3. The repetition would
    // expose a stray win.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(UserChallengeBattleNodePointRushData(1).ContinuedCount(), 3);

    auto& script = Script();
    // Two wins and then a loss give 3 + 2 = 5. The losing draw is also taken, hence 3 calls for 2
    // wins.
    script.PushLot(true, 60);
    script.PushLot(true, 60);
    script.PushLot(false, 60);
    const UserChallengeBattleNodePointRushData rush(2);
    EXPECT_EQ(rush.ContinuedCount(), 5);
    EXPECT_EQ(rush.Level(), 2);
    EXPECT_FALSE(rush.HasFinished());
    EXPECT_EQ(script.Calls(), 3u);

    constexpr auto longest = ChallengeConstant::PointRush::ContinuedCountMax;
    // At 100 percent no draw loses, so the bound is what ends the drawing.
    Seed(7);
    EXPECT_EQ(UserChallengeBattleNodePointRushData(3).ContinuedCount(), longest)
        << "a lot that always wins stops at the bound";
    auto& losing = Script();
    // An immediate loss leaves the minimum of -4, which is raised to 1 so that a rush has at least
    // one turn.
    losing.PushLot(false, 99);
    EXPECT_EQ(UserChallengeBattleNodePointRushData(4).ContinuedCount(), 1);
    // The largest per-draw value a run can reach times the bound stays within 32 bits.
    EXPECT_LE(static_cast<std::int64_t>(longest) * 2'147'483, INT32_MAX);
}

TEST_F(UserChallengeRouteDataTest, ARushSavedWithoutALengthCountsOne) {
    // Both zero and a negative length are read as 1.
    for (const char* count : {"0", "-3"}) {
        const auto rush = JsonConvert::Deserialize<UserChallengeBattleNodePointRushData>(
            std::string(R"({"level":1,"continued_count":)") + count + R"(,"has_finished":false})");
        EXPECT_EQ(rush.ContinuedCount(), 1) << count;
    }
    // A positive length is kept as saved, together with the finished flag.
    const auto kept = JsonConvert::Deserialize<UserChallengeBattleNodePointRushData>(
        R"({"level":1,"continued_count":7,"has_finished":true})");
    EXPECT_EQ(kept.ContinuedCount(), 7);
    EXPECT_TRUE(kept.HasFinished());
}

}  // namespace
}  // namespace quorbit::test
