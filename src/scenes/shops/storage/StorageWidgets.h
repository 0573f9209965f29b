// The parts of the storage popup: the consumables tab (heal slots, the other items, coins
// and gems), a microchip row, an equipment-collection stage with its four pieces, and the
// two footers. Each shows the player state of the moment it is filled; none changes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Decimal.h"
#include "data/master/ItemSettingData.h"
#include "engine/core/Component.h"
#include "engine/list/Scroller.h"
#include "engine/list/ScrollerCell.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/widgets/Slider.h"
#include "scenes/shops/storage/StorageModel.h"
#include "services/sprites/EquipmentIconSpriteProvider.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "ui/button/VnButton.h"
#include "ui/list/IMultiCellScrollListDelegate.h"
#include "ui/list/MultiCellScrollList.h"
#include "ui/list/MultiCellScrollListSubCell.h"

namespace quorbit::StorageScene {

using ItemCallback = std::function<void(std::int32_t itemId)>;

// One heal slot, with an icon and the held count over the limit. As in the other widgets here, the
// pointers refer to parts this class does not delete, and Init uses them without a null test, so
// they have to be set first.
class HealItemUi : public engine::Component {
public:
    // Either callback may be empty, and that gesture then does nothing. The id must be in the item
    // table, because the limit is read from its row.
    void Init(std::int32_t itemId, ItemCallback onClick, ItemCallback onLongPress);

    VnButton* _button = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    engine::Image* _icon = nullptr;
    engine::Text* _countText = nullptr;

    std::string TypeName() const override { return "quorbit::StorageScene::HealItemUi"; }
};

// A row for an item that is not a heal item. ConsumableItemListUi makes one per id through its
// factory and fills it straight away.
class NonHealItemUi : public engine::Component {
public:
    void Init(std::int32_t itemId, ItemCallback onDesireShowItemDetail);

    VnButton* _button = nullptr;
    engine::Text* _nameText = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    engine::Image* _icon = nullptr;
    engine::Text* _countText = nullptr;

    std::string TypeName() const override { return "quorbit::StorageScene::NonHealItemUi"; }
};

// Combines two kinds of list: the heal slots already exist and are only filled, while the rows of
// the other items are destroyed and built anew on each Init.
class ConsumableItemListUi : public engine::Component {
public:
    // Builds one row of the other items' template.
    using RowFactory = std::function<NonHealItemUi*(engine::Object& parent, int index)>;

    // Throws InvalidOperationException when there are fewer heal items than slots, before any
    // widget has been changed. The callback is shared by the tap and long press of every item.
    void Init(ItemCallback onDesireShowItemDetail);

    // The order matters: slot i shows the i-th id of StorageModel::HealItemIds.
    std::vector<HealItemUi*> _healItemUiList;
    // Init destroys all children of this object, so it should hold nothing but the generated rows.
    engine::Object* _nonHealItemListRoot = nullptr;
    // Has to be set before Init when there are other items to show, and has to return a row that
    // is not null. The index starts at 0 and grows by one per row.
    RowFactory _nonHealItemCellTemplate;
    engine::Text* _coinCountText = nullptr;
    engine::Text* _gemCountText = nullptr;

    std::string TypeName() const override { return "quorbit::StorageScene::ConsumableItemListUi"; }
};

// One row of the microchip list. MicrochipListUi fills it again each time the scroller asks for a
// cell, so nothing from the previous chip may be left standing.
class MicrochipListCell : public engine::ScrollerCell {
public:
    void Init(const MicrochipListCellData& row, ItemCallback onShowDetail);
    // The chip's text with its effect per unit and in total for the held count.
    static std::string GetChipDetailText(const ItemSettingData& setting, std::int64_t count);

    VnButton* _showDetailButton = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    engine::Image* _itemIcon = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Text* _detailText = nullptr;
    // Runs from 0 to the chip's limit of possession, with the held count as its value.
    engine::Slider* _progressSlider = nullptr;
    engine::Text* _currentCountText = nullptr;
    engine::Text* _limitCountText = nullptr;

    std::string TypeName() const override { return "quorbit::StorageScene::MicrochipListCell"; }
};

// The data source of the microchip tab's recycling list.
class MicrochipListUi : public engine::Component, public engine::IScrollerDataSource {
public:
    // Needs _listScroller to be set, and makes this object its data source.
    void Init();

