// A daily or total mission: what it counts, its goal and its reward. Columns are named as in the
// file.
#pragma once

#include <cstdint>
#include <vector>

namespace quorbit {

struct MissionSettingData {
    std::int32_t id = 0;
    std::int32_t group = 0;
    std::int32_t display_order = 0;
    std::vector<std::int32_t> required_achieved_mission_id_list_for_display;
    std::int32_t mission_type = 0;
    std::int32_t target_id = 0;
    std::int32_t target_progress = 0;
    std::int32_t reward_type = 0;
    std::int32_t reward_id = 0;
    std::int32_t reward_count = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("group", group);
        v("display_order", display_order);
        v("required_achieved_mission_id_list_for_display",
          required_achieved_mission_id_list_for_display);
        v("mission_type", mission_type);
        v("target_id", target_id);
        v("target_progress", target_progress);
        v("reward_type", reward_type);
        v("reward_id", reward_id);
        v("reward_count", reward_count);
    }
};

}  // namespace quorbit
