// An item: its shop prices, possession limit and effect (kind = id / 10000). Columns are named as
// in the file.
#pragma once

#include <cstdint>

namespace quorbit {

struct ItemSettingData {
    std::int32_t id = 0;
    std::int32_t display_order = 0;
    std::int32_t limit_of_possession = 0;
    std::int32_t is_tradable = 0;
    std::int32_t price_buy = 0;
    std::int32_t price_sell = 0;
    std::int32_t effect_value = 0;
    std::int32_t pet_fullness_recover = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("display_order", display_order);
        v("limit_of_possession", limit_of_possession);
        v("is_tradable", is_tradable);
        v("price_buy", price_buy);
        v("price_sell", price_sell);
        v("effect_value", effect_value);
        v("pet_fullness_recover", pet_fullness_recover);
    }
};

}  // namespace quorbit
