// An exploration rarity (1 to 5): its duration and rewards. Columns are named as in the file.
#pragma once

#include <cstdint>

namespace quorbit {

// A flat row of integers whose members are visited by column name through Fields and whose id is
// handed to Datatable through Key. Each member starts at zero, so a column the visitor leaves
// untouched reads as 0 and cannot be told apart from a stored 0.
struct ExplorationRaritySettingData {
    std::int32_t id = 0;
    std::int32_t required_sec = 0;
    std::int32_t random_reward_cube_slot_exist_percent = 0;
    std::int32_t random_reward_crystal_slot_exist_percent = 0;
    std::int32_t random_reward_gem_slot_exist_percent = 0;
    std::int32_t reward_gem_count = 0;
    std::int32_t reward_coin_count_base = 0;
    std::int32_t reward_cube_count_base = 0;
    std::int32_t reward_crystal_count_base = 0;

    std::int32_t Key() const { return id; }

    // The members are passed as modifiable lvalues, so a visitor that takes references can write
    // into the row. Being non-const, this cannot be called on the const rows a Datatable hands
    // out.
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("required_sec", required_sec);
        v("random_reward_cube_slot_exist_percent", random_reward_cube_slot_exist_percent);
        v("random_reward_crystal_slot_exist_percent", random_reward_crystal_slot_exist_percent);
        v("random_reward_gem_slot_exist_percent", random_reward_gem_slot_exist_percent);
        v("reward_gem_count", reward_gem_count);
        v("reward_coin_count_base", reward_coin_count_base);
        v("reward_cube_count_base", reward_cube_count_base);
        v("reward_crystal_count_base", reward_crystal_count_base);
    }
};

}  // namespace quorbit
