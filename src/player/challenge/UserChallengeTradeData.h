// How many times each trade-shop row was traded for challenge points; never reset.
#pragma once

#include <cstdint>

#include "app/core/OrderedMap.h"
#include "data/json/JsonAccess.h"

namespace quorbit {

class UserChallengeTradeData {
public:
    const OrderedMap<std::int32_t, std::int32_t>& TradedCountDic() const { return _tradedCountDic; }
    OrderedMap<std::int32_t, std::int32_t>& TradedCountDic() { return _tradedCountDic; }
    std::int32_t GetTradedCount(std::int32_t settingId) const {
        const std::int32_t* count = _tradedCountDic.Find(settingId);
        return count ? *count : 0;
    }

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
