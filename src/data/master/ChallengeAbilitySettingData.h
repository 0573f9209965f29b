// A permanent challenge ability: effect per level and price per level. Columns are named as in the
// file.
#pragma once

#include <cstdint>
#include <vector>

namespace quorbit {

struct ChallengeAbilitySettingData {
    std::int32_t id = 0;
    std::int32_t effect_type = 0;
    std::int32_t display_order = 0;
    std::vector<std::int32_t> effect_value_list;
    std::vector<std::int32_t> required_ability_point_list;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("effect_type", effect_type);
        v("display_order", display_order);
        v("effect_value_list", effect_value_list);
        v("required_ability_point_list", required_ability_point_list);
    }
};

}  // namespace quorbit
