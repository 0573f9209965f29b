// What the enhancement screen's model takes from the model service that opens it: the
// piece to enhance, set in the transition callback before the screen initialises.
#pragma once

#include <cstdint>

namespace quorbit {

class EnhancementSceneTarget {
public:
    virtual ~EnhancementSceneTarget() = default;
    virtual void SetTargetEquipmentId(std::int32_t equipmentId) = 0;
};

}  // namespace quorbit
