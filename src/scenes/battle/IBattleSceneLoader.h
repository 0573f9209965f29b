// The scenes the battle and its bonus lead to, and the popups they open over
// themselves. The game loads real scenes; tests and tools record the requests.
#pragma once

#include <cstdint>

#include "player/reward/NewEquipmentData.h"

namespace quorbit::BattleScene {

class IBattleSceneLoader {
public:
    virtual ~IBattleSceneLoader() = default;
    // "StageSelect" as a single scene, without arguments.
    virtual void TransitionToStageSelect() = 0;
    // "BattleBonus" as a single scene; its model receives both values before its Init.
    virtual void TransitionToBattleBonus(bool isRareBossAppeared, std::int32_t stageId) = 0;
    // "ChooseEquipment" as a single scene with the duplicate drawn by the bonus.
    virtual void TransitionToChooseEquipment(const NewEquipmentData& newEquipmentData,
                                             std::int32_t stageId) = 0;
    // The detail popup of an item (a long press on a heal item).
    virtual void ShowItemDetail(std::int32_t itemId) = 0;
};

}  // namespace quorbit::BattleScene
