// The heal-item panel of the battle: every heal item of the game in id order, owned or
// not, used one piece at a time for the item's HP value.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "scenes/battle/UsedHealItemData.h"

namespace quorbit::BattleScene {

class BattleModel;

class ItemModel {
public:
    void Init(BattleModel& parent) { _parentModel = &parent; }
    // Builds the list (once per battle) and raises OnReloadHealItemList with it.
    void InitHealItemIdList();
    // Refused when none is owned (tested first) or at full HP; otherwise one piece is
    // spent, the state saved and the HP raised up to the maximum.
    void UseHealItem(std::int32_t index);
    void ShowItemDetail(std::int32_t index);
    void ReloadItem();

    const std::vector<std::int32_t>& HealItemIdList() const { return _healItemIdList; }

    std::function<void(const std::vector<std::int32_t>&)> OnReloadHealItemList;
    std::function<void(const UsedHealItemData&)> OnUseItem;
    std::function<void(UseItemFailureType)> OnFailUseItem;

private:
    std::int32_t HealItemIdAt(std::int32_t index) const;

    BattleModel* _parentModel = nullptr;
    std::vector<std::int32_t> _healItemIdList;
};

}  // namespace quorbit::BattleScene
