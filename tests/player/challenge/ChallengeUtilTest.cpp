// Floor generation and the route monsters' drawn parameters: a thousand seeded floors
// checked node by node and walked from the first lane to the stair, and one floor whose
// every draw is scripted, which fixes their order and count.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ChallengeTestSupport.h"
#include "data/DataUtil.h"
#include "player/challenge/ChallengeBattleMonsterUtil.h"
#include "player/challenge/ChallengeUtil.h"

namespace quorbit::test {
namespace {

using NodeType = ChallengeRouteNodeType;
using Lane = ChallengeNodeDirection;

// Checks floor building from two sides: scripted draws pin exact results, and seeded or free draws
// test rules that must hold for whatever comes up. A script states each draw's outcome and the
// range or percent it is asked with, so adding, dropping or reordering a draw in the generator
// breaks the scripted tests even when the floors stay valid. The seeded test also feeds its node
// lists to a route record and plays them through. The last test goes through a started run
// instead, where the rare-mob percent comes from the pet.
class ChallengeUtilTest : public ChallengeTest {
protected:
    // Returns a copy of the first row matching floor and type. The failure it records when there
    // is none does not end the test, so the caller goes on with a default-made row.
    static ChallengeMonsterSettingData Monster(std::int32_t floor, ChallengeMonsterType type) {
        for (const auto& [id, row] : MasterData::Instance().ChallengeMonster()) {
            if (row.floor == floor && row.type == static_cast<std::int32_t>(type))
                return row;
        }
        ADD_FAILURE() << "no monster of that type on floor " << floor;
        return {};
    }
    // Only for nodes of type Monster, since other nodes carry no monster data to dereference.
    static ChallengeMonsterType TypeOf(const UserChallengeBattleRouteNodeData& node) {
        return node.MonsterData()->GetChallengeMonsterType();
    }
};

// Floor 1 is patched to round bases, HP 100 and attack 15, so the expected numbers can be worked
// out by hand. Each kind is drawn at both ends of the factor range. A weak mob's attack runs from
// 15 x 0.85 = 12.75, rounded to 13, up to 15 x 1.15 = 17.25, rounded to 17.
TEST_F(ChallengeUtilTest, MonsterParametersFollowTheFloorTheKindAndSinglePrecision) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        MergeRow(source, "master/ChallengeFloor.json", 1, R"({"base_hp_max":100,"base_atk":15})");
    });
    struct Case {
        ChallengeMonsterType type;
        double fraction;  // of the factor range
        std::int32_t hpMax, atk, coin;
    };
    // The halves make the arithmetic type matter. The float nearest to 1.15 lies slightly below
    // it, so multiplying it by 150 in double precision gives just under 172.5, which rounds to 172
    // and not to the expected 173.
    const Case cases[] = {
        // Always the base times the boss factors: 22.5 rounds away from zero.
        {ChallengeMonsterType::Boss, 0.0, 200, 23, 300},
        {ChallengeMonsterType::Boss, 1.0, 200, 23, 300},
        // 150 x 0.85 = 127.5 and 150 x 1.15 = 172.5 in single precision.
        {ChallengeMonsterType::StrongMob, 0.0, 128, 17, 170},
        {ChallengeMonsterType::StrongMob, 1.0, 173, 22, 230},
        {ChallengeMonsterType::WeakMob, 0.0, 85, 13, 85},
        {ChallengeMonsterType::WeakMob, 1.0, 115, 17, 115},
        {ChallengeMonsterType::RareMob, 0.0, 85, 13, 170},
        {ChallengeMonsterType::RareMob, 1.0, 115, 17, 230},
    };
    for (const Case& c : cases) {
        // The last digit of the trace number tells the end of the range: 0 for the lowest factor,
        // 1 for the highest.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + static_cast<int>(c.fraction));
        auto& script = Script();
        for (int i = 0; i < 3; ++i)
            script.PushFloatFraction(c.fraction);
        const auto row = Monster(1, c.type);
        const auto monster = ChallengeBattleMonsterUtil::DrawMonsterParameter(row);
        // The boss comes out the same at both fractions and yet uses up its draws. Skipping them
        // for the boss would shift each later draw of a floor. The check also relies on the call
        // count starting afresh for every case.
        EXPECT_EQ(script.Calls(), 3u) << "three draws, the boss's included";
        EXPECT_EQ(monster.SettingId(), row.id);
        EXPECT_EQ(monster.HpMax(), c.hpMax);
        EXPECT_EQ(monster.Hp(), c.hpMax);
        EXPECT_EQ(monster.Atk(), c.atk);
        EXPECT_EQ(monster.Coin(), c.coin);
    }
}

