// An equipment piece (position = id / 10000): base values, cube colour and element rates. Columns
// are named as in the file.
#pragma once

#include <cstdint>
#include <vector>

namespace quorbit {

// One row of plain integers plus one integer list, reached in two ways. Fields walks the members
// so a visitor can fill or read them by column name, and Key gives Datatable the id it indexes by.
// Datatable reads Key once, while it is built, so the id must be set before then.
struct EquipmentSettingData {
    std::int32_t id = 0;
    std::vector<std::int32_t> appeared_stage_number;
    std::int32_t cube_color = 0;
    std::int32_t atk_base = 0;
    std::int32_t def_base = 0;
    std::int32_t agi_base = 0;
    std::int32_t fire_element_rate = 0;
    std::int32_t water_element_rate = 0;
    std::int32_t wind_element_rate = 0;
    std::int32_t holy_element_rate = 0;
    std::int32_t earth_element_rate = 0;
    std::int32_t dark_element_rate = 0;

    std::int32_t Key() const { return id; }

    // V must be callable with a column name and either an int32 or a vector of int32, because
    // appeared_stage_number is a list.
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("appeared_stage_number", appeared_stage_number);
        v("cube_color", cube_color);
        v("atk_base", atk_base);
        v("def_base", def_base);
        v("agi_base", agi_base);
        v("fire_element_rate", fire_element_rate);
        v("water_element_rate", water_element_rate);
        v("wind_element_rate", wind_element_rate);
        v("holy_element_rate", holy_element_rate);
        v("earth_element_rate", earth_element_rate);
        v("dark_element_rate", dark_element_rate);
    }
};

}  // namespace quorbit
