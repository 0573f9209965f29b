/*
 * Builds the complete node list of one challenge floor and hands it to the run's route data. The
 * entry point takes the floor and the rare-mob chance from the loaded run. CreateFloorNodeList
 * then draws a part before the boss and a part after it with DrawRouteNodeList, shuffles each on
 * its own and joins them around the boss. The random calls share one sequence, so moving, adding
 * or dropping a draw changes what a given seed produces.
 */
#include "player/challenge/ChallengeUtil.h"

#include <string>
#include <utility>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/challenge/ChallengeBattleMonsterUtil.h"
#include "player/challenge/ChallengeConstant.h"

namespace quorbit {
namespace {

// Total for a whole floor, shared between the part before the boss and the part after it.
constexpr std::int32_t kRecoveryNodeCount = 3;

}  // namespace

void ChallengeUtil::DecideAllRouteNodeInCurrentFloor() {
    auto& run = UserData::Instance().ChallengeData().BattleData();
    // Both records are needed: the progress gives the floor, the pet gives the rare-mob chance.
    // The floor is read here, so a climb must be stored before this is called.
    if (!run.ProgressData() || !run.ChallengingPetData())
        throw engine::InvalidOperationException("No challenge run is in progress.");
    run.RouteData().InitNodeList(CreateFloorNodeList(
        run.ProgressData()->Floor(), run.ChallengingPetData()->RareMobAppearancePercent()));
}

ChallengeUtil::NodeList ChallengeUtil::CreateFloorNodeList(std::int32_t floor,
                                                           std::int32_t rareMobAppearancePercent) {
    const MasterData& m = MasterData::Instance();
    const auto& floorSetting = m.ChallengeFloor().Get(floor);
    MonsterRows floorMonsters;
    // Keeps pointers to the rows of this floor in table order, which decides the row FirstOfType
    // picks when several share a type.
    for (const auto& [id, row] : m.ChallengeMonster()) {
        if (row.floor == floor)
            floorMonsters.push_back(&row);
    }

    // One or two recovery nodes go before the boss and the rest after it, so neither part is
    // without one: 1 before leaves 3 - 1 = 2 after, 2 before leaves 1.
    const std::int32_t recoveryBefore = DataUtil::DrawLotByPercent(50) ? 1 : 2;
    const std::int32_t recoveryAfter = kRecoveryNodeCount - recoveryBefore;
    // The second part gets the negated value, so a floor has exactly one shop, on either side of
    // the boss.
    const bool shopBefore = DataUtil::DrawLotByPercent(50);
    const std::int32_t mobsBefore =
        DataUtil::GetRandomNumber(floorSetting.mob_monster_node_count_before_boss_min,
                                  floorSetting.mob_monster_node_count_before_boss_max);
    const NodeList before = DrawRouteNodeList(mobsBefore, floorMonsters, shopBefore, recoveryBefore,
                                              rareMobAppearancePercent);
    const std::int32_t mobsAfter =
        DataUtil::GetRandomNumber(floorSetting.mob_monster_node_count_after_boss_min,
                                  floorSetting.mob_monster_node_count_after_boss_max);
    const NodeList after = DrawRouteNodeList(mobsAfter, floorMonsters, !shopBefore, recoveryAfter,
                                             rareMobAppearancePercent);

    // Shuffling the parts separately keeps their nodes on their own side of the boss. Both
    // shuffles run before the boss is drawn, and that order is part of the draw sequence.
    NodeList nodes = DataUtil::Shuffle(before);
    NodeList shuffledAfter = DataUtil::Shuffle(after);
    nodes.emplace_back(ChallengeBattleMonsterUtil::DrawMonsterParameter(
        FirstOfType(floorMonsters, ChallengeMonsterType::Boss)));
    for (auto& node : shuffledAfter)
        nodes.push_back(std::move(node));
    // The rush and the stair are appended after the shuffles, so they stay the last two nodes.
    // With 4 mobs before and 3 after, the floor has 7 mobs, 3 recoveries, a shop, a boss, a rush
    // and a stair: 14 nodes.
    nodes.emplace_back(UserChallengeBattleNodePointRushData(DrawPointRushLevel(floorSetting)));
    nodes.emplace_back(ChallengeRouteNodeType::Stair);
    return nodes;
}

// Returns the nodes grouped by kind; the caller does the shuffling. A mob count of 0 or less adds
// no mobs.
ChallengeUtil::NodeList ChallengeUtil::DrawRouteNodeList(std::int32_t mobMonsterCount,
                                                         const MonsterRows& floorMonsterSettingList,
                                                         bool withShop,
                                                         std::int32_t recoveryNodeCount,
                                                         std::int32_t rareMobAppearancePercent) {
    NodeList nodes;
    for (std::int32_t i = 0; i < mobMonsterCount; ++i) {
        // Each mob's parameters are drawn before the next mob's type.
        const ChallengeMonsterType type = DrawMobMonsterType(rareMobAppearancePercent);
        nodes.emplace_back(ChallengeBattleMonsterUtil::DrawMonsterParameter(
            FirstOfType(floorMonsterSettingList, type)));
    }
    if (withShop)
        nodes.emplace_back(UserChallengeBattleNodeShopData());
    for (std::int32_t i = 0; i < recoveryNodeCount; ++i)
        nodes.emplace_back(ChallengeRouteNodeType::Recovery);
    return nodes;
}

// Weights pair with levels by position, so the floor's weight list must follow the order of
// ExistsLevelList.
std::int32_t ChallengeUtil::DrawPointRushLevel(const ChallengeFloorSettingData& floorSetting) {
    return DataUtil::GetRandomElementWithWeight(ChallengeConstant::PointRush::ExistsLevelList(),
                                                floorSetting.point_rush_level_weight_list);
}

ChallengeMonsterType ChallengeUtil::DrawMobMonsterType() {
    const auto& pet = UserData::Instance().ChallengeData().BattleData().ChallengingPetData();
    if (!pet)
        throw engine::InvalidOperationException("No challenge run is in progress.");
    return DrawMobMonsterType(pet->RareMobAppearancePercent());
}

ChallengeMonsterType ChallengeUtil::DrawMobMonsterType(std::int32_t rareMobAppearancePercent) {
    // The second lot is drawn only when the first fails. A rare chance of 20 thus gives 20% rare,
    // 40% strong and 40% weak.
    if (DataUtil::DrawLotByPercent(rareMobAppearancePercent))
        return ChallengeMonsterType::RareMob;
    return DataUtil::DrawLotByPercent(50) ? ChallengeMonsterType::StrongMob
                                          : ChallengeMonsterType::WeakMob;
}

// The returned reference is to the row the list points at, not a copy. A floor needs a boss row,
// and a row for each mob type that gets drawn.
const ChallengeMonsterSettingData& ChallengeUtil::FirstOfType(const MonsterRows& rows,
                                                              ChallengeMonsterType type) {
    for (const auto* row : rows) {
        if (row->type == static_cast<std::int32_t>(type))
            return *row;
    }
    throw engine::InvalidOperationException(
        "Sequence contains no matching element (no challenge monster of type " +
        std::to_string(static_cast<std::int32_t>(type)) + " on the floor)");
}

}  // namespace quorbit
