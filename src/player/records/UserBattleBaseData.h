// The player's level, the EXP gathered on the current level and the three base stats,
// with the phased EXP curve: a level-up raises the stats by amounts drawn from the
// personality's growth ranges.
#pragma once

#include <array>
#include <cstdint>

#include "core/Constant.h"
#include "data/json/JsonAccess.h"

namespace quorbit {

class UserBattleBaseData {
public:
    // The highest level of each phase, the EXP added per level within it, and the EXP of
    // every level above the last phase.
    static constexpr std::array<std::int64_t, 4> PhaseLevelMaxList{20, 200, 1000, 2000};
    static constexpr std::array<std::int64_t, 4> PhaseIncrementalRequiredExpList{1, 5, 20, 35};
    static constexpr std::int64_t FinalPhaseRequiredExp = 52500;

    std::int64_t Level() const { return _level; }
    std::int64_t ExpOnCurrentLevel() const { return _expOnCurrentLevel; }
    std::int64_t HpMax() const { return _hpMax; }
    void SetHpMax(std::int64_t value) { _hpMax = value; }
    std::int64_t Atk() const { return _atk; }
    void SetAtk(std::int64_t value) { _atk = value; }
    std::int64_t Def() const { return _def; }
    void SetDef(std::int64_t value) { _def = value; }

    // The EXP needed to finish the level.
    static std::int64_t GetRequiredExp(std::int64_t targetLevel);
    // The required EXP of the levels of the phases before phaseIndex.
    static std::int64_t GetPhaseBaseExp(std::int32_t phaseIndex);
    std::int64_t GetRequiredExpOnCurrentLevel() const { return GetRequiredExp(_level); }

    // Adds EXP and levels up at most once; EXP beyond the requirement is dropped.
    void GainExp(std::int64_t gainedExp);

    bool operator==(const UserBattleBaseData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("level", _level);
        v("exp_on_current_level", _expOnCurrentLevel);
        v("hp_max", _hpMax);
        v("atk", _atk);
        v("def", _def);
    }

    void LevelUp();

    std::int64_t _level = Constant::UserData::DefaultLevel;
    std::int64_t _expOnCurrentLevel = 0;
    std::int64_t _hpMax = Constant::UserData::DefaultPlayerHpMax;
    std::int64_t _atk = Constant::UserData::DefaultPlayerAtk;
    std::int64_t _def = Constant::UserData::DefaultPlayerDef;
};

}  // namespace quorbit
