// The level of one element of a piece as the target of an enhancement, paid with
// crystals of that element.
#pragma once

#include "data/master/MasterDataEnums.h"
#include "player/equipment/EnhancementTargetData.h"
#include "player/reward/ItemUtil.h"

namespace quorbit {

class EnhancementTargetElementLevelData final : public EnhancementTargetData {
public:
    EnhancementTargetElementLevelData(std::int32_t targetEquipmentId,
                                      quorbit::ElementType elementType)
        : EnhancementTargetData(targetEquipmentId), _elementType(elementType) {}

    quorbit::ElementType ElementType() const { return _elementType; }
    quorbit::EnhancementType EnhancementType() const override {
        return quorbit::EnhancementType::ElementLevel;
    }
    std::int32_t RequiredItemIdToEnhance() const override {
        return ItemUtil::CalcCrystalItemId(_elementType);
    }

private:
    quorbit::ElementType _elementType;
};

}  // namespace quorbit
