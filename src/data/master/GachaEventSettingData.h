// A gacha event: draw price, rarity weights and point rules. Columns are named as in the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbit {

// Combines scalar settings, three independent integer lists and a string in one row. Fields offers
// them to a visitor under their column names, and Key supplies the id that has to be unique within
// a Datatable.
struct GachaEventSettingData {
    std::int32_t id = 0;
    std::int32_t gem_cost_per_once = 0;
    std::vector<std::int32_t> rarity_weight_list;
    std::vector<std::int32_t> converted_gacha_point_list;
    std::vector<std::int32_t> required_gacha_point_list;
    std::int32_t drawable_count_with_ad_per_day = 0;
    std::int32_t ticket_id = 0;
    std::string banner_name;

    std::int32_t Key() const { return id; }

    // V has to handle three member types here: int32, vector of int32 and std::string. A visitor
    // written for integers alone does not compile against this row.
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("gem_cost_per_once", gem_cost_per_once);
        v("rarity_weight_list", rarity_weight_list);
        v("converted_gacha_point_list", converted_gacha_point_list);
        v("required_gacha_point_list", required_gacha_point_list);
        v("drawable_count_with_ad_per_day", drawable_count_with_ad_per_day);
        v("ticket_id", ticket_id);
        v("banner_name", banner_name);
    }
};

}  // namespace quorbit
