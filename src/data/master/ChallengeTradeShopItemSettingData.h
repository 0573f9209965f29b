// An offer of the challenge trade shop. Columns are named as in the file.
#pragma once

#include <cstdint>

namespace quorbit {

struct ChallengeTradeShopItemSettingData {
    std::int32_t id = 0;
    std::int32_t price_base = 0;
    std::int32_t price_increased_per_one = 0;
    std::int32_t tradable_limit_count = 0;
    std::int32_t reward_type = 0;
    std::int32_t reward_id = 0;
    std::int32_t reward_count = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("price_base", price_base);
        v("price_increased_per_one", price_increased_per_one);
        v("tradable_limit_count", tradable_limit_count);
        v("reward_type", reward_type);
        v("reward_id", reward_id);
        v("reward_count", reward_count);
    }
};

}  // namespace quorbit
