// How many times each lab-shop row was bought, bounded by the row's purchase_limit.
#pragma once

#include <cstdint>

#include "core/OrderedMap.h"
#include "data/json/JsonAccess.h"

namespace quorbit {

class UserLabShopTradeData {
public:
    std::int64_t GetPurchasedCount(std::int32_t settingId) const;
    // How many more of the row may be bought (0 at the limit).
    std::int64_t RemainingPurchasableCount(std::int32_t settingId) const;
    // Adds purchases; beyond purchase_limit it throws "Purchased count is exceeded.
    // current:{0} purchasedCount:{1}" and stores nothing. A row that does not exist
    // throws NotFoundException.
    void AddPurchasedCount(std::int32_t settingId, std::int64_t purchasedCount);

    const OrderedMap<std::int32_t, std::int64_t>& PurchasedCountDic() const {
        return _purchasedCountDic;
    }

    bool operator==(const UserLabShopTradeData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("purchased_count_dic", _purchasedCountDic);
    }

    OrderedMap<std::int32_t, std::int64_t> _purchasedCountDic;
};

}  // namespace quorbit
