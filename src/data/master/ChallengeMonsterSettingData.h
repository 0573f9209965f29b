// A monster of a challenge floor. Columns are named as in the file.
#pragma once

#include <cstdint>

namespace quorbit {

struct ChallengeMonsterSettingData {
    std::int32_t id = 0;
    std::int32_t visual_monster_id = 0;
    std::int32_t floor = 0;
    std::int32_t type = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("visual_monster_id", visual_monster_id);
        v("floor", floor);
        v("type", type);
    }
};

}  // namespace quorbit
