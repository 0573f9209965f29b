// How many times each trade-shop row was traded for challenge points, never reset, and
// the prices and limits that follow from the counts.
#pragma once

#include <cstdint>
#include <optional>

#include "core/OrderedMap.h"
#include "data/json/JsonAccess.h"
#include "data/master/ChallengeTradeShopItemSettingData.h"

namespace quorbit {

class UserChallengeTradeData {
public:
    const OrderedMap<std::int32_t, std::int32_t>& TradedCountDic() const { return _tradedCountDic; }
    // 0 for an id never traded.
    std::int32_t GetTradedCount(std::int32_t settingId) const;
    // price_base + traded count x price_increased_per_one.
    std::int32_t CalcCurrentPrice(const ChallengeTradeShopItemSettingData& setting) const;
    // None for an unlimited item; may be negative for a count saved above the limit.
    std::optional<std::int32_t> RemainingCount(
        const ChallengeTradeShopItemSettingData& setting) const;
    bool IsRemaining(const ChallengeTradeShopItemSettingData& setting) const;
    bool HasEnoughPoint(const ChallengeTradeShopItemSettingData& setting) const;
    // Remaining, affordable, and the reward can be held in full: an item within its
    // possession limit after the whole count, an avatar or interior not owned yet.
    bool IsTradable(const ChallengeTradeShopItemSettingData& setting) const;
    bool IsEnabledToTradeAny() const;
    // Beyond a limit throws "Added count is exceeded. settingId:{0}, current:{1},
    // addedCount:{2}" and stores nothing; an id without a row throws.
    void AddTradedCount(std::int32_t settingId, std::int32_t addedCount);

    bool operator==(const UserChallengeTradeData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("traded_count_dic", _tradedCountDic);
    }

    OrderedMap<std::int32_t, std::int32_t> _tradedCountDic;
};

}  // namespace quorbit
