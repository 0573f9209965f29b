// A prize of a gacha event. Columns are named as in the file.
#pragma once

#include <cstdint>

namespace quorbit {

struct GachaRewardSettingData {
    std::int32_t id = 0;
    std::int32_t gacha_event_id = 0;
    std::int32_t displayed_rarity = 0;
    std::int32_t reward_type = 0;
    std::int32_t reward_id = 0;
    std::int32_t count = 0;
    std::int32_t is_tradable_by_gacha_point = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("gacha_event_id", gacha_event_id);
        v("displayed_rarity", displayed_rarity);
        v("reward_type", reward_type);
        v("reward_id", reward_id);
        v("count", count);
        v("is_tradable_by_gacha_point", is_tradable_by_gacha_point);
    }
};

}  // namespace quorbit