    int GetNumberOfCells(engine::Scroller& scroller) override;
    float GetCellViewSize(engine::Scroller& scroller, int dataIndex) override;
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int dataIndex,
                                      int cellIndex) override;
    // Every row has the template's height, so the index passed to GetCellViewSize plays no part.
    float CellViewSize() const { return _cellTemplate.Size().y; }

    engine::ScrollerCellTemplate _cellTemplate;
    engine::Scroller* _listScroller = nullptr;
    // Copied into a cell whenever the cell is filled, so a callback set later does not reach cells
    // that are already showing.
    ItemCallback OnShowDetail;
    // Returns a reference to rows kept elsewhere, which have to stay alive while the list reads
    // them. It is called anew for the count and for each cell, so both must see the same rows.
    std::function<const std::vector<MicrochipListCellData>&()> GetCellDataList;

    std::string TypeName() const override { return "quorbit::StorageScene::MicrochipListUi"; }
};

// One equipment piece, shown through two alternative objects: _onRoot when it is owned, _offRoot
// when it is not. Init switches both, so exactly one of them is active afterwards.
class EquipmentButtonUi : public engine::Component {
public:
    void Init(std::int32_t equipmentId);

    engine::Object* _onRoot = nullptr;
    engine::Object* _offRoot = nullptr;
    engine::Image* _icon = nullptr;
    // The area the icon is fitted into after its sprite has changed.
    engine::RectTransform* _iconFitRect = nullptr;
    EquipmentIconSpriteProvider* _equipmentIconSpriteProvider = nullptr;
    engine::Image* _equipmentColorImage = nullptr;

    std::string TypeName() const override { return "quorbit::StorageScene::EquipmentButtonUi"; }
};

// One stage of the collection with a button for each of the four positions.
class EquipmentListCell : public MultiCellScrollListSubCell {
public:
    // Throws InvalidOperationException when the row lacks a piece for one of the positions;
    // buttons handled before that one are already filled by then.
    void Init(const EquipmentListCellData& row);

    engine::Text* _stageNameText = nullptr;
    EquipmentButtonUi* _weaponUi = nullptr;
    EquipmentButtonUi* _shieldUi = nullptr;
    EquipmentButtonUi* _armorUi = nullptr;
    EquipmentButtonUi* _helmUi = nullptr;

    std::string TypeName() const override { return "quorbit::StorageScene::EquipmentListCell"; }
};

// The delegate of the equipment tab's grid: two stages a row.
class EquipmentListUi : public engine::Component, public IMultiCellScrollListDelegate {
public:
    // Stages are the sub cells and this many share a parent cell, so 5 stages take 3 parent cells,
    // the last one half used.
    static constexpr std::int32_t EquipmentListColumnCount = 2;

    void Init();

    std::int32_t NumberOfTotalSubCells() override;
    std::int32_t NumberOfSubCellsPerParentCell() override { return EquipmentListColumnCount; }
    // Leaves the cell as it is when its index lies past the last stage.
    void UpdateSubCell(MultiCellScrollListSubCell& cell) override;
    void SetSubCellVisibility(MultiCellScrollListSubCell& cell, bool isVisible) override;

    MultiCellScrollList* _equipmentListScroller = nullptr;
    // Left unset, it counts as no stages. UpdateSubCell calls it without that test, so it must not
    // be cleared while cells are showing.
    std::function<const std::vector<EquipmentListCellData>&()> GetEquipmentCellDataList;

    std::string TypeName() const override { return "quorbit::StorageScene::EquipmentListUi"; }
};

class ItemFooterUi : public engine::Component {
public:
    // Takes the level and experience once; call it again to show newer values.
    void Init();

    engine::Text* _levelText = nullptr;
    engine::Text* _expText = nullptr;

    std::string TypeName() const override { return "quorbit::StorageScene::ItemFooterUi"; }
};

// The collection's footer. The two formatters are static and use no widget, so they can be called
// without a footer object.
class EquipmentFooterUi : public engine::Component {
public:
    void Init();
    // A ratio as a percentage with two places ("12.35%"), halves away from zero, the same
    // in every language.
    static std::string FormatPercent(const Decimal& ratio);
    // A percentage with two places and its sign ("+6.17%").
    static std::string FormatBonusPercent(const Decimal& percent);

    engine::Text* _possessedEquipmentPercentText = nullptr;
    engine::Text* _attackSpeedBonusPercentText = nullptr;

    std::string TypeName() const override { return "quorbit::StorageScene::EquipmentFooterUi"; }
};

}  // namespace quorbit::StorageScene
