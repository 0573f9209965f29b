// What the master data lets a player reach: which stages can be unlocked and cleared,
// which can award equipment or eggs, and which monsters can come out of an egg. The
// content checks and `quorbit-data stats` read the same answers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "data/master/MasterData.h"
#include "data/master/MasterDataEnums.h"

namespace quorbit {

class ContentFacts {
public:
    explicit ContentFacts(const MasterData& m);

    // The stage a new player starts with: the first row, in table order, of a normal stage
    // that stage select lists and that needs no other stage.
    std::optional<std::int32_t> FirstStageId() const { return _firstStage; }
    // The only dream stage a played stage is ever swapped for: the first Dream row.
    std::optional<std::int32_t> DreamStageId() const { return _dreamStage; }

    // The stage can be started: listed on stage select (or reached by the dream swap) and
    // unlocked by a stage that can itself be cleared.
    bool IsReachable(std::int32_t stageId) const { return _reachable.count(stageId) != 0; }
    // Reachable, not continuous and with a boss: a win ends the stage as cleared.
    bool CanBeCleared(std::int32_t stageId) const { return _clearable.count(stageId) != 0; }
    // The normal stages a player can reach from the first stage along the unlock chain.
    std::int32_t ReachableNormalStageCount() const;

    // The stage's monsters in table order (monster id / 1000 = stage id).
    const std::vector<std::int32_t>& MonstersOf(std::int32_t stageId) const;
    // The first monster of a type in the stage, or none; the battle and the egg draw only
    // ever use the first rare mob, boss and rare boss.
    std::optional<std::int32_t> FirstOfType(std::int32_t stageId, MonsterType type,
                                            bool petAvailableOnly = false) const;
    // A rare boss takes the last wave once the stage is cleared; never in a continuous stage.
    bool RareBossCanAppear(std::int32_t stageId) const;
    // The first rare mob is listed for a wave before the boss's.
    bool RareMobCanAppear(std::int32_t stageId) const;

    // A bonus box of the stage can hold equipment: its own weight, the rare-boss box, or
    // the tutorial's weapon box of the first stage.
    bool CanAwardEquipment(std::int32_t stageId) const;
    // A bonus box of the stage can hold an egg: its own weight or the rare-boss box.
    bool CanAwardEgg(std::int32_t stageId) const;
    // The monster is listed in the pet collection and an egg of a reachable stage can
    // hold it (the rules of the egg draw: mobs, the first rare mob once defeated, the
    // first boss of a box with egg weight, the first rare boss once it appeared).
    bool CanHatch(std::int32_t monsterId) const;
    std::vector<std::int32_t> HatchableMonsterIds() const;

private:
    const MasterData& _m;
    std::optional<std::int32_t> _firstStage;
    std::optional<std::int32_t> _dreamStage;
    std::set<std::int32_t> _reachable;
    std::set<std::int32_t> _clearable;
    std::map<std::int32_t, std::vector<std::int32_t>> _monsters;
};

}  // namespace quorbit
