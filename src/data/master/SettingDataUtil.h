// Look-ups derived from master data that several features share. Each reads the loaded
// MasterData unless given another holder (the validator passes the one it checks).
#pragma once

#include <cstdint>
#include <optional>

#include "data/master/MasterData.h"
#include "data/master/MasterDataEnums.h"

namespace quorbit {

class SettingDataUtil {
public:
    static StageType CalcStageType(std::int32_t stageId) {
        return static_cast<StageType>(stageId / 1000);
    }
    static StageType CalcStageType(const StageSettingData& row) { return CalcStageType(row.id); }
    static std::int32_t CalcStageId(std::int32_t monsterId) { return monsterId / 1000; }
    static std::int32_t CalcStageId(const MonsterSettingData& row) { return CalcStageId(row.id); }

    // wave_count of the first stage (file order) with an id from 3000 to 3999; throws
    // when there is none.
    static std::int32_t GetInfiniteTrialWaveCount(const MasterData& m = MasterData::Instance());
    // The unlock requirement (1000 to 1999) of the first stage with an id from 2000 to
    // 2999 that has one: the last normal stage. Throws when none matches.
    static std::int32_t GetLastNormalStageId(const MasterData& m = MasterData::Instance());

    static std::int32_t MonsterDefeatedCountForDisplayInCollection(
        const MasterData& m = MasterData::Instance()) {
        return m.General().required_defeated_count_for_monster_base_info;
    }
    static std::int32_t MonsterDefeatedCountForDescInCollection(
        const MasterData& m = MasterData::Instance()) {
        return m.General().required_defeated_count_for_monster_desc;
    }

    // Exploration rarity 1 to 5 of a monster; a monster id without a row throws
    // NotFoundException, a stage group outside 1 to 4 ArgumentOutOfRangeException.
    static std::int32_t GetMonsterExplorationRarity(std::int32_t monsterId) {
        return GetMonsterExplorationRarity(MasterData::Instance(), monsterId);
    }
    static std::int32_t GetMonsterExplorationRarity(const MasterData& m, std::int32_t monsterId);

    static std::int32_t GetMaxLevel(const ChallengeAbilitySettingData& row) {
        return static_cast<std::int32_t>(row.effect_value_list.size());
    }
    // Sum of the first n prices (all of them when n exceeds the list); checked sum.
    static std::int32_t CalcTotalInvestedAbilityPoint(const ChallengeAbilitySettingData& row,
                                                      std::int32_t level);
    // The effect value at level n (entry n - 1); a level of 0 or above the list throws.
    static std::int32_t CalcTotalEffectValue(const ChallengeAbilitySettingData& row,
                                             std::int32_t level);
    static std::int32_t CalcChallengeAbilityTotalEffectValue(
        std::int32_t abilityId, std::int32_t level, const MasterData& m = MasterData::Instance()) {
        return CalcTotalEffectValue(m.ChallengeAbility().Get(abilityId), level);
    }
    // effect_value_per_level x n, checked.
    static std::int32_t CalcTotalEffectValue(const ChallengeBonusSettingData& row,
                                             std::int32_t level);
    static std::int32_t CalcChallengeBonusTotalEffectValue(
        std::int32_t bonusId, std::int32_t level, const MasterData& m = MasterData::Instance()) {
        return CalcTotalEffectValue(m.ChallengeBonus().Get(bonusId), level);
    }
    static std::int32_t CalcBonusTotalEffectValue(std::int32_t bonusId, std::int32_t level,
                                                  const MasterData& m = MasterData::Instance()) {
        return CalcChallengeBonusTotalEffectValue(bonusId, level, m);
    }
    // tradable_limit_count, or no value (unlimited) when it is 0.
    static std::optional<std::int32_t> TradeLimitCount(
        const ChallengeTradeShopItemSettingData& row) {
        if (row.tradable_limit_count == 0)
            return std::nullopt;
        return row.tradable_limit_count;
    }
};

}  // namespace quorbit
