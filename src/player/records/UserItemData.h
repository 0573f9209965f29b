// The owned count of each item. Every gain and loss goes through ChangeCount, which
// keeps the count between 0 and the item's possession limit; a gain of the stamina-limit
// item (50006) raises the challenge stamina with it.
#pragma once

#include <cstdint>

#include "core/OrderedMap.h"
#include "data/json/JsonAccess.h"

namespace quorbit {

class UserItemData {
public:
    static constexpr std::int32_t AutoAttackTicketItemId = 40001;
    static constexpr std::int32_t EnhanceStaminaAutoRecoverUpperLimitItemId = 50006;

    // 0 for an item never held.
    std::int64_t GetItemCount(std::int32_t itemId) const;
    // Adds a signed change. The new count is stored first; then a count above the row's
    // limit_of_possession or below 0 throws (the fatal-error path keeps it out of the
    // file). An item without a row throws before anything changes.
    void ChangeCount(std::int32_t itemId, std::int64_t changedCount);
    // Whether one more may be gained (the ticket table for tickets, else the row).
    bool IsAddable(std::int32_t itemId) const;
    // Whether ChangeCount(itemId, changedCount) would succeed, and a gain would also stay
    // within the ticket table: the test callers make before they grant or trade.
    bool CanChangeCount(std::int32_t itemId, std::int64_t changedCount) const;

    // The auto-battle video's reward and auto mode's cost in tickets of item 40001.
    void AddAutoItem();
    void ConsumeAutoItem(std::int64_t consumedCount);

    const OrderedMap<std::int32_t, std::int64_t>& ItemCountList() const { return _itemCount; }

    bool operator==(const UserItemData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("item_count_list", _itemCount);
    }

    OrderedMap<std::int32_t, std::int64_t> _itemCount;
};

}  // namespace quorbit
