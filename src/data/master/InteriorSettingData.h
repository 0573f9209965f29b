// A home interior: the stages whose rare-mob chance it doubles and its icon frame. Columns are
// named as in the file.
#pragma once

#include <cstdint>
#include <vector>

namespace quorbit {

struct InteriorSettingData {
    std::int32_t id = 0;
    std::vector<std::int32_t> effect_target_stage_id_list;
    std::int32_t frame_type = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("effect_target_stage_id_list", effect_target_stage_id_list);
        v("frame_type", frame_type);
    }
};

}  // namespace quorbit
