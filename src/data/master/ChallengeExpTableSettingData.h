// A row kind that no table loads (kept for the content tools). Columns are named as in the file.
#pragma once

#include <cstdint>

namespace quorbit {

struct ChallengeExpTableSettingData {
    std::int32_t id = 0;
    std::int32_t required_total_exp = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("required_total_exp", required_total_exp);
    }
};

}  // namespace quorbit
