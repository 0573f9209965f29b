// A stage (type = id / 1000): waves, unlock rule, bonus box and look. Columns are named as in the
// file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbit {

// Plain row data: every member starts at zero or empty, and Fields ties each one to its column
// name. Nothing here checks ranges or relations between columns, so code using a row cannot
// assume, for instance, that a minimum is below its maximum.
struct StageSettingData {
    // Carries more than identity: 1003 is type 1003 / 1000 = 1 and number 1003 % 1000 = 3.
    // Renumbering a stage therefore changes its type and can change the background picture it
    // needs.
    std::int32_t id = 0;
    std::int32_t rare_mob_appearance_rate_boost_flag = 0;
    std::int32_t coin_price_for_duplicated_equipment = 0;
    std::int32_t with_review_popup_after_clearing = 0;
    std::int32_t with_specified_bgm = 0;
    std::int32_t is_displayed_equipment_in_storage = 0;
    std::vector<std::string> color_property_list;
    std::int32_t required_auto_item_count = 0;
    // Text, unlike the other id columns of this row, so it cannot be used as a key without
    // conversion.
    std::string displayed_id_in_battle;
    std::int32_t is_always_unselectable = 0;
    std::int32_t boost_gained_equipment_ability = 0;
    std::int32_t is_changable_to_dream_stage = 0;
    std::int32_t required_cleared_stage_id_to_unlock = 0;
    std::int32_t wave_count = 0;
    std::int32_t is_continuous_battle = 0;
    // Six kinds of bonus have a weight, but only coin, cube, crystal and gem also have a count
    // range below. Equipment and egg have no count columns.
    std::int32_t bonus_coin_weight = 0;
    std::int32_t bonus_cube_weight = 0;
    std::int32_t bonus_crystal_weight = 0;
    std::int32_t bonus_equipment_weight = 0;
    std::int32_t bonus_egg_weight = 0;
    std::int32_t bonus_gem_weight = 0;
    std::int32_t bonus_coin_count_min = 0;
    std::int32_t bonus_coin_count_max = 0;
    std::int32_t bonus_cube_count_min = 0;
    std::int32_t bonus_cube_count_max = 0;
    std::int32_t bonus_crystal_count_min = 0;
    std::int32_t bonus_crystal_count_max = 0;
    std::int32_t bonus_gem_count_min = 0;
    std::int32_t bonus_gem_count_max = 0;

    // The row's key is its id.
    std::int32_t Key() const { return id; }

    // The visitor gets each column name with a non-const reference to its member, so the same list
    // can serve for filling a row as well as for reading it. A new column needs both a member and
    // a line here; without the line the visitor never sees it. The strings must match the file's
    // column names exactly.
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("rare_mob_appearance_rate_boost_flag", rare_mob_appearance_rate_boost_flag);
        v("coin_price_for_duplicated_equipment", coin_price_for_duplicated_equipment);
        v("with_review_popup_after_clearing", with_review_popup_after_clearing);
        v("with_specified_bgm", with_specified_bgm);
        v("is_displayed_equipment_in_storage", is_displayed_equipment_in_storage);
        v("color_property_list", color_property_list);
        v("required_auto_item_count", required_auto_item_count);
        v("displayed_id_in_battle", displayed_id_in_battle);
        v("is_always_unselectable", is_always_unselectable);
        v("boost_gained_equipment_ability", boost_gained_equipment_ability);
        v("is_changable_to_dream_stage", is_changable_to_dream_stage);
        v("required_cleared_stage_id_to_unlock", required_cleared_stage_id_to_unlock);
        v("wave_count", wave_count);
        v("is_continuous_battle", is_continuous_battle);
        v("bonus_coin_weight", bonus_coin_weight);
        v("bonus_cube_weight", bonus_cube_weight);
        v("bonus_crystal_weight", bonus_crystal_weight);
        v("bonus_equipment_weight", bonus_equipment_weight);
        v("bonus_egg_weight", bonus_egg_weight);
        v("bonus_gem_weight", bonus_gem_weight);
        v("bonus_coin_count_min", bonus_coin_count_min);
        v("bonus_coin_count_max", bonus_coin_count_max);
        v("bonus_cube_count_min", bonus_cube_count_min);
        v("bonus_cube_count_max", bonus_cube_count_max);
        v("bonus_crystal_count_min", bonus_crystal_count_min);
        v("bonus_crystal_count_max", bonus_crystal_count_max);
        v("bonus_gem_count_min", bonus_gem_count_min);
        v("bonus_gem_count_max", bonus_gem_count_max);
    }
};

}  // namespace quorbit
