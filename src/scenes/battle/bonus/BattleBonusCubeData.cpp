/*
 * Chooses the cube colour and count at construction and grants them later up to the possession
 * limit. The colour is worked out by a static method because it is needed while the members are
 * still being initialised.
 */
#include "scenes/battle/bonus/BattleBonusCubeData.h"

#include "data/DataUtil.h"
#include "player/UserData.h"
#include "player/reward/ItemUtil.h"
#include "scenes/battle/bonus/BattleBonusItemGrant.h"

namespace quorbit::BattleBonusScene {

BattleBonusCubeData::BattleBonusCubeData(UserData& user, const MasterData& master,
                                         const StageSettingData& stage)
    : BattleBonusBaseData(user, BattleBonusBoxType::Level2),
      _itemId(ItemUtil::CalcCubeItemId(CalcCubeColor(user, master))),
      _count(DataUtil::GetRandomNumber(stage.bonus_cube_count_min, stage.bonus_cube_count_max)) {}

CubeColorType BattleBonusCubeData::CalcCubeColor(const UserData& user, const MasterData& master) {
    const UserEquipmentData& equipment = user.EquipmentData();
    // The draw is made only when the colours are unified.
    const UserHelmData* helm = equipment.CurrentHelm();
    // The order matters: the helm is tested for null before its id is used below.
    if (helm && equipment.IsAllTheSameColorEquipments() &&
        DataUtil::DrawLotByPercent(
            master.General().same_cube_probability_when_unified_equipments)) {
        // Any piece would give the same colour here, since the check above found them unified.
        return static_cast<CubeColorType>(master.Equipment().Get(helm->EquipmentId()).cube_color);
    }
    // A lost draw can still land on the unified colour by chance.
    return DataUtil::GetRandomEnumElement<CubeColorType>();
}

void BattleBonusCubeData::ApplyBonusIfEnabled() {
    _overLimitedCount = _count - BattleBonusItemGrant::GrantUpToLimit(User(), _itemId, _count);
}

}  // namespace quorbit::BattleBonusScene
