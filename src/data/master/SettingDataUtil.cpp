/*
 * Answers questions about stages, monsters and challenge upgrades straight from the rows, keeping
 * no state of its own. The stage look-ups scan the table and take the first match, so row order
 * matters. Point sums and bonus products go through checked arithmetic, and look-ups that find no
 * fitting row or value throw rather than return a default.
 */
#include "data/master/SettingDataUtil.h"

#include "core/CheckedMath.h"
#include "engine/core/Exception.h"

namespace quorbit {

std::int32_t SettingDataUtil::GetInfiniteTrialWaveCount(const MasterData& m) {
    for (const auto& [id, row] : m.Stage()) {
        if (id >= 3000 && id <= 3999)
            return row.wave_count;
    }
    throw engine::InvalidOperationException(
        "No infinite-trial stage (id 3000 to 3999) in the Stage table");
}

std::int32_t SettingDataUtil::GetLastNormalStageId(const MasterData& m) {
    for (const auto& [id, row] : m.Stage()) {
        const auto unlock = row.required_cleared_stage_id_to_unlock;
        // Rows of the 2000 range unlocked by something outside 1000 to 1999 are passed over, so
        // the scan goes on to the next one.
        if (id >= 2000 && id <= 2999 && unlock >= 1000 && unlock <= 1999)
            return unlock;
    }
    throw engine::InvalidOperationException(
        "No bug stage (id 2000 to 2999) is unlocked by a normal stage");
}

std::int32_t SettingDataUtil::GetMonsterExplorationRarity(const MasterData& m,
                                                          std::int32_t monsterId) {
    const auto& monster = m.Monster().Get(monsterId);
    const auto type = static_cast<MonsterType>(monster.type);
    // Decided before the id is looked at, so a rare boss is 4 in whatever stage group it stands.
    if (type == MonsterType::RareBoss)
        return 4;
    const bool mob = type == MonsterType::Mob;
    // The quotient is the stage group: 2001005 gives 2, so a mob there has rarity 2 and other
    // types 3.
    switch (monsterId / 1000000) {
        case 1:
            return mob ? 1 : 2;
        case 2:
            return mob ? 2 : 3;
        case 3:
            // The only way to reach 5: a rare mob of group 3.
            return mob ? 3 : (type == MonsterType::RareMob ? 5 : 4);
        case 4:
            return 3;
        default:
            throw engine::ArgumentOutOfRangeException("monsterId / 1000000",
                                                      std::to_string(monsterId / 1000000));
    }
}

std::int32_t SettingDataUtil::CalcTotalInvestedAbilityPoint(const ChallengeAbilitySettingData& row,
                                                            std::int32_t level) {
    std::int32_t total = 0;
    // With prices 10, 20 and 30, level 2 gives 30 and level 5 gives 60; level 0 or below gives 0.
    for (std::int32_t i = 0;
         i < level && i < static_cast<std::int32_t>(row.required_ability_point_list.size()); ++i) {
        total = checked::Add(total, row.required_ability_point_list[static_cast<std::size_t>(i)]);
    }
    return total;
}

std::int32_t SettingDataUtil::CalcTotalEffectValue(const ChallengeAbilitySettingData& row,
                                                   std::int32_t level) {
    // An empty list has a highest level of 0, so every level throws.
    if (level < 1 || level > GetMaxLevel(row)) {
        throw engine::ArgumentOutOfRangeException("level", std::to_string(level));
    }
    // Entries are already totals, so nothing is summed: with 5, 8 and 12, level 2 gives 8.
    return row.effect_value_list[static_cast<std::size_t>(level - 1)];
}

std::int32_t SettingDataUtil::CalcTotalEffectValue(const ChallengeBonusSettingData& row,
                                                   std::int32_t level) {
    // Grows evenly with no upper level here: 5 per level at level 3 gives 15.
    return checked::Mul(row.effect_value_per_level, level);
}

}  // namespace quorbit
