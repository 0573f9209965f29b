// A point-rush level: its continuation chance and guaranteed count. Columns are named as in the
// file.
#pragma once

#include <cstdint>

namespace quorbit {

struct ChallengePointRushLevelSettingData {
    std::int32_t id = 0;
    std::int32_t continuation_percent = 0;
    std::int32_t minimum_guaranteed_count = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("continuation_percent", continuation_percent);
        v("minimum_guaranteed_count", minimum_guaranteed_count);
    }
};

}  // namespace quorbit
