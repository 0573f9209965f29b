// Floor generation: every route node of the run's current floor, drawn once when the
// floor is reached and saved with the run, so that a resumed run meets the same floor.
// The draws come in a fixed order (recovery split, shop side, the mobs before the boss,
// each type and then its three factors, the mobs after it, the two shuffles, the boss,
// the rush level and its continuations), so a seed replays a floor exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "data/master/ChallengeFloorSettingData.h"
#include "data/master/ChallengeMonsterSettingData.h"
#include "data/master/MasterDataEnums.h"
#include "player/challenge/UserChallengeBattleRouteNodeData.h"

namespace quorbit {

class ChallengeUtil {
public:
    using NodeList = std::vector<UserChallengeBattleRouteNodeData>;
    using MonsterRows = std::vector<const ChallengeMonsterSettingData*>;

    // Replaces the loaded run's route with the nodes of its current floor; the run's pet
    // must be set (its rare-mob chance is drawn with).
    static void DecideAllRouteNodeInCurrentFloor();
    // The node list of a floor: the shuffled part before the boss, the boss, the
    // shuffled part after it, the point rush and the stair.
    static NodeList CreateFloorNodeList(std::int32_t floor, std::int32_t rareMobAppearancePercent);
    // One part of a floor: its mobs, the shop when it holds it, its recovery nodes.
    static NodeList DrawRouteNodeList(std::int32_t mobMonsterCount,
                                      const MonsterRows& floorMonsterSettingList, bool withShop,
                                      std::int32_t recoveryNodeCount,
                                      std::int32_t rareMobAppearancePercent);
    // A level 1 to 5 by the floor's point_rush_level_weight_list.
    static std::int32_t DrawPointRushLevel(const ChallengeFloorSettingData& floorSetting);
    // Rare on a lot at the run pet's rare-mob percent, else strong or weak by halves.
    static ChallengeMonsterType DrawMobMonsterType();
    static ChallengeMonsterType DrawMobMonsterType(std::int32_t rareMobAppearancePercent);

private:
    // The first of the floor's rows of that type; none throws.
    static const ChallengeMonsterSettingData& FirstOfType(const MonsterRows& rows,
                                                          ChallengeMonsterType type);
};

}  // namespace quorbit
