/*
 * Turns gained experience into levels and grown statistics. GainExp compares the experience held
 * on the current level with a need computed from phase tables, and LevelUp then draws the growth
 * from the row of the personality in use.
 */
#include "player/records/UserBattleBaseData.h"

#include "core/CheckedMath.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "player/UserData.h"

namespace quorbit {

// Sums the full cost of the phases before this one. With level maxima 10 and 20 and increments 5
// and 8, index 2 gives 8 x 10 + 50 = 130.
std::int64_t UserBattleBaseData::GetPhaseBaseExp(std::int32_t phaseIndex) {
    if (phaseIndex <= 0)
        return 0;
    const auto i = static_cast<std::size_t>(phaseIndex);
    const std::int64_t previousMax = i >= 2 ? PhaseLevelMaxList[i - 2] : 0;
    return PhaseIncrementalRequiredExpList[i - 1] * (PhaseLevelMaxList[i - 1] - previousMax) +
           GetPhaseBaseExp(phaseIndex - 1);
}

std::int64_t UserBattleBaseData::GetRequiredExp(std::int64_t targetLevel) {
    for (std::size_t i = 0; i < PhaseLevelMaxList.size(); ++i) {
        // Relies on ascending maxima: the first one reaching the level is its phase. In the same
        // example level 15 needs 50 + 8 x 5 = 90.
        if (PhaseLevelMaxList[i] >= targetLevel) {
            const std::int64_t previousMax = i == 0 ? 0 : PhaseLevelMaxList[i - 1];
            return GetPhaseBaseExp(static_cast<std::int32_t>(i)) +
                   PhaseIncrementalRequiredExpList[i] * (targetLevel - previousMax);
        }
    }
    return FinalPhaseRequiredExp;
}

void UserBattleBaseData::GainExp(std::int64_t gainedExp) {
    _expOnCurrentLevel = checked::Add(_expOnCurrentLevel, gainedExp);
    if (_expOnCurrentLevel >= GetRequiredExp(_level))
        LevelUp();
}

void UserBattleBaseData::LevelUp() {
    _expOnCurrentLevel = 0;
    _level = checked::Add<std::int64_t>(_level, 1);
    UserData& user = UserData::Instance();
    const PersonalitySettingData& row =
        MasterData::Instance().Personality().Get(user.Personality());
    // Growth is added for good, so a later personality change affects only future levels.
    _atk = checked::Add<std::int64_t>(
        _atk, DataUtil::GetRandomNumber(row.atk_grow_min, row.atk_grow_max));
    _def = checked::Add<std::int64_t>(
        _def, DataUtil::GetRandomNumber(row.def_grow_min, row.def_grow_max));
    _hpMax = checked::Add<std::int64_t>(
        _hpMax, DataUtil::GetRandomNumber(row.hp_grow_min, row.hp_grow_max));
    user.MissionData().AddProgress(MissionType::ReachLevel, 1, 0, true);
}

}  // namespace quorbit
