/*
 * Gives the helm's defence from its own growth per level, through GrownDef.
 */
#include "player/equipment/UserHelmData.h"

#include "data/master/MasterData.h"

namespace quorbit {

std::int64_t UserHelmData::TotalDef() const {
    return GrownDef(MasterData::Instance().General().helm_grow_def_per_level);
}

}  // namespace quorbit
