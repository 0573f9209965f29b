/*
 * Finds the item that pays for a base level by reading the target's equipment row and mapping its
 * colour to a cube id.
 */
#include "player/equipment/EnhancementTargetBaseLevelData.h"

#include "data/master/MasterData.h"
#include "player/reward/ItemUtil.h"

namespace quorbit {

std::int32_t EnhancementTargetBaseLevelData::RequiredItemIdToEnhance() const {
    const EquipmentSettingData& row = MasterData::Instance().Equipment().Get(TargetEquipmentId());
    return ItemUtil::CalcCubeItemId(static_cast<CubeColorType>(row.cube_color));
}

}  // namespace quorbit
