// A row of the equipment list: the piece's icon, coloured name with its base level, its
// figures, its element marks, the enhance button, and the highlight of an equipped piece.
// The whole row is the select button. A filled cell is named Cell_{id}.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/list/ScrollerCell.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/equipment/EquipmentModel.h"
#include "services/sprites/EquipmentIconSpriteProvider.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "ui/button/VnButton.h"
#include "ui/widgets/ToggleableObject.h"

namespace quorbit::EquipmentScene {

// The members declared here are widget pointers and two callbacks; the equipment record itself is
// not kept, so Init brings a row's data and the helpers take an equipment id. The pointers are raw
// and start null, which means whatever builds the cell has to assign them.
class EquipmentScrollListCell : public engine::ScrollerCell {
public:
    using RowCallback = std::function<void(std::int32_t rowIndex)>;

    // Both callbacks report a row index, not an equipment id, so the receiver has to map the index
    // back to a piece of its list.
    void Init(const EquipmentScrollListCellData& row, bool isSelected,
              RowCallback onClickSelectButton, RowCallback onClickEnhanceButton);

    VnButton* SelectButton = nullptr;
    VnButton* _enhanceButton = nullptr;
    engine::Image* _frameImage = nullptr;
    engine::Image* _iconBase = nullptr;
    engine::Image* _icon = nullptr;
    engine::RectTransform* _iconFitRect = nullptr;
    EquipmentIconSpriteProvider* _equipmentIconSpriteProvider = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Object* _selectedMark = nullptr;
    engine::Object* _elementListRoot = nullptr;
    // A weapon has one toggle per element, because several can be attached at once; a protector
    // carries at most one, so a single toggle and one image stand for it.
    ToggleableObject* _weaponFireElement = nullptr;
    ToggleableObject* _weaponWaterElement = nullptr;
    ToggleableObject* _weaponWindElement = nullptr;
    ToggleableObject* _weaponHolyElement = nullptr;
    ToggleableObject* _weaponEarthElement = nullptr;
    ToggleableObject* _weaponDarkElement = nullptr;
    ToggleableObject* _protectorElement = nullptr;
    engine::Image* _protectorElementOnIcon = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    // The figures differ by kind: attack and hit for a weapon, defence and dodge for a shield,
    // defence alone for other protectors.
    engine::Object* _weaponParamRoot = nullptr;
    engine::Text* _weaponAtkText = nullptr;
    engine::Text* _weaponHitText = nullptr;
    engine::Object* _shieldParamRoot = nullptr;
    engine::Text* _shieldDefText = nullptr;
    engine::Text* _shieldDodgeText = nullptr;
    engine::Object* _otherProtectorParamRoot = nullptr;
    engine::Text* _otherProtectorDefText = nullptr;
    engine::Object* _isNew = nullptr;

    std::string TypeName() const override { return "quorbit::EquipmentScrollListCell"; }

private:
    void UpdateParamText(std::int32_t equipmentId);
    void UpdateElementView(std::int32_t equipmentId, bool isDefault);

    // Empty until assigned. Calling an empty std::function throws std::bad_function_call, so test
    // before the call.
    RowCallback _onSelect;
    RowCallback _onEnhance;
};

}  // namespace quorbit::EquipmentScene
