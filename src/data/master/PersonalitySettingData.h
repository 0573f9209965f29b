// An avatar personality: its look and level-up gains. Columns are named as in the file.
#pragma once

#include <cstdint>

namespace quorbit {

// Holds one personality row, keyed by its id, with a lower and an upper column for each of the
// attack, defence and HP gains. Fields passes every column name together with a reference to its
// member, so a visitor can read or fill the row; a member left out there stays at 0.
struct PersonalitySettingData {
    std::int32_t id = 0;
    std::int32_t display_order = 0;
    std::int32_t spine_head_id = 0;
    std::int32_t equipment_desired_suffix = 0;
    std::int32_t atk_grow_min = 0;
    std::int32_t atk_grow_max = 0;
    std::int32_t def_grow_min = 0;
    std::int32_t def_grow_max = 0;
    std::int32_t hp_grow_min = 0;
    std::int32_t hp_grow_max = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("display_order", display_order);
        v("spine_head_id", spine_head_id);
        v("equipment_desired_suffix", equipment_desired_suffix);
        v("atk_grow_min", atk_grow_min);
        v("atk_grow_max", atk_grow_max);
        v("def_grow_min", def_grow_min);
        v("def_grow_max", def_grow_max);
        v("hp_grow_min", hp_grow_min);
        v("hp_grow_max", hp_grow_max);
    }
};

}  // namespace quorbit
