// The offers of a bonus shop node, in order; empty until the shop first opens.
#pragma once

#include <cstdint>
#include <vector>

#include "data/json/JsonAccess.h"
#include "player/challenge/UserChallengeBattleShopUnitData.h"

namespace quorbit {

class UserChallengeBattleNodeShopData {
public:
    const std::vector<UserChallengeBattleShopUnitData>& ShopItemBonusItemUnitList() const {
        return _units;
    }
    std::vector<UserChallengeBattleShopUnitData>& ShopItemBonusItemUnitList() { return _units; }

    // One unbought offer per bonus of the floor row's bonus_shop_item_list, in order.
    void DecideBonusShopItemSettingIdList(std::int32_t floor);
    void RefillAll();
    void ClearItemList() { _units.clear(); }

    bool operator==(const UserChallengeBattleNodeShopData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("shop_item_bonus_item_unit_list", _units);
    }

    std::vector<UserChallengeBattleShopUnitData> _units;
};

}  // namespace quorbit