// The script follows the generator's order: the recovery split, the shop's side, the mobs before
// the boss, the mobs after it, a shuffle of each part, the boss, and last the rush. Each mob's
// kind and factors are drawn in full before the next mob's.
TEST_F(ChallengeUtilTest, OneScriptedFloorFixesTheOrderAndNumberOfDraws) {
    // Floor 1: 2 to 3 mobs before the boss, 1 after; weights 60, 25, 10, 4, 1; base HP 40
    // and attack 6. Rush level 3 continues at 60 % from 2.
    auto& s = Script();
    s.PushLot(true, 50);  // recovery split: 1 before, 2 after
    s.PushLot(true, 50);  // the shop before the boss
    s.PushInt(2, 2, 3);   // 2 mobs before
    s.PushLot(false, 5);  // mob 1: not rare,
    s.PushLot(true, 50);  //   strong,
    s.PushFloatFraction(0.0);
    s.PushFloatFraction(0.0);
    s.PushFloatFraction(0.0);
    // Winning the rare lot settles the kind, so no 50 percent lot follows as it does for mobs 1
    // and 3.
    s.PushLot(true, 5);  // mob 2: rare
    s.PushAny(3);
    // The range holds a single value, but the draw is still made and counts towards the total.
    s.PushInt(1, 1, 1);   // 1 mob after
    s.PushLot(false, 5);  // mob 3: weak
    s.PushLot(false, 50);
    s.PushAny(3);
    // [strong, rare, shop, recovery]: 3 stays, 2 swaps with 0, 1 stays.
    s.PushInt(3, 0, 3);
    // The shuffle runs from the last index down to 1 and swaps each place with a drawn one at or
    // below it. Swapping 2 with 0 turns the part into shop, rare, strong, recovery, the order
    // expected in nodes 0 to 3.
    s.PushInt(0, 0, 2);
    s.PushInt(1, 0, 1);
    // [weak, recovery, recovery]: 2 swaps with 0, 1 stays.
    s.PushInt(0, 0, 2);
    s.PushInt(1, 0, 1);
    s.PushAny(3);           // the boss's three factors, 1.0 each
    // Added up, the weights reach 60, 85 and 95, so 90 falls in the third band, 86 to 95. The two
    // continue lots won after it raise the guaranteed 2 to 4, and the lost one ends the drawing.
    s.PushInt(90, 1, 100);  // 60, 85, 95: level 3
    s.PushLot(true, 60);
    s.PushLot(true, 60);
    s.PushLot(false, 60);
    // Must be read before the floor is built, because the draws use the script up.
    const std::size_t scripted = s.Remaining();

    const auto nodes = ChallengeUtil::CreateFloorNodeList(1, 5);
    EXPECT_EQ(s.Calls(), scripted);
    EXPECT_EQ(s.Remaining(), 0u);
    // Four nodes before the boss, the boss, three after it, the rush and the stair make ten.
    ASSERT_EQ(nodes.size(), 10u);
    const std::vector<NodeType> types{NodeType::ChallengeBonusShop,
                                      NodeType::Monster,
                                      NodeType::Monster,
                                      NodeType::Recovery,
                                      NodeType::Monster,
                                      NodeType::Recovery,
                                      NodeType::Recovery,
                                      NodeType::Monster,
                                      NodeType::PointRush,
                                      NodeType::Stair};
    for (std::size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i].NodeType(), types[i]) << i;
    EXPECT_EQ(TypeOf(nodes[1]), ChallengeMonsterType::RareMob);
    EXPECT_EQ(TypeOf(nodes[2]), ChallengeMonsterType::StrongMob);
    EXPECT_EQ(nodes[2].MonsterData()->HpMax(), 51) << "40 x 1.5 x 0.85";
    EXPECT_EQ(TypeOf(nodes[4]), ChallengeMonsterType::Boss);
    EXPECT_EQ(nodes[4].MonsterData()->HpMax(), 80);
    EXPECT_EQ(TypeOf(nodes[7]), ChallengeMonsterType::WeakMob);
    EXPECT_EQ(nodes[8].PointRushData()->Level(), 3);
    EXPECT_EQ(nodes[8].PointRushData()->ContinuedCount(), 4);
    // The shop starts without offers, and the script holds no draws for them. They are decided by
    // a separate call on the shop data.
    EXPECT_TRUE(nodes[0].ShopData()->ShopItemBonusItemUnitList().empty());
}

