/*
 * Builds a player's save as one JSON object by plain string concatenation, section by section.
 * Small generators write the repeated parts, and a lambda given to each turns an index into an
 * entry. The values are constants or simple formulas of the index, so each call returns the same
 * text and benchmark runs stay comparable. Nothing escapes or checks the result: the commas and
 * braces between sections sit in the literals, and ids that refer to another table must be kept in
 * step by hand. The player benchmarks save this text and load it back as their user.
 */
#include "bench/player/LateGameState.h"

#include <string>

namespace quorbit::bench {
namespace {

std::string N(long long v) {
    return std::to_string(v);
}

// "{"k1":v1,...}" from a generator of "key":value pairs.
template <class F>
std::string Object(int count, F entry) {
    std::string out = "{";
    for (int i = 0; i < count; ++i) {
        // The comma goes before each entry but the first, so there is no trailing one, which JSON
        // forbids. A count of 0 gives {}.
        if (i > 0)
            out += ',';
        out += entry(i);
    }
    return out + "}";
}

// Joins like Object, but with bare values in brackets: three elements of N(1001 + i) give
// [1001,1002,1003].
template <class F>
std::string List(int count, F element) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ',';
        out += element(i);
    }
    return out + "]";
}

// Five ints in a row, so a swapped pair compiles unnoticed: the order is percent, type, id, min,
// max. Expected(50, 1, 0, 160, 240) is a 50 percent entry of type 1 with a count from 160 to 240.
std::string Expected(int percent, int type, int id, int min, int max) {
    return R"({"acquisition_percent":)" + N(percent) + R"(,"global_reward_type":)" + N(type) +
           R"(,"reward_id":)" + N(id) + R"(,"count_min":)" + N(min) + R"(,"count_max":)" + N(max) +
           "}";
}

// The stats are remainders of the id, so pieces differ from each other but not between runs. % and
// * bind equally and go left to right: id 20007 has 20007 % 97 = 25 and so a base_level of 25 * 13
// = 325.
std::string Piece(int id, bool weapon) {
    std::string out = R"({"equipment_id":)" + N(id) + R"(,"base_level":)" + N(id % 97 * 13) +
                      R"(,"invested_cube_count":)" + N(id % 89 * 211) + R"(,"base_atk":)" +
                      N(id % 50) + R"(,"base_def":)" + N(id % 40) + R"(,"base_agi":)" + N(id % 30);
    if (weapon) {
        // A weapon carries all six elements, keyed 1 to 6, with 2, 4 and 6 attached. For id 20007
        // the last one (e = 5) gets level 5 * 17 + 1 = 86 and 1505 crystals.
        out += R"(,"element_info":)" + Object(6, [&](int e) {
                   return "\"" + N(e + 1) + R"(":{"is_attached":)" + (e % 2 ? "true" : "false") +
                          R"(,"level_regardless_of_activation":)" + N(e * 17 + id % 7) +
                          R"(,"invested_crystal_count":)" + N(e * 301) + "}";
               });
    } else {
        // Other pieces have a single element, and the crystals follow its level at 40 each: id
        // 10003 gives level 43, 1720 crystals and element type 2.
        out += R"(,"element_level":)" + N(id % 60) + R"(,"invested_crystal_count":)" +
               N(id % 60 * 40) + R"(,"attached_element_type":)" + N(id % 6 + 1);
    }
    return out + "}";
}

// The id is both the key and the equipment_id inside. Position 2 with 24 pieces gives 20001 to
// 20024; a count of 10000 or more would run into the next position's ids.
std::string PieceMap(int position, int count, bool weapon) {
    return Object(count, [&](int i) {
        const int id = position * 10000 + i + 1;
        return "\"" + N(id) + "\":" + Piece(id, weapon);
    });
}

}  // namespace

