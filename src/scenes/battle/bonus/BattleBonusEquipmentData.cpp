/*
 * Draws the position, the piece and the box's look at construction and notes whether the piece is
 * new to the player. ApplyBonusIfEnabled acts on that note, so ownership should not change in
 * between.
 */
#include "scenes/battle/bonus/BattleBonusEquipmentData.h"

#include "data/DataUtil.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"

namespace quorbit::BattleBonusScene {

EquipmentPosition BattleBonusEquipmentData::DrawLotForPosition(const UserData& user) {
    if (!user.HasFinishedInitialTutorial())
        return EquipmentPosition::Weapon;
    const UserPetUnitData* pet = user.PetData().BringingPet();
    // A fullness of 70 gives the pet's position a 70 percent chance; a lost draw falls through to
    // the uniform one, which may still pick it.
    if (pet && DataUtil::DrawLotByPercent(pet->Fullness()))
        return pet->EnhancedEquipmentPosition();
    return DataUtil::GetRandomEnumElement<EquipmentPosition>();
}

BattleBonusEquipmentData::BattleBonusEquipmentData(UserData& user, std::int32_t stageId)
    : BattleBonusBaseData(user, DataUtil::DrawLotByPercent(50) ? BattleBonusBoxType::Level3
                                                               : BattleBonusBoxType::Level4),
      _newEquipmentData(EquipmentUtil::CreateNewEquipmentData(DrawLotForPosition(user), stageId)),
      _isFirstEquipment(!user.EquipmentData().HasEquipment(_newEquipmentData.EquipmentId())) {}

void BattleBonusEquipmentData::ApplyBonusIfEnabled() {
    // For a duplicate both bonus percents keep their initial values.
    if (!_isFirstEquipment)
        return;
    UserData& user = User();
    UserEquipmentData& equipment = user.EquipmentData();
    // Read before the piece is added, as the bonus depends on the collection and the old value
    // could not be read afterwards.
    _beforeAtkSpeedBonusPercent = equipment.EquipmentCountAttackSpeedBonusPercent();
    equipment.AddOrUpdateEquipment(_newEquipmentData);
    user.MissionData().AddProgress(MissionType::UniqueEquipmentCount, 1, 0, true);
    _afterAtkSpeedBonusPercent = equipment.EquipmentCountAttackSpeedBonusPercent();
    user.AddUnconfirmedEquipmentId(_newEquipmentData.EquipmentId());
}

}  // namespace quorbit::BattleBonusScene
