// A challenge floor: its look, bonus shop, route lengths and monster base values. Columns are named
// as in the file.
#pragma once

#include <cstdint>
#include <vector>

namespace quorbit {

// One row of the floor table, identified by id. Numbers start at 0 and lists start empty until a
// reader fills them through Fields.
struct ChallengeFloorSettingData {
    std::int32_t id = 0;
    std::int32_t visual_stage_id = 0;
    // An empty list is written and read as []; a null makes JsonTokenReader fail, because the type
    // is not optional.
    std::vector<std::int32_t> bonus_shop_item_list;
    std::int32_t mob_monster_node_count_before_boss_min = 0;
    std::int32_t mob_monster_node_count_before_boss_max = 0;
    std::int32_t mob_monster_node_count_after_boss_min = 0;
    std::int32_t mob_monster_node_count_after_boss_max = 0;
    std::vector<std::int32_t> point_rush_level_weight_list;
    std::int32_t base_hp_max = 0;
    std::int32_t base_atk = 0;

    std::int32_t Key() const { return id; }

    // Reading and writing both go through this list, so a new column must be added here as well,
    // in its place in the file: JsonTokenReader fails if the next key is not the one named next.
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("visual_stage_id", visual_stage_id);
        v("bonus_shop_item_list", bonus_shop_item_list);
        v("mob_monster_node_count_before_boss_min", mob_monster_node_count_before_boss_min);
        v("mob_monster_node_count_before_boss_max", mob_monster_node_count_before_boss_max);
        v("mob_monster_node_count_after_boss_min", mob_monster_node_count_after_boss_min);
        v("mob_monster_node_count_after_boss_max", mob_monster_node_count_after_boss_max);
        v("point_rush_level_weight_list", point_rush_level_weight_list);
        v("base_hp_max", base_hp_max);
        v("base_atk", base_atk);
    }
};

}  // namespace quorbit
