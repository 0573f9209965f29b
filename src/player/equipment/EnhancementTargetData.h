// The target of a planned enhancement: an owned piece and which of its levels is raised.
// The two kinds are EnhancementTargetBaseLevelData and EnhancementTargetElementLevelData.
#pragma once

#include <cstdint>

#include "player/equipment/EnhancementType.h"

namespace quorbit {

class EnhancementTargetData {
public:
    virtual ~EnhancementTargetData() = default;

    std::int32_t TargetEquipmentId() const { return _targetEquipmentId; }
    virtual quorbit::EnhancementType EnhancementType() const = 0;
    // The item one level costs: the cube of the piece's colour, or the element's crystal.
    virtual std::int32_t RequiredItemIdToEnhance() const = 0;

protected:
    explicit EnhancementTargetData(std::int32_t targetEquipmentId)
        : _targetEquipmentId(targetEquipmentId) {}

private:
    std::int32_t _targetEquipmentId;
};

}  // namespace quorbit
