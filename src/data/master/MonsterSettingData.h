// A monster of a stage (its stage = id / 1000): battle values, rewards and drop. Columns are named
// as in the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbit {

// Holds one monster row and hands its columns, one by one, to whatever visitor is passed to
// Fields. The id doubles as the table key and encodes the place of the monster: 2001005 / 1000
// gives stage 2001, and 2001005 / 1000000 gives stage group 2. Number columns start at 0 and lists
// start empty.
struct MonsterSettingData {
    std::int32_t id = 0;
    std::string library_number;
    std::int32_t type = 0;
    std::vector<std::int32_t> appear_wave_index_list;
    std::int32_t attack_element_type = 0;
    std::int32_t hp_max = 0;
    std::int32_t atk = 0;
    std::int32_t def = 0;
    std::int32_t agi = 0;
    std::int32_t exp = 0;
    std::int32_t exp_max = 0;
    std::int32_t coin = 0;
    std::int32_t coin_max = 0;
    std::int32_t antibody = 0;
    std::int32_t drop_item_id = 0;
    std::int32_t drop_item_percent = 0;
    std::int32_t is_player_spine = 0;
    std::int32_t is_pet_unavailable = 0;

    std::int32_t Key() const { return id; }

    // The visitor gets each member by reference, so it can fill the row as well as read it. A new
    // column needs both a member and a line here, or visitors never see it.
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("library_number", library_number);
        v("type", type);
        v("appear_wave_index_list", appear_wave_index_list);
        v("attack_element_type", attack_element_type);
        v("hp_max", hp_max);
        v("atk", atk);
        v("def", def);
        v("agi", agi);
        v("exp", exp);
        v("exp_max", exp_max);
        v("coin", coin);
        v("coin_max", coin_max);
        v("antibody", antibody);
        v("drop_item_id", drop_item_id);
        v("drop_item_percent", drop_item_percent);
        v("is_player_spine", is_player_spine);
        v("is_pet_unavailable", is_pet_unavailable);
    }
};

}  // namespace quorbit
