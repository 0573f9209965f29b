// The one row of global tuning values. Columns are named as in the file.
#pragma once

#include <cstdint>
#include <vector>

namespace quorbit {

// Gathers tuning values for many parts of the game in one wide row, so code that needs one can
// take it from a single object. A visitor passed to Fields sees each member with its column name,
// and Key lets the row live in a Datatable like any other. With a single row, Datatable::First
// reaches it without knowing its id, and throws if the table is empty. The row only stores values:
// it does not check ranges, order min and max, or compare list lengths.
struct GeneralSettingData {
    std::int32_t id = 0;
    // Empty until a visitor fills it, so a reader has to allow for no entries. When Datatable
    // takes the row it moves it, and the list goes along without its elements being copied.
    std::vector<std::int32_t> default_equipment_id_list;
    std::int32_t first_acquired_weapon_agi = 0;
    std::int32_t dream_appearance_percent = 0;
    std::int32_t share_reward_coin = 0;
    // The doubled "reward" is part of the column name as well, so the member and the string in
    // Fields agree as they stand. Changing the string alone would ask the visitor for a different
    // column.
    std::int32_t video_reward_reward_auto_item_count = 0;
    std::int32_t required_coin_multiplier_for_grow_base_level = 0;
    std::int32_t required_coin_multiplier_for_grow_element_level = 0;
    std::int32_t weapon_grow_atk_per_level = 0;
    std::int32_t shield_grow_def_per_level = 0;
    std::int32_t helm_grow_def_per_level = 0;
    std::int32_t armor_grow_def_per_level = 0;
    std::int32_t reduce_coin_percent_when_losing = 0;
    std::int32_t level_unit_for_shield_agi_up = 0;
    std::int32_t wind_level_unit_for_weapon_agi_up = 0;
    // Fire and water are laid out alike: a min and max for the invocation percent, but only a min
    // for the atk or def percent. No matching max is held in this row.
    std::int32_t fire_invocation_percent_min = 0;
    std::int32_t fire_invocation_percent_max = 0;
    std::int32_t fire_atk_percent_min = 0;
    std::int32_t water_invocation_percent_min = 0;
    std::int32_t water_invocation_percent_max = 0;
    std::int32_t water_def_percent_min = 0;
    // The per-round growth values cover hp, atk, def, exp and coin as separate integers, so one
    // can be tuned without moving the others. There is no such value for agi.
    std::int32_t infinite_trial_monster_hp_growth_per_round = 0;
    std::int32_t infinite_trial_monster_atk_growth_per_round = 0;
    std::int32_t infinite_trial_monster_def_growth_per_round = 0;
    std::int32_t infinite_trial_monster_exp_growth_per_round = 0;
    std::int32_t infinite_trial_monster_coin_growth_per_round = 0;
    std::int32_t rare_boss_bonus_crystal_count_min = 0;
    std::int32_t rare_boss_bonus_crystal_count_max = 0;
    // Stored as an integer, so a fraction cannot be held: 0.5 converted to int32 becomes 0.
    std::int32_t same_cube_probability_when_unified_equipments = 0;
    std::int32_t normal_equipment_ability_range_percent_min = 0;
    std::int32_t normal_equipment_ability_range_percent_max = 0;
    std::int32_t bug_equipment_ability_range_percent_min = 0;
    std::int32_t bug_equipment_ability_range_percent_max = 0;
    std::int32_t bug_equipment_ability_raise_value = 0;
    // The modify ranges are signed, so a min below zero can be stored, for example -3 with a max
    // of 3. Min and max are separate columns, and changing one leaves the other as it was.
    std::int32_t shield_agi_modify_min = 0;
    std::int32_t shield_agi_modify_max = 0;
    std::int32_t normal_weapon_agi_modify_min = 0;
    std::int32_t normal_weapon_agi_modify_max = 0;
    std::int32_t rare_weapon_agi_modify_min = 0;
    std::int32_t rare_weapon_agi_modify_max = 0;
    std::int32_t additional_bug_equipment_agi_modify_min = 0;
    std::int32_t additional_bug_equipment_agi_modify_max = 0;
    std::int32_t agi_rare_percent = 0;
    std::int32_t shield_agi_max = 0;
    std::int32_t bug_equipment_element_raise_value = 0;
    std::int32_t required_defeated_count_for_monster_base_info = 0;
    std::int32_t required_defeated_count_for_monster_reward = 0;
    std::int32_t required_defeated_count_for_monster_agi = 0;
    std::int32_t required_defeated_count_for_monster_desc = 0;
    std::int32_t required_defeated_count_for_monster_drop_item = 0;
    std::int32_t pet_required_incubation_count = 0;
    std::int32_t pet_enhance_fullness_max_probability = 0;
    std::int32_t pet_reduce_fullness = 0;
    std::int32_t redraw_exploration_reward_limit_per_day_per_pet = 0;
    std::int32_t redraw_exploration_reward_cost_coin = 0;
    // This list and the weight list below are filled from separate columns, so their lengths are
    // independent as far as this row is concerned. Code that walks both by position must make sure
    // they are equally long first.
    std::vector<std::int32_t> exploration_random_reward_percent_list;
    std::vector<std::int32_t> exploration_random_reward_percent_weight_list;

    // Has to be const and return exactly std::int32_t, since IDatatableRecord calls it on a const
    // row and tests the type with same_as. Datatable keeps its own copy of the value: rows with
    // ids 5 and 7, in that order, are indexed at positions 0 and 1, and a second row with id 5
    // makes the construction throw.
    std::int32_t Key() const { return id; }

