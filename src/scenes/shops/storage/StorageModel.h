// The storage popup's model: the tab shown, and the rows of the microchip and equipment
// tabs, built once when the popup opens. It reads the player state and never changes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/SceneBases.h"

namespace quorbit::StorageScene {

enum class TabType : std::int32_t { ConsumableItemList = 0, MicrochipList = 1, EquipmentList = 2 };

// One stage of the equipment collection.
struct EquipmentListCellData {
    std::int32_t StageId = 0;
    // The stage's pieces in the master data's order, gathered once when the list is made
    // (a row shown while scrolling does not search the equipment table again).
    std::vector<std::int32_t> PieceIds;
};

// One microchip of the microchip tab.
struct MicrochipListCellData {
    std::int32_t ItemId = 0;
};

class StorageModel : public Model {
public:
    static constexpr const char* SceneName = "Storage";

    void Init() override;
    // Shows another tab; the tab already shown changes nothing.
    void ChangeTab(TabType tabType);

    TabType CurrentTabType() const { return _currentTabType; }
    const std::vector<EquipmentListCellData>& EquipmentListCellDataList() const {
        return _equipmentListCellDataList;
    }
    const std::vector<MicrochipListCellData>& MicrochipListCellDataList() const {
        return _microchipListCellDataList;
    }

    // The heal items, by id; the consumables tab gives slot i the i-th.
    static std::vector<std::int32_t> HealItemIds();
    // Every item that is neither a heal item nor a microchip: the tickets first, then the
    // others, each group by id.
    static std::vector<std::int32_t> NonHealItemIds();

    std::function<void(TabType)> OnChangeTab;

    std::string TypeName() const override { return "quorbit::StorageModel"; }

private:
    TabType _currentTabType = TabType::ConsumableItemList;
    std::vector<EquipmentListCellData> _equipmentListCellDataList;
    std::vector<MicrochipListCellData> _microchipListCellDataList;
};

}  // namespace quorbit::StorageScene
