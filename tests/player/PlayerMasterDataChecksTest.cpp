// The player rules' own master-data checks run at start-up and name file, row and column.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "data/master/MasterData.h"
#include "support/PlayerTestSupport.h"

namespace quorbit::test {
namespace {

// The General row with some fields replaced.
void MergeGeneral(OverlayMasterDataSource& source, const char* fieldsJson) {
    // Works on the table's own text: it parses the array, overwrites the named columns in the
    // first row and hands the whole array back to the source. The columns fieldsJson doesn't name
    // keep their values, so a case can give just the column it breaks.
    rapidjson::Document table;
    const std::string text = source.ReadText("master/General.json");
    table.Parse(text.c_str(), text.size());
    rapidjson::Document fields;
    fields.Parse(fieldsJson);
    // A reference into table, so the edits below show up when table is written out. The table must
    // be a JSON array with at least one row.
    rapidjson::Value& row = table[0];
    for (auto& field : fields.GetObject()) {
        // A deep copy made with the table's allocator. The two documents own separate memory, and
        // a value put into table has to belong to table.
        rapidjson::Value value(field.value, table.GetAllocator());
        // RapidJSON's operator[] doesn't create a missing member, so fieldsJson may name only
        // columns the row already has. The assignment moves the value and leaves the local one
        // null.
        row[field.name.GetString()] = value;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    table.Accept(writer);
    source.Replace("master/General.json", buffer.GetString());
}

// Turns the outcome of a load into text, which lets one table of cases cover the checks.
class PlayerMasterDataChecksTest : public PlayerTest {
protected:
    // A refused load gives the exception's message, and a load that goes through gives a fixed
    // word. An exception of another type isn't caught here and fails the test.
    std::string Refusal(const std::function<void(OverlayMasterDataSource&)>& patch) {
        try {
            LoadMasterData(patch);
        } catch (const MasterDataException& e) {
            return e.what();
        }
        // None of the expected texts below occurs in this word, so a broken table that loads fails
        // its case instead of passing unnoticed.
        return "(accepted)";
    }
};

// Each case breaks the content in one place and names the part of the message that must point to
// it. A new check needs just a new entry in the list.
TEST_F(PlayerMasterDataChecksTest, RefusesTablesThePlayerRulesCannotTake) {
    struct Case {
        const char* name;
        std::function<void(OverlayMasterDataSource&)> patch;
        // A fragment found anywhere in the message, not the whole of it. Most fragments hold the
        // row id or the column, so a refusal for another reason doesn't count.
        const char* expected;
    };
    const Case cases[] = {
        {"a fixed-role item without its row",
         [](OverlayMasterDataSource& s) { s.RemoveRow("master/Item.json", 50006); },
         "item 50006 has a fixed role"},
        {"a negative mission reward",
         [](OverlayMasterDataSource& s) {
             // The patch spells out the full row, with ordinary values in the other columns, so
             // that reward_count is what the load refuses.
             s.PatchRows("master/Mission.json", R"([{"id": 9, "group": 2, "display_order": 9,
               "required_achieved_mission_id_list_for_display": [], "mission_type": 1001,
               "target_id": 0, "target_progress": 1, "reward_type": 1, "reward_id": 0,
               "reward_count": -5}])");
         },
         "(id 9) column reward_count: must not be negative"},
        {"a negative purchase limit",
         [](OverlayMasterDataSource& s) {
             s.PatchRows("master/LabShopItem.json", R"([{"id": 1, "reward_type": 2,
               "reward_id": 40002, "is_unavailable_until_infinite_trial": 0,
               "required_gem": 50, "purchase_limit": -1}])");
         },
         "column purchase_limit: must not be negative"},
        {"a tradable item sold at a negative price",
         [](OverlayMasterDataSource& s) {
             // price_buy stays at 40, which keeps the rule about free tradable items out of this
             // case.
             s.PatchRows("master/Item.json", R"([{"id": 20001, "display_order": 7,
               "limit_of_possession": 0, "is_tradable": 1, "price_buy": 40, "price_sell": -1,
               "effect_value": 0, "pet_fullness_recover": 0}])");
         },
         "(id 20001) column price_sell: must not be negative"},
        {"a tradable item bought for nothing",
         [](OverlayMasterDataSource& s) {
             // The two prices have different bounds: the buying price must be above 0, while the
             // message for the selling price forbids just negative values. Both are 0 here, and
             // the message must name price_buy.
             s.PatchRows("master/Item.json", R"([{"id": 20002, "display_order": 8,
               "limit_of_possession": 0, "is_tradable": 1, "price_buy": 0, "price_sell": 0,
               "effect_value": 0, "pet_fullness_recover": 0}])");
         },
         "(id 20002) column price_buy: a tradable item must cost more than 0"},
        {"a lab shop one row short of its cells",
         [](OverlayMasterDataSource& s) { s.RemoveRow("master/LabShopItem.json", 15); },
         "LabShopItem.json: must have exactly 15 rows (one per cell of the lab shop), not 14"},
        {"a lab shop row for no gems",
         [](OverlayMasterDataSource& s) {
             // 0 is the edge of the rule: the price must be greater than 0, so a check for
             // negative values alone would let this row through.
             s.PatchRows("master/LabShopItem.json", R"([{"id": 3, "reward_type": 2,
               "reward_id": 40003, "is_unavailable_until_infinite_trial": 0,
               "required_gem": 0, "purchase_limit": 30}])");
         },
         "(id 3) column required_gem: must be greater than 0"},
        {"a lab shop row granting an interior",
         [](OverlayMasterDataSource& s) {
             // The expected text stops after "shows only", so the rest of the message may change
             // without touching this case.
             s.PatchRows("master/LabShopItem.json", R"([{"id": 4, "reward_type": 7,
               "reward_id": 1, "is_unavailable_until_infinite_trial": 0,
               "required_gem": 30, "purchase_limit": 1}])");
         },
         "(id 4) column reward_type: the lab shop shows only"},
        {"a heal item more than the storage's slots",
         [](OverlayMasterDataSource& s) {
             // The patch takes the heal items from six to seven. The count must match exactly, so
             // one too many is refused just as one too few would be.
             s.PatchRows("master/Item.json", R"([{"id": 10007, "display_order": 7,
               "limit_of_possession": 10, "is_tradable": 0, "price_buy": 0, "price_sell": 0,
               "effect_value": 10, "pet_fullness_recover": 0}])");
         },
         "Item.json: must have exactly 6 heal items (one per heal slot of the storage), not 7"},
        {"a storage stage without a helm",
         [](OverlayMasterDataSource& s) {
             // The piece's stage list starts at 1002 and so leaves out 1001. The refusal then
             // names row 1001, the stage left without a piece of position 1, and not the equipment
             // row that was changed.
             s.PatchRows("master/Equipment.json", R"([{"id": 10011,
               "appeared_stage_number": [1002, 1003, 1004, 1005], "cube_color": 4,
               "atk_base": 0, "def_base": 3, "agi_base": 0, "fire_element_rate": 8,
               "water_element_rate": 8, "wind_element_rate": 8, "holy_element_rate": 8,
               "earth_element_rate": 8, "dark_element_rate": 8}])");
         },
         "(id 1001) column is_displayed_equipment_in_storage: the storage shows the "
         "stage, but no piece of position 1"},
        {"a gacha event paying negative points for a duplicate",
         [](OverlayMasterDataSource& s) {
             // The negative value is third of four, so looking at the first or last entry alone
             // wouldn't find it.
             s.PatchRows("master/GachaEvent.json", R"([{"id": 1, "gem_cost_per_once": 150,
               "rarity_weight_list": [60, 28, 10, 2], "converted_gacha_point_list": [1, 3, -10, 30],
               "required_gacha_point_list": [20, 60, 200, 600],
               "drawable_count_with_ad_per_day": 1, "ticket_id": 0, "banner_name": ""}])");
         },
         "(id 1) column converted_gacha_point_list: must not hold a negative value"},
        {"a gacha trade that pays points",
         [](OverlayMasterDataSource& s) {
             // The same rule on the other list of points, again with the bad value in third place.
             // The converted list is valid here, so the message must name the required one.
             s.PatchRows("master/GachaEvent.json", R"([{"id": 2, "gem_cost_per_once": 300,
               "rarity_weight_list": [50, 32, 14, 4], "converted_gacha_point_list": [2, 5, 15, 40],
               "required_gacha_point_list": [30, 90, -300, 800],
               "drawable_count_with_ad_per_day": 1, "ticket_id": 0, "banner_name": ""}])");
         },
         "(id 2) column required_gacha_point_list: must not hold a negative value"},
        {"a gacha price list one rarity short",
         [](OverlayMasterDataSource& s) {
             // The three values are valid in themselves; what is refused is the length, three
             // prices against four rarities.
             s.PatchRows("master/GachaEvent.json", R"([{"id": 2, "gem_cost_per_once": 300,
               "rarity_weight_list": [50, 32, 14, 4], "converted_gacha_point_list": [2, 5, 15, 40],
               "required_gacha_point_list": [30, 90, 300],
               "drawable_count_with_ad_per_day": 1, "ticket_id": 0, "banner_name": ""}])");
         },
         "(id 2) column required_gacha_point_list: must have one value per rarity (4), not 3"},
        {"a negative count of video draws",
         [](OverlayMasterDataSource& s) {
             s.PatchRows("master/GachaEvent.json", R"([{"id": 1, "gem_cost_per_once": 150,
               "rarity_weight_list": [60, 28, 10, 2], "converted_gacha_point_list": [1, 3, 10, 30],
               "required_gacha_point_list": [20, 60, 200, 600],
               "drawable_count_with_ad_per_day": -1, "ticket_id": 0, "banner_name": ""}])");
         },
         "(id 1) column drawable_count_with_ad_per_day: must not be negative"},
        {"a gacha reward of no units",
         [](OverlayMasterDataSource& s) {
             // The bound here is 1, so 0 is already refused, and the message repeats the value it
             // read.
             s.PatchRows("master/GachaReward_1.json", R"([{"id": 3, "gacha_event_id": 1,
               "displayed_rarity": 1, "reward_type": 2, "reward_id": 20003, "count": 0,
               "is_tradable_by_gacha_point": 1}])");
         },
         "(id 3) column count: must be at least 1, not 0"},
        {"a showcase outfit without its armor",
         [](OverlayMasterDataSource& s) { s.RemoveRow("master/Equipment.json", 40033); },
         "the gacha dresses its figures in equipment 40033, which has no row"},
        {"a ticket video that pays nothing",
         [](OverlayMasterDataSource& s) {
             // General is patched through MergeGeneral, which spares the case from spelling out
             // the whole row.
             MergeGeneral(s, R"({"video_reward_reward_auto_item_count": 0})");
         },
         "column video_reward_reward_auto_item_count: must be at least 1"},
        {"a redraw that pays coins out",
         [](OverlayMasterDataSource& s) {
             MergeGeneral(s, R"({"redraw_exploration_reward_cost_coin": -300})");
         },
         "column redraw_exploration_reward_cost_coin: must not be negative"},
        {"a negative redraw limit",
         [](OverlayMasterDataSource& s) {
             MergeGeneral(s, R"({"redraw_exploration_reward_limit_per_day_per_pet": -1})");
         },
         "column redraw_exploration_reward_limit_per_day_per_pet: must not be negative"},
        {"an exploration of no length",
         [](OverlayMasterDataSource& s) {
             // The required time must be at least 1, so 0 is the closest value that is refused.
             s.PatchRows("master/ExplorationRarity.json", R"([{"id": 2, "required_sec": 0,
               "random_reward_cube_slot_exist_percent": 60, "random_reward_crystal_slot_exist_percent": 30,
               "random_reward_gem_slot_exist_percent": 15, "reward_gem_count": 1,
               "reward_coin_count_base": 300, "reward_cube_count_base": 3,
               "reward_crystal_count_base": 1}])");
         },
         "(id 2) column required_sec: must be at least 1"},
        {"an exploration that takes gems",
         [](OverlayMasterDataSource& s) {
             s.PatchRows("master/ExplorationRarity.json", R"([{"id": 3, "required_sec": 10800,
               "random_reward_cube_slot_exist_percent": 70, "random_reward_crystal_slot_exist_percent": 40,
               "random_reward_gem_slot_exist_percent": 20, "reward_gem_count": -2,
               "reward_coin_count_base": 600, "reward_cube_count_base": 5,
               "reward_crystal_count_base": 2}])");
         },
         "(id 3) column reward_gem_count: must not be negative"},
    };
    // The cases run in one loop with non-fatal checks, so a failing case doesn't hide the ones
    // after it.
    for (const Case& c : cases) {
        // Adds the case's name to a failure inside this pass; the line number alone would be the
        // same for every case.
        SCOPED_TRACE(c.name);
        const std::string refusal = Refusal(c.patch);
        // The full message is printed on failure, which shows whether the load was accepted or
        // refused for another reason.
        EXPECT_NE(refusal.find(c.expected), std::string::npos) << refusal;
    }
    // The counterpart to the cases: with no patch the tables must load, so the refusals above come
    // from the patches. It runs last, so it would also notice a patch that stayed in place after
    // its own load.
    EXPECT_EQ(Refusal({}), "(accepted)") << "the content itself passes";
}

}  // namespace
}  // namespace quorbit::test