TEST_F(ChallengeUtilTest, AThousandSeededFloorsAreWellFormedAndWalkToTheStair) {
    const auto& floors = MasterData::Instance().ChallengeFloor();
    const std::int32_t floorCount = floors.Count();
    ASSERT_GT(floorCount, 0);
    Seed(1000);
    std::map<NodeType, int> seen;
    for (int i = 0; i < 1000; ++i) {
        // Cycles through the floors by id, which needs the ids to run from 1 to the row count
        // without gaps.
        const std::int32_t floor = 1 + i % floorCount;
        const auto& row = floors.Get(floor);
        // Most floors with the base rare-mob chance, some with none and some with all.
        const std::int32_t rare = i % 7 == 0 ? 0 : i % 11 == 0 ? 100 : 5;
        SCOPED_TRACE("floor " + std::to_string(i) + " (row " + std::to_string(floor) + ")");
        const auto nodes = ChallengeUtil::CreateFloorNodeList(floor, rare);
        const std::size_t n = nodes.size();
        // Must stop the test when it fails, since the code below indexes the first three nodes and
        // subtracts 2 from the unsigned n.
        ASSERT_GE(n, 5u);

        // Exactly one stair (last), one rush (second last) and one boss; the ids shown
        // first are drawable.
        std::map<NodeType, int> count;
        std::size_t bossAt = 0;
        int bosses = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const auto& node = nodes[k];
            ++count[node.NodeType()];
            ++seen[node.NodeType()];
            EXPECT_EQ(node.IsDrawableAsRoute(),
                      node.NodeType() != NodeType::PointRush && node.NodeType() != NodeType::Stair);
            EXPECT_EQ(node.MonsterData().has_value(), node.NodeType() == NodeType::Monster);
            EXPECT_EQ(node.ShopData().has_value(), node.NodeType() == NodeType::ChallengeBonusShop);
            EXPECT_EQ(node.PointRushData().has_value(), node.NodeType() == NodeType::PointRush);
            if (node.NodeType() != NodeType::Monster)
                continue;
            const auto& monster = *node.MonsterData();
            ASSERT_NE(monster.SettingData(), nullptr);
            EXPECT_EQ(monster.SettingData()->floor, floor);
            EXPECT_EQ(monster.Hp(), monster.HpMax());
            EXPECT_GT(monster.HpMax(), 0);
            const auto type = TypeOf(node);
            if (type == ChallengeMonsterType::Boss) {
                bossAt = k;
                ++bosses;
            } else if (rare == 100) {
                EXPECT_EQ(type, ChallengeMonsterType::RareMob);
            } else if (rare == 0) {
                EXPECT_NE(type, ChallengeMonsterType::RareMob);
            }
        }
        EXPECT_EQ(nodes[n - 1].NodeType(), NodeType::Stair);
        EXPECT_EQ(nodes[n - 2].NodeType(), NodeType::PointRush);
        EXPECT_EQ(count[NodeType::Stair], 1);
        EXPECT_EQ(count[NodeType::PointRush], 1);
        EXPECT_EQ(bosses, 1);
        EXPECT_EQ(count[NodeType::Recovery], 3);
        EXPECT_EQ(count[NodeType::ChallengeBonusShop], 1);
        // These three fill the left, center and right lanes when the walk begins.
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_TRUE(nodes[k].IsDrawableAsRoute()) << k;

        // The node counts of each part follow the floor row.
        auto part = [&](std::size_t from, std::size_t to, int& mobs, int& recoveries, int& shops) {
            mobs = recoveries = shops = 0;
            for (std::size_t k = from; k < to; ++k) {
                mobs += nodes[k].NodeType() == NodeType::Monster;
                recoveries += nodes[k].NodeType() == NodeType::Recovery;
                shops += nodes[k].NodeType() == NodeType::ChallengeBonusShop;
            }
        };
        int mobsBefore, recoveriesBefore, shopsBefore, mobsAfter, recoveriesAfter, shopsAfter;
        part(0, bossAt, mobsBefore, recoveriesBefore, shopsBefore);
        part(bossAt + 1, n - 2, mobsAfter, recoveriesAfter, shopsAfter);
        EXPECT_GE(mobsBefore, row.mob_monster_node_count_before_boss_min);
        EXPECT_LE(mobsBefore, row.mob_monster_node_count_before_boss_max);
        EXPECT_GE(mobsAfter, row.mob_monster_node_count_after_boss_min);
        EXPECT_LE(mobsAfter, row.mob_monster_node_count_after_boss_max);
        EXPECT_TRUE(recoveriesBefore == 1 || recoveriesBefore == 2) << recoveriesBefore;
        EXPECT_EQ(recoveriesBefore + recoveriesAfter, 3);
        EXPECT_EQ(shopsBefore + shopsAfter, 1);
        const auto& rush = *nodes[n - 2].PointRushData();
        EXPECT_GE(rush.Level(), 1);
        EXPECT_LE(rush.Level(), 5);
        // Levels count from 1 and the weights from 0, so level 3 looks at entry 2. A level of
        // weight 0 must never be drawn.
        EXPECT_GT(row.point_rush_level_weight_list[static_cast<std::size_t>(rush.Level() - 1)], 0);
        EXPECT_GE(rush.ContinuedCount(), MasterData::Instance()
                                             .ChallengePointRushLevel()
                                             .Get(rush.Level())
                                             .minimum_guaranteed_count);

        // A walk through the lanes, in a drawn lane order, meets the boss, then the rush,
        // then the stair, and deals with every node on the way.
        UserChallengeRouteData route;
        route.InitNodeList(nodes);
        std::vector<NodeType> milestones;
        std::size_t dealt = 0;
        // The step limit ends a walk that never reaches the stair, and the milestone check then
        // reports it.
        for (int step = 0; step < 100 && milestones.size() < 3; ++step) {
            std::vector<Lane> open;
            for (const Lane lane : {Lane::Left, Lane::Center, Lane::Right}) {
                const auto* shown = route.GetRouteNode(lane);
                // A stair that shares the lanes with other nodes is not open yet. It has to wait
                // until it is the only one displayed, which makes the walk clear the rest of the
                // floor first.
                if (shown &&
                    (shown->NodeType() != NodeType::Stair || route.DisplayedNodeCount() == 1))
                    open.push_back(lane);
            }
            ASSERT_FALSE(open.empty()) << "the walk is stuck at step " << step;
            const Lane lane = open[static_cast<std::size_t>(DataUtil::GetRandomIndex(open))];
            // Kept as a value because the replacements below put another node into this lane.
            const auto type = route.GetRouteNode(lane)->NodeType();
            // Leaves before the stair is selected or counted, which is why dealt ends at n - 1 and
            // one node remains in the list.
            if (type == NodeType::Stair) {
                milestones.push_back(type);
                break;
            }
            // Has to come before the branches, which all work on the selected node.
            route.SetSelectedDirection(lane);
            ++dealt;
            if (type == NodeType::PointRush) {
                milestones.push_back(type);
                route.CurrentSelectedNode()->PointRushData()->SetToFinishPointRush();
                route.ReplaceNodeToStair(lane);
            } else if (type == NodeType::Monster &&
                       route.CurrentSelectedNode()->MonsterData()->IsBoss()) {
                milestones.push_back(NodeType::Monster);
                // The rush takes the boss's lane and is met there on a later step, so boss and
                // rush each count once in dealt.
                route.ReplaceSelectedNodeToPointRush(lane);
            } else {
                route.RemoveSelectedNode();
                route.RefillDisplayedRouteIfEnabled();
            }
        }
        EXPECT_EQ(milestones,
                  (std::vector<NodeType>{NodeType::Monster, NodeType::PointRush, NodeType::Stair}));
        EXPECT_EQ(dealt, n - 1) << "every node but the stair was dealt with";
        EXPECT_EQ(route.FloorNodeList()->size(), 1u) << "only the stair is left";
        // Ends at the first bad floor, so its trace is not buried under the failures of later
        // ones.
        if (HasFailure())
            break;
    }
    // Entries are made only by the increments above, so the size is the number of node kinds that
    // really occurred: monster, recovery, shop, rush and stair.
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(ChallengeUtilTest, TheRushLevelFollowsItsWeightsAndTheMobTypeItsPercents) {
    ChallengeFloorSettingData floor;
    floor.point_rush_level_weight_list = {0, 0, 1, 0, 0};
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(ChallengeUtil::DrawPointRushLevel(floor), 3);
    // Four weights cannot be paired with the five rush levels, and the draw throws rather than
    // leaving a level out.
    floor.point_rush_level_weight_list = {1, 1, 1, 1};
    EXPECT_EQ(ExceptionMessage([&] { ChallengeUtil::DrawPointRushLevel(floor); }),
              "The two list must have the same length.");

    std::map<ChallengeMonsterType, int> drawn;
    for (int i = 0; i < 4000; ++i)
        ++drawn[ChallengeUtil::DrawMobMonsterType(5)];
    EXPECT_EQ(drawn.count(ChallengeMonsterType::Boss), 0u);
    // Of 4000 draws 5 percent, or 200, should be rare, and half of the other 3800, or 1900,
    // strong. Both margins are more than four standard deviations wide.
    EXPECT_NEAR(drawn[ChallengeMonsterType::RareMob], 200, 60);
    EXPECT_NEAR(drawn[ChallengeMonsterType::StrongMob], 1900, 150);
    auto& s = Script();
    s.PushLot(false, 5);
    s.PushLot(true, 50);
    EXPECT_EQ(ChallengeUtil::DrawMobMonsterType(5), ChallengeMonsterType::StrongMob)
        << "the half lot's win is a strong mob";
}

