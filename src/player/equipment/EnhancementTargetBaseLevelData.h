// The base level of a piece as the target of an enhancement, paid with cubes of the
// piece's colour.
#pragma once

#include "player/equipment/EnhancementTargetData.h"

namespace quorbit {

class EnhancementTargetBaseLevelData final : public EnhancementTargetData {
public:
    explicit EnhancementTargetBaseLevelData(std::int32_t targetEquipmentId)
        : EnhancementTargetData(targetEquipmentId) {}

    quorbit::EnhancementType EnhancementType() const override {
        return quorbit::EnhancementType::BaseLevel;
    }
    // The cube of the equipment row's cube_color; an id without a row throws.
    std::int32_t RequiredItemIdToEnhance() const override;
};

}  // namespace quorbit
