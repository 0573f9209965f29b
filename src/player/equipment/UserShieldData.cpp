/*
 * Derives the shield's battle totals on every call from its base values, its level and the general
 * master row.
 */
#include "player/equipment/UserShieldData.h"

#include <algorithm>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"

namespace quorbit {

std::int64_t UserShieldData::TotalDef() const {
    return GrownDef(MasterData::Instance().General().shield_grow_def_per_level);
}

std::int64_t UserShieldData::TotalAgi() const {
    const GeneralSettingData& general = MasterData::Instance().General();
    // Only whole steps count: with a unit of 10, level 29 adds 2.
    const std::int64_t agi =
        checked::Add<std::int64_t>(_baseAgi, _baseLevel / general.level_unit_for_shield_agi_up);
    return std::min<std::int64_t>(general.shield_agi_max, agi);
}

}  // namespace quorbit
