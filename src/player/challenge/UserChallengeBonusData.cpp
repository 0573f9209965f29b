/*
 * Keeps the run's bonuses as one entry per setting id and sums their effects on request.
 * AddOrEnhance is the way in: it picks Add or Enhance by whether the id is held, then adjusts the
 * pet's HP for a max-HP bonus. Totals are not cached, so a new level counts at the next read.
 */
#include "player/challenge/UserChallengeBonusData.h"

#include <algorithm>
#include <string>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"

namespace quorbit {

const UserChallengeBonusUnitData* UserChallengeBonusData::Get(std::int32_t settingId) const {
    const auto it = std::find_if(_bonusList.begin(), _bonusList.end(),
                                 [&](const auto& unit) { return unit.SettingId() == settingId; });
    // The pointer leads into the vector, so a later Add may leave it dangling.
    return it == _bonusList.end() ? nullptr : &*it;
}

void UserChallengeBonusData::AddOrEnhance(std::int32_t settingId) {
    if (HasBonus(settingId))
        Enhance(settingId);
    else
        Add(settingId);
    const auto& row = MasterData::Instance().ChallengeBonus().Get(settingId);
    if (static_cast<ChallengeContinuousEffectType>(row.effect_type) !=
        ChallengeContinuousEffectType::AddMaxHp) {
        return;
    }
    // The level is bought before the heal because ChangeHp clamps to a maximum that includes the
    // run's bonuses. At 50 of 50 HP, a +10 level gives 60 of 60; healing first would stop at 50.
    auto& pet = UserData::Instance().ChallengeData().BattleData().ChallengingPetData();
    if (pet)
        pet->ChangeHp(row.effect_value_per_level);
}

void UserChallengeBonusData::Add(std::int32_t settingId) {
    // Both checks come before the append, which keeps ids unique and backed by a row.
    if (!MasterData::Instance().ChallengeBonus().Exist(settingId)) {
        throw engine::InvalidOperationException(
            "The bonus doesn't exist in the setting. settingId:" + std::to_string(settingId));
    }
    if (HasBonus(settingId)) {
        throw engine::InvalidOperationException("The bonus is already in the list. settingId:" +
                                                std::to_string(settingId));
    }
    _bonusList.emplace_back(settingId);
}

void UserChallengeBonusData::Enhance(std::int32_t settingId) {
    const auto it = std::find_if(_bonusList.begin(), _bonusList.end(),
                                 [&](const auto& unit) { return unit.SettingId() == settingId; });
    if (it == _bonusList.end()) {
        throw engine::InvalidOperationException("The bonus is not in the list. settingId:" +
                                                std::to_string(settingId));
    }
    it->Enhance();
}

std::int32_t UserChallengeBonusData::GetTotalEffectValue(
    ChallengeContinuousEffectType effectType) const {
    std::int32_t total = 0;
    for (const auto& unit : _bonusList) {
        // Each unit's row is looked up here, whichever effect is asked for.
        if (unit.EffectType() == effectType)
            total = checked::Add(total, unit.TotalEffectValue());
    }
    return total;
}

}  // namespace quorbit