TEST_F(ChallengeUtilTest, ThePetsRareChanceDrawsTheMobsOfTheRunsFloors) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        AbilityRow(source, kTestRowId, ChallengeContinuousEffectType::AddRareMobAppearancePercent,
                   {95});
    });
    // Comes before the run starts, because floor 1 is read straight after StartRun and must
    // already be drawn with the raised chance. The ability's 95 and the base 5 make 100, so every
    // mob has to be rare.
    Abilities().Add(kTestRowId, 1);
    StartRun(PetWith(120, 20, 0));
    EXPECT_EQ(RunPet().RareMobAppearancePercent(), 100);
    for (int floor = 1; floor <= 3; ++floor) {
        for (const auto& [id, node] : *Run().RouteData().FloorNodeList()) {
            if (!node.MonsterData())
                continue;
            EXPECT_TRUE(node.MonsterData()->IsBoss() || node.MonsterData()->IsRareMob());
            EXPECT_EQ(node.MonsterData()->SettingData()->floor, floor);
        }
        // The floor moves on first, as the call after it draws the nodes of the current floor. The
        // last pass thus draws floor 4 and checks only that three lanes are filled.
        Run().ProceedFloor();
        ChallengeUtil::DecideAllRouteNodeInCurrentFloor();
        EXPECT_EQ(Run().RouteData().DisplayedNodeCount(), 3);
    }
}

}  // namespace
}  // namespace quorbit::test
