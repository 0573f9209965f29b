/*
 * Gives armour its defence by passing the general row's armour growth to GrownDef.
 */
#include "player/equipment/UserArmorData.h"

#include "data/master/MasterData.h"

namespace quorbit {

std::int64_t UserArmorData::TotalDef() const {
    return GrownDef(MasterData::Instance().General().armor_grow_def_per_level);
}

}  // namespace quorbit
