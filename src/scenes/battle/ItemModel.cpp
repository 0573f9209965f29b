/*
 * Fills the heal-item list from the item master and carries out the use of one entry. The screen
 * speaks in list indexes, which HealItemIdAt turns into item ids for both using an item and
 * showing its detail. A use passes through the player's item counts, the saver and the unit model,
 * and its outcome leaves as OnUseItem or OnFailUseItem. Init and then InitHealItemIdList must have
 * run before an index means anything.
 */
#include "scenes/battle/ItemModel.h"

#include <algorithm>
#include <string>

#include "engine/core/Exception.h"
#include "player/reward/ItemUtil.h"
#include "scenes/battle/BattleEvent.h"
#include "scenes/battle/BattleModel.h"

namespace quorbit::BattleScene {

void ItemModel::InitHealItemIdList() {
    _healItemIdList.clear();
    for (const auto& [id, row] : _parentModel->Master().Item()) {
        if (ItemUtil::CalcItemType(id) == ItemType::Heal)
            _healItemIdList.push_back(id);
    }
    // Sorting fixes what each index stands for, whatever order the master table iterates in.
    std::sort(_healItemIdList.begin(), _healItemIdList.end());
    ReloadItem();
}

void ItemModel::ReloadItem() {
    RaiseEvent(OnReloadHealItemList, "OnReloadHealItemList", _healItemIdList);
}

std::int32_t ItemModel::HealItemIdAt(std::int32_t index) const {
    // With three items, 2 is the last index accepted; 3 and -1 throw.
    if (index < 0 || static_cast<std::size_t>(index) >= _healItemIdList.size()) {
        throw engine::ArgumentOutOfRangeException(
            "index", std::to_string(index) + " (the list holds " +
                         std::to_string(_healItemIdList.size()) + " heal items)");
    }
    return _healItemIdList[static_cast<std::size_t>(index)];
}

void ItemModel::UseHealItem(std::int32_t index) {
    const std::int32_t id = HealItemIdAt(index);
    UserData& user = _parentModel->User();
    if (user.ItemData().GetItemCount(id) <= 0) {
        RaiseEvent(OnFailUseItem, "OnFailUseItem", UseItemFailureType::NotPossessed);
        return;
    }
    UnitModel& unit = _parentModel->GetUnitModel();
    if (unit.PlayerHp() >= user.BattleBaseData().HpMax()) {
        RaiseEvent(OnFailUseItem, "OnFailUseItem", UseItemFailureType::IsAlreadyHpFull);
        return;
    }
    user.ItemData().ChangeCount(id, -1);
    _parentModel->Environment().saver.Save();
    // ChangePlayerHp caps at the maximum, so the gain is measured: at 90 of 100 HP an item worth
    // 30 reports 10.
    const std::int64_t before = unit.PlayerHp();
    unit.ChangePlayerHp(_parentModel->Master().Item().Get(id).effect_value);
    const std::int64_t after = unit.PlayerHp();
    RaiseEvent(OnUseItem, "OnUseItem",
               UsedHealItemData{.Index = index,
                                .HealItemId = id,
                                .RecoveredValue = after - before,
                                .AfterPlayerHp = after});
}

void ItemModel::ShowItemDetail(std::int32_t index) {
    _parentModel->Environment().sceneLoader.ShowItemDetail(HealItemIdAt(index));
}

}  // namespace quorbit::BattleScene
