// A bonus of the in-run shop. Columns are named as in the file.
#pragma once

#include <cstdint>

namespace quorbit {

struct ChallengeBonusSettingData {
    std::int32_t id = 0;
    std::int32_t effect_type = 0;
    std::int32_t effect_value_per_level = 0;
    std::int32_t price = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("effect_type", effect_type);
        v("effect_value_per_level", effect_value_per_level);
        v("price", price);
    }
};

}  // namespace quorbit
