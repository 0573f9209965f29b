// A row kind that no table loads (kept for the content tools). Columns are named as in the file.
#pragma once

#include <cstdint>

namespace quorbit {

struct ChallengeItemSettingData {
    std::int32_t id = 0;
    std::int32_t effect_type = 0;
    std::int32_t effect_value = 0;
    std::int32_t is_used_immediately = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("effect_type", effect_type);
        v("effect_value", effect_value);
        v("is_used_immediately", is_used_immediately);
    }
};

}  // namespace quorbit