    // The member list is written out by hand, so a new member needs its own line here; without one
    // it still compiles but no visitor sees it, and it keeps its default of 0 or an empty list. V
    // must accept both int32 and vector of int32.
    template <class V>
    void Fields(V& v) {
        // Calls run in the order written, so a visitor that depends on column order sees id first.
        v("id", id);
        v("default_equipment_id_list", default_equipment_id_list);
        v("first_acquired_weapon_agi", first_acquired_weapon_agi);
        v("dream_appearance_percent", dream_appearance_percent);
        v("share_reward_coin", share_reward_coin);
        v("video_reward_reward_auto_item_count", video_reward_reward_auto_item_count);
        v("required_coin_multiplier_for_grow_base_level",
          required_coin_multiplier_for_grow_base_level);
        v("required_coin_multiplier_for_grow_element_level",
          required_coin_multiplier_for_grow_element_level);
        v("weapon_grow_atk_per_level", weapon_grow_atk_per_level);
        v("shield_grow_def_per_level", shield_grow_def_per_level);
        v("helm_grow_def_per_level", helm_grow_def_per_level);
        v("armor_grow_def_per_level", armor_grow_def_per_level);
        v("reduce_coin_percent_when_losing", reduce_coin_percent_when_losing);
        v("level_unit_for_shield_agi_up", level_unit_for_shield_agi_up);
        v("wind_level_unit_for_weapon_agi_up", wind_level_unit_for_weapon_agi_up);
        v("fire_invocation_percent_min", fire_invocation_percent_min);
        v("fire_invocation_percent_max", fire_invocation_percent_max);
        v("fire_atk_percent_min", fire_atk_percent_min);
        v("water_invocation_percent_min", water_invocation_percent_min);
        v("water_invocation_percent_max", water_invocation_percent_max);
        v("water_def_percent_min", water_def_percent_min);
        // The string is what the visitor gets as the column name, and the compiler does not
        // compare it with the member beside it. Two swapped members of the same type would compile
        // and exchange their values silently.
        v("infinite_trial_monster_hp_growth_per_round", infinite_trial_monster_hp_growth_per_round);
        v("infinite_trial_monster_atk_growth_per_round",
          infinite_trial_monster_atk_growth_per_round);
        v("infinite_trial_monster_def_growth_per_round",
          infinite_trial_monster_def_growth_per_round);
        v("infinite_trial_monster_exp_growth_per_round",
          infinite_trial_monster_exp_growth_per_round);
        v("infinite_trial_monster_coin_growth_per_round",
          infinite_trial_monster_coin_growth_per_round);
        v("rare_boss_bonus_crystal_count_min", rare_boss_bonus_crystal_count_min);
        v("rare_boss_bonus_crystal_count_max", rare_boss_bonus_crystal_count_max);
        v("same_cube_probability_when_unified_equipments",
          same_cube_probability_when_unified_equipments);
        v("normal_equipment_ability_range_percent_min", normal_equipment_ability_range_percent_min);
        v("normal_equipment_ability_range_percent_max", normal_equipment_ability_range_percent_max);
        v("bug_equipment_ability_range_percent_min", bug_equipment_ability_range_percent_min);
        v("bug_equipment_ability_range_percent_max", bug_equipment_ability_range_percent_max);
        v("bug_equipment_ability_raise_value", bug_equipment_ability_raise_value);
        v("shield_agi_modify_min", shield_agi_modify_min);
        v("shield_agi_modify_max", shield_agi_modify_max);
        v("normal_weapon_agi_modify_min", normal_weapon_agi_modify_min);
        v("normal_weapon_agi_modify_max", normal_weapon_agi_modify_max);
        v("rare_weapon_agi_modify_min", rare_weapon_agi_modify_min);
        v("rare_weapon_agi_modify_max", rare_weapon_agi_modify_max);
        v("additional_bug_equipment_agi_modify_min", additional_bug_equipment_agi_modify_min);
        v("additional_bug_equipment_agi_modify_max", additional_bug_equipment_agi_modify_max);
        v("agi_rare_percent", agi_rare_percent);
        v("shield_agi_max", shield_agi_max);
        v("bug_equipment_element_raise_value", bug_equipment_element_raise_value);
        v("required_defeated_count_for_monster_base_info",
          required_defeated_count_for_monster_base_info);
        v("required_defeated_count_for_monster_reward", required_defeated_count_for_monster_reward);
        v("required_defeated_count_for_monster_agi", required_defeated_count_for_monster_agi);
        v("required_defeated_count_for_monster_desc", required_defeated_count_for_monster_desc);
        v("required_defeated_count_for_monster_drop_item",
          required_defeated_count_for_monster_drop_item);
        v("pet_required_incubation_count", pet_required_incubation_count);
        v("pet_enhance_fullness_max_probability", pet_enhance_fullness_max_probability);
        v("pet_reduce_fullness", pet_reduce_fullness);
        v("redraw_exploration_reward_limit_per_day_per_pet",
          redraw_exploration_reward_limit_per_day_per_pet);
        v("redraw_exploration_reward_cost_coin", redraw_exploration_reward_cost_coin);
        // The row ends with its two remaining lists, so the vector form of the visitor is needed
        // here again, after a long run of plain integers.
        v("exploration_random_reward_percent_list", exploration_random_reward_percent_list);
        v("exploration_random_reward_percent_weight_list",
          exploration_random_reward_percent_weight_list);
    }
};

}  // namespace quorbit
