/*
 * Keeps the owned abilities and the two point counts beside them, and sums ability values by
 * effect type. Lookups go through Get, a linear search by setting id, which relies on Add keeping
 * ids unique. The wallet and the list are changed by separate methods, so a purchase has to update
 * the points, the invested count and the ability itself.
 */
#include "player/challenge/UserChallengeAbilityData.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"

namespace quorbit {

// ---- the wallet and the list

const UserChallengeAbilityUnitData* UserChallengeAbilityData::Get(std::int32_t settingId) const {
    const auto it = std::find_if(_abilityList.begin(), _abilityList.end(),
                                 [&](const auto& unit) { return unit.SettingId() == settingId; });
    return it == _abilityList.end() ? nullptr : &*it;
}

// Reuses the const search; the cast is allowed because this method is itself non-const. The
// pointer must not be kept across Add or Withdraw, which can reallocate or empty the list.
UserChallengeAbilityUnitData* UserChallengeAbilityData::Find(std::int32_t settingId) {
    return const_cast<UserChallengeAbilityUnitData*>(std::as_const(*this).Get(settingId));
}

std::int32_t UserChallengeAbilityData::CurrentLevel(std::int32_t settingId) const {
    const auto* unit = Get(settingId);
    return unit ? unit->Level() : 0;
}

// Spending is a negative count: 5 points with -3 leaves 2, and reaching exactly 0 is accepted. The
// invested count is not touched here, so the caller records the spending through AddInvestedPoint,
// or Withdraw would not refund it.
void UserChallengeAbilityData::ChangePoint(std::int32_t changedCount) {
    const std::int32_t after = checked::Add(_abilityPoint, changedCount);
    _abilityPoint = after;
    if (after < 0) {
        throw engine::InvalidOperationException(
            "AfterCount is less than 0. afterCount:" + std::to_string(after) +
            " changedCount:" + std::to_string(changedCount));
    }
}

void UserChallengeAbilityData::AddInvestedPoint(std::int32_t addedCount) {
    if (addedCount < 0)
        throw engine::InvalidOperationException("AddInvestedPoint is Invalid. " +
                                                std::to_string(addedCount));
    _investedAbilityPoint = checked::Add(_investedAbilityPoint, addedCount);
}

void UserChallengeAbilityData::Add(std::int32_t settingId, std::int32_t level) {
    if (!MasterData::Instance().ChallengeAbility().Exist(settingId)) {
        throw engine::InvalidOperationException(
            "The ability doesn't exist in the setting. settingId:" + std::to_string(settingId));
    }
    // Ids stay unique, since a second entry would count twice in the totals while Find would only
    // ever reach the first.
    if (HasAbility(settingId)) {
        throw engine::InvalidOperationException("The ability is already in the list. settingId:" +
                                                std::to_string(settingId));
    }
    _abilityList.emplace_back(settingId, level);
}

void UserChallengeAbilityData::Enhance(std::int32_t settingId, std::int32_t enhancedLevel) {
    auto* unit = Find(settingId);
    if (!unit) {
        throw engine::InvalidOperationException("The ability is not in the list. settingId:" +
                                                std::to_string(settingId));
    }
    // The argument is a number of levels to add, not the target: level 2 enhanced by 1 becomes 3.
    unit->EnhanceLevel(enhancedLevel);
}

// With 4 points left and 6 invested the wallet becomes 10. The invested count is then zeroed so
// that a second call refunds nothing more.
void UserChallengeAbilityData::Withdraw() {
    _abilityPoint = checked::Add(_abilityPoint, _investedAbilityPoint);
    _investedAbilityPoint = 0;
    _abilityList.clear();
}

std::int32_t UserChallengeAbilityData::GetTotalEffectValue(
    ChallengeContinuousEffectType effectType) const {
    std::int32_t total = 0;
    // Each unit looks up its own row for the type, so the master tables must be loaded. With no
    // matching ability the total is 0.
    for (const auto& unit : _abilityList) {
        if (unit.EffectType() == effectType)
            total = checked::Add(total, unit.EffectValue());
    }
    return total;
}

// Only levels change; the invested points stay as saved, so a later Withdraw still refunds what
// was spent on the levels cut off.
void UserChallengeAbilityData::ClampLevelsToSettings() {
    for (auto& unit : _abilityList)
        unit.ClampLevelToSetting();
}

}  // namespace quorbit
