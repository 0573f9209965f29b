// A box with a newly drawn piece of equipment. A piece the player does not own yet is
// added (with the attack-speed bonus of the collection before and after, the mission
// count and the new mark); a duplicate is not granted here but handed to the
// duplicate-equipment choice.
#pragma once

#include <cstdint>

#include "core/Decimal.h"
#include "data/master/MasterDataEnums.h"
#include "player/reward/NewEquipmentData.h"
#include "scenes/battle/bonus/BattleBonusBaseData.h"

namespace quorbit::BattleBonusScene {

class BattleBonusEquipmentData final : public BattleBonusBaseData {
public:
    BattleBonusEquipmentData(UserData& user, std::int32_t stageId);
    BattleRewardType RewardType() const override { return BattleRewardType::Equipment; }
    void ApplyBonusIfEnabled() override;

    bool IsFirstEquipment() const { return _isFirstEquipment; }
    const NewEquipmentData& GetNewEquipmentData() const { return _newEquipmentData; }
    // 0 until a first piece is granted.
    const Decimal& BeforeAtkSpeedBonusPercent() const { return _beforeAtkSpeedBonusPercent; }
    const Decimal& AfterAtkSpeedBonusPercent() const { return _afterAtkSpeedBonusPercent; }

    // The position of the piece: the weapon in the initial tutorial; the brought pet's
    // favoured position when a draw of its fullness wins; otherwise a uniform draw.
    static EquipmentPosition DrawLotForPosition(const UserData& user);

private:
    NewEquipmentData _newEquipmentData;
    bool _isFirstEquipment;
    Decimal _beforeAtkSpeedBonusPercent;
    Decimal _afterAtkSpeedBonusPercent;
};

}  // namespace quorbit::BattleBonusScene