std::string LateGameStateText() {
    std::string t = "{";
    t +=
        R"("last_saved_client_app_version":"1.0.0","is_initialized":true,"coin":98765432109,)"
        R"("gem":123456,"user_name":"ミカ","infinite_trial_score":4321,"personality":3,)"
        R"("is_auto_mode_on":true,"is_rare_boss_appearable":true,"last_played_selectable_stage_id":2040,)";
    // Five monsters in each of 40 groups: i = 7 gives id 1002003 with a count of 264, and the last
    // id is 1040005.
    t += R"("defeated_monster_count":)" + Object(200, [](int i) {
             return "\"" + N(1001001 + (i / 5) * 1000 + i % 5) + "\":" + N(i * 37 + 5);
         });
    t += R"(,"saved_playing_sec":3456789,"is_bgm_on":false,"is_se_on":false,)"
         R"("conflictable_user_id":"0123456789abcdef0123456789abcdef",)";
    t +=
        R"("battle_base_data":{"level":1530,"exp_on_current_level":20000,"hp_max":98000,"atk":4500,"def":3900},)";
    // The equipped ids must exist in the maps above them, so their last digits may not go past 24,
    // the count given to each PieceMap.
    t += R"("equipment_data":{"weapon_list":)" + PieceMap(2, 24, true) + R"(,"helm_list":)" +
         PieceMap(1, 24, false) + R"(,"shield_list":)" + PieceMap(3, 24, false) +
         R"(,"armor_list":)" + PieceMap(4, 24, false) +
         R"(,"current_equipment_id_list":{"1":10003,"2":20007,"3":30011,"4":40002}},)";
    t +=
        R"("item_data":{"item_count_list":)" +
        Object(22,
               [](int i) {
                   // The table holds exactly the 22 ids that Object asks for; a larger count there
                   // would read past its end.
                   static const int ids[] = {10001, 10002, 20001, 20002, 20003, 20004, 30001, 30002,
                                             30003, 30004, 30005, 30006, 40001, 40002, 40003, 40004,
                                             50001, 50002, 50003, 50004, 50005, 50006};
                   // Counts stay within 0 to 98. The first item gets 0, the next ones 46, 92 and
                   // 39.
                   return "\"" + N(ids[i]) + "\":" + N(i * 1234 % 99);
               }) +
        "},";
    t +=
        R"("pet_data":{"pet_map":)" + Object(40, [](int i) {
            // The key and pet_id are both i, which other sections use to point at a pet. The cube
            // and crystal rewards cycle through ids 20001 to 20004 and 30001 to 30006, all present
            // in the item list.
            return "\"" + N(i) + R"(":{"monster_id":)" + N(1001001 + i * 1000) + R"(,"pet_id":)" +
                   N(i) + R"(,"remain_incubation_count":0,"fullness_max":150,"fullness":120,)" +
                   R"("custom_name":"ぽち)" + N(i) + R"(","enhanced_equipment_position":)" +
                   N(i % 4 + 1) + R"(,"exploration_random_reward_coin":)" +
                   Expected(50, 1, 0, 160, 240) + R"(,"exploration_random_reward_cube":)" +
                   Expected(30, 2, 20001 + i % 4, 12, 30) +
                   R"(,"exploration_random_reward_crystal":)" +
                   Expected(80, 2, 30001 + i % 6, 5, 9) +
                   R"(,"exploration_random_reward_gem":null,)" +
                   R"("redrawn_exploration_reward_count_today":1,)"
                   R"("redrawn_default_challenge_parameter_count_today":0,)"
                   R"("challenge_default_parameter":{"default_hp_max":132,"default_atk":21,"default_evasion_percent":7}})";
        });
    // The slot count and the hatched record match the 40 pets above, monster for monster, so the
    // three counts change together.
    t += R"(,"pet_slot_count":40,"bringing_pet_index":4,"hatched_monster_id_record":)" +
         List(40, [](int i) { return N(1001001 + i * 1000); }) + "},";
    t += R"("stage_data":{"cleared_stage_id_list":)" +
         List(200, [](int i) { return N(1001 + i); }) +
         R"(,"confirmed_guide_cleared_stage_id_list":)" +
         List(200, [](int i) { return N(1001 + i); }) + R"(,"played_stage_id_list":)" +
         List(200, [](int i) { return N(1001 + i); }) + R"(,"stage_select_mode":2},)";
    const auto progress = [](int scale) {
        return Object(18, [&](int i) {
            // Types run from 1 to 9 and then from 1001 to 1009. Type 1002 alone has 200 targets,
            // keyed 1001 to 1200; the others have one, keyed 0. With scale 997, type 1002 is at i
            // = 10, so each of its targets holds 11 * 997 = 10967.
            const int type = i < 9 ? i + 1 : 1001 + (i - 9);
            const int targets = type == 1002 ? 200 : 1;
            return "\"" + N(type) + "\":" + Object(targets, [&](int k) {
                       return "\"" + N(type == 1002 ? 1001 + k : 0) + "\":" + N((i + 1) * scale);
                   });
        });
    };
    t += R"("mission_data":{"total_progress":)" + progress(997) +
         R"(,"received_total_mission_id_list":)" + List(120, [](int i) { return N(1001 + i); }) +
         R"(,"daily_progress":)" + progress(3) +
         R"(,"received_daily_mission_id_list":[1,2,3,4,5,6]},)";
    // The slots hold pets 10, 11 and 12, which exist in pet_map, and slot_count equals the number
    // of entries.
    t += R"("exploration_data":{"slot_map":)" +
         Object(3,
                [](int i) {
                    return "\"" + N(i) + R"(":{"pet_id":)" + N(10 + i) +
                           R"(,"finished_at":1700003600,"is_boosted":false})";
                }) +
         R"(,"slot_count":3,"selected_slot_index":1},)";
    t += R"("lab_shop_trade_data":{"purchased_count_dic":{"1":5,"2":3,"3":1}},)";
    t +=
        R"("gacha_data":{"drawn_count_with_video_today_list":{"1":2,"2":1},"drawn_count_for_free":{"1":1,"2":1},"point":480},)";
    t += R"("personality_data":{"personality_id_list":[1,2,3,4,5,6,7]},)";
    t +=
        R"("interior_data":{"interior_id_list":[0,1,2,3,4,5],"unconfirmed_id_list":[5],"interior_id":3},)";
    t +=
        R"("challenge_data":{"trade_data":{"traded_count_dic":)" +
        Object(12, [](int i) { return "\"" + N(i + 1) + "\":" + N(i * 3); }) +
        R"(},"stamina_data":{"origin_time":1699990000,"stamina_when_over_limit":null,"recovered_count_by_video_today":2},)";
    t += R"("ability_data":{"ability_list":)" +
         List(16,
              [](int i) {
                  return R"({"setting_id":)" + N(i + 1) + R"(,"level":)" + N(i % 5 + 1) + "}";
              }) +
         R"(,"ability_point":340,"invested_ability_point":2200},)";
    t += R"("challenge_completed_monster_id_list":)" +
         List(30, [](int i) { return N(1001001 + i * 1000); }) +
         R"(,"last_challenged_pet_id":4,"high_score":8700,"point":5600,)";
    t +=
        R"("battle_data":{"route_data":{"current_selected_route_node_unique_id":3,"floor_node_list":)" +
        Object(
            14,
            [](int i) {
                // The key is left open here, and each branch supplies the type number, the
                // remaining fields and the closing brace. Nodes 0 to 9 are type 1, 10 and 11 type
                // 2, 12 type 4 and 13 type 5; data that a type doesn't use is written as null, so
                // every node has the same keys.
                std::string node = R"({"node_type":)";
                if (i < 10) {
                    node +=
                        R"(1,"is_drawable_as_route":true,"monster_data":{"setting_id":)" +
                        N(100 + i) +
                        R"(,"hp":300,"hp_max":320,"atk":40,"coin":120},"shop_data":null,"point_rush_data":null})";
                } else if (i < 12) {
                    node +=
                        R"(2,"is_drawable_as_route":true,"monster_data":null,"shop_data":{"shop_item_bonus_item_unit_list":[{"bonus_setting_id":1,"has_bought":true},{"bonus_setting_id":2,"has_bought":false},{"bonus_setting_id":3,"has_bought":false}]},"point_rush_data":null})";
                } else if (i < 13) {
                    node +=
                        R"(4,"is_drawable_as_route":false,"monster_data":null,"shop_data":null,"point_rush_data":{"level":3,"continued_count":7,"has_finished":false}})";
                } else {
                    node +=
                        R"(5,"is_drawable_as_route":false,"monster_data":null,"shop_data":null,"point_rush_data":null})";
                }
                return "\"" + N(i) + "\":" + node;
            }) +
        R"(,"displayed_node_key_list":{"1":3,"2":4,"3":null}},"bonus_data":{"bonus_list":)" +
        List(8,
             [](int i) {
                 return R"({"setting_id":)" + N(i + 1) + R"(,"level":)" + N(i % 3 + 1) + "}";
             }) +
        R"(},"point_in_battle_data":{"gained_challenge_point":740,"challenge_rush_base_point":14},)"
        R"("challenging_pet_data":{"pet_id":4,"hp":110,"enhanced_hp_max_on_recovery_node":12},)"
        R"("progress_data":{"floor":6},"gained_challenge_coin":380,"bonus_shop_item_list_refilled_count":1}},)";
    t +=
        R"("additional_tutorial_data":{"confirmed_additional_tutorial_list":[2001,2002,2003,2100,2101,2102]},)";
    // The last section: it ends without a comma, and its final brace closes the one that t began
    // with. A new section must go before it or take over that brace.
    t +=
        R"("config":{"notification":{"exploration_completed":true,"stamina_full_recover":false}},)"
        R"("day_proceeded_at":1699974000,"bgm_volume_rate":0.7,"se_volume_rate":0.35,)"
        R"("infinite_trial_bgm_id":2,"has_gained_share_reward":true,"infinite_trial_resume_point":301,)"
        R"("has_toggled_mode_on_stage_select":true,"unconfirmed_equipment_id_list":[20040,10039],)"
        R"("selected_language":"ja","is_shown_pet_scene_badge":false,"has_finished_initial_tutorial":true,)"
        R"("fire_invoke_guaranteed_remain_count":0,"water_invoke_guaranteed_remain_count":0,)"
        R"("has_shown_pet_additional_guide":true,"has_shown_exploration_additional_guide":true,)"
        R"("has_shown_lab_shop_additional_guide":true,"has_shown_gacha_additional_guide":true,)"
        R"("pet_list_scroll_position":12,"issued_migration_id":"ABCDEFGH","issued_migration_password":"12345678",)"
        R"("is_power_save_mode":false,"is_no_sleep_mode":true})";
    return t;
}

}  // namespace quorbit::bench
