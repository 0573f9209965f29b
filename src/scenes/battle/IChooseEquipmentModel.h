// What the battle bonus needs of the duplicate-equipment choice: its scene's model
// receives the drawn duplicate and the stage before its own Init. The choice screen's
// model implements this.
#pragma once

#include <cstdint>

#include "player/reward/NewEquipmentData.h"

namespace quorbit::BattleScene {

class IChooseEquipmentModel {
public:
    virtual ~IChooseEquipmentModel() = default;
    virtual void InitInfo(const NewEquipmentData& newEquipmentData, std::int32_t stageId) = 0;
};

}  // namespace quorbit::BattleScene
