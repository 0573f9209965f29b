/*
 * Reads the master data into the row lists of the storage tabs and tracks the chosen tab. Init
 * builds the equipment and microchip rows, while the two lists of item ids are computed afresh at
 * each call. A tab change runs one way: ChangeTab stores the tab, then tells the listener.
 */
#include "scenes/shops/storage/StorageModel.h"

#include <algorithm>

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "player/reward/ItemUtil.h"

namespace quorbit::StorageScene {
namespace {

// Tickets come first in the consumables list, every other kind after them.
int GetDisplayedOrder(std::int32_t itemId) {
    return ItemUtil::CalcItemType(itemId) == ItemType::Ticket ? 1 : 2;
}

}  // namespace

void StorageModel::Init() {
    const MasterData& m = MasterData::Instance();
    // Emptied before filling, so a second Init does not double the rows.
    _equipmentListCellDataList.clear();
    for (const auto& [id, stage] : m.Stage()) {
        if (stage.is_displayed_equipment_in_storage == Constant::FlagOn)
            _equipmentListCellDataList.push_back({id, {}});
    }
    for (const auto& [id, row] : m.Equipment()) {
        // A piece joins each displayed stage it lists: one with stages 1 and 3 lands in both
        // cells, or in the cell of stage 1 alone when stage 3 is not displayed.
        for (EquipmentListCellData& cell : _equipmentListCellDataList) {
            const auto& stages = row.appeared_stage_number;
            if (std::find(stages.begin(), stages.end(), cell.StageId) != stages.end())
                cell.PieceIds.push_back(id);
        }
    }
    // Pointers to the master data's rows, so sorting moves no row data; only the ids outlive Init.
    std::vector<const ItemSettingData*> chips;
    for (const auto& [id, row] : m.Item()) {
        if (ItemUtil::CalcItemType(id) == ItemType::Microchip)
            chips.push_back(&row);
    }
    std::stable_sort(chips.begin(), chips.end(), [](const auto* a, const auto* b) {
        return a->display_order != b->display_order ? a->display_order < b->display_order
                                                    : a->id < b->id;
    });
    _microchipListCellDataList.clear();
    for (const ItemSettingData* row : chips)
        _microchipListCellDataList.push_back({row->id});
}

void StorageModel::ChangeTab(TabType tabType) {
    if (tabType == _currentTabType)
        return;
    // Stored before the call, so a listener that reads CurrentTabType already gets the new tab.
    _currentTabType = tabType;
    if (OnChangeTab)
        OnChangeTab(tabType);
}

std::vector<std::int32_t> StorageModel::HealItemIds() {
    std::vector<std::int32_t> ids;
    for (const auto& [id, row] : MasterData::Instance().Item()) {
        if (ItemUtil::CalcItemType(id) == ItemType::Heal)
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<std::int32_t> StorageModel::NonHealItemIds() {
    std::vector<std::int32_t> ids;
    for (const auto& [id, row] : MasterData::Instance().Item()) {
        const ItemType type = ItemUtil::CalcItemType(id);
        if (type != ItemType::Heal && type != ItemType::Microchip)
            ids.push_back(id);
    }
    // Group first, id second: ticket 50 comes before a non-ticket 10, which comes before a
    // non-ticket 20.
    std::sort(ids.begin(), ids.end(), [](std::int32_t a, std::int32_t b) {
        const int ga = GetDisplayedOrder(a);
        const int gb = GetDisplayedOrder(b);
        return ga != gb ? ga < gb : a < b;
    });
    return ids;
}

}  // namespace quorbit::StorageScene
