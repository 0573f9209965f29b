// The equipment screen's own widgets: a position button showing the equipped piece, and
// the player's status panel (level, HP, attack and defence with the equipment's share,
// hit and dodge).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/sprites/EquipmentIconSpriteProvider.h"
#include "ui/button/VnButton.h"

namespace quorbit::EquipmentScene {

class EquipmentCategoryButtonUi : public engine::Component {
public:
    void SetIsSelected(bool isSelected);
    // In player detail mode the selection marks turn transparent but keep their state.
    void SetAvailability(bool isAvailable);
    void UpdateEquipment(std::int32_t equipmentId);
    void SetBadgeVisibility(bool isVisible);

    VnButton* Button = nullptr;
    EquipmentIconSpriteProvider* _equipmentIconSpriteProvider = nullptr;
    engine::Image* _icon = nullptr;
    engine::RectTransform* _iconFitRect = nullptr;
    engine::Image* _equipmentColorImage = nullptr;
    engine::Image* _selectedFrame = nullptr;
    engine::Image* _selectedArrow = nullptr;
    engine::Object* _badge = nullptr;

    std::string TypeName() const override { return "quorbit::EquipmentCategoryButtonUi"; }
};

class EquipmentStatusUi : public engine::Component {
public:
    void UpdateView();

    engine::Text* _levelText = nullptr;
    engine::Text* _hpText = nullptr;
    engine::Text* _atkText = nullptr;
    engine::Text* _defText = nullptr;
    engine::Text* _hitText = nullptr;
    engine::Text* _dodgeText = nullptr;

    std::string TypeName() const override { return "quorbit::EquipmentStatusUi"; }
};

}  // namespace quorbit::EquipmentScene
