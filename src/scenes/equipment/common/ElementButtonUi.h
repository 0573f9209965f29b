// The element widgets the equipment popups share: one element button (crystal icon, level,
// dark when the element is not attached), a weapon's six of them, a protector's one, and
// the planned enhancement's levels and costs. Each element widget shows itself only for
// its kind of piece, so a view holds both and initialises both with the same record.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "data/master/MasterDataEnums.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/equipment/EnhancementInfo.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "ui/button/VnButton.h"

namespace quorbit {
class UserEquipmentBaseData;
}

namespace quorbit::Common {

// (element or none, is attached); none only on a protector without a crystal.
using ElementCallback = std::function<void(std::optional<ElementType>, bool isAttached)>;

class ElementButtonUi : public engine::Component {
public:
    static constexpr engine::Color AttachedColor{1, 1, 1, 1};
    static constexpr engine::Color DetachedColor{0.27f, 0.27f, 0.27f, 1};

    void Init(std::optional<ElementType> elementType, std::int64_t level, bool isAttached,
              ElementCallback onClickButton, ElementCallback onLongPressButton);

    VnButton* Button = nullptr;
    engine::Object* _buttonDummyImage = nullptr;
    engine::Image* _icon = nullptr;
    engine::Text* _levelText = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;

    std::string TypeName() const override { return "quorbit::Common::ElementButtonUi"; }
};

class WeaponElementUi : public engine::Component {
public:
    void Init(const UserEquipmentBaseData& equipmentBaseData,
              ElementCallback onClickEnhanceElementLevel, ElementCallback onLongPressEnhanceButton);

    // Fire, Water, Wind, Holy, Earth, Dark.
    ElementButtonUi* _fireUi = nullptr;
    ElementButtonUi* _waterUi = nullptr;
    ElementButtonUi* _windUi = nullptr;
    ElementButtonUi* _holyUi = nullptr;
    ElementButtonUi* _earthUi = nullptr;
    ElementButtonUi* _darkUi = nullptr;

    std::string TypeName() const override { return "quorbit::Common::WeaponElementUi"; }
};

class ProtectorElementUi : public engine::Component {
public:
    void Init(const UserEquipmentBaseData& equipmentBaseData,
              ElementCallback onClickEnhanceElementLevel, ElementCallback onLongPressEnhanceButton);

    ElementButtonUi* _elementUi = nullptr;

    std::string TypeName() const override { return "quorbit::Common::ProtectorElementUi"; }
};

// Levels before and after with a plus sign, the item with its icon and count, and the
// coins; a count the player lacks is red.
class RequiredInfoUi : public engine::Component {
public:
    void ApplyInfo(const EnhancementInfo& enhancementInfo);

    engine::Image* _requiredItemIcon = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    engine::Text* _requiredItemCountText = nullptr;
    engine::Text* _requiredCoinCountText = nullptr;
    engine::Text* _beforeLevelText = nullptr;
    engine::Text* _afterLevelText = nullptr;

    std::string TypeName() const override { return "quorbit::Common::RequiredInfoUi"; }

private:
    void SetItemInfo(const RequiredResourceInfo& info);
    void SetCoinInfo(const RequiredResourceInfo& info);
};

}  // namespace quorbit::Common
