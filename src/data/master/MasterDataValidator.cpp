/*
 * Checks the loaded tables against each other and against the ranges that later arithmetic needs,
 * and turns each problem it finds into an issue of the report instead of stopping at the first.
 * Run wraps the data and the report in one Checker and hands it to six built-in groups of checks,
 * one after the other. After them come the checks added through Register, kept in a process-wide
 * list that a SetAside empties for as long as it lives. The built-in groups only read the data and
 * do not depend on each other's results, so their order decides just the order of the issues.
 */
#include "data/master/MasterDataValidator.h"

#include <climits>
#include <set>
#include <vector>

#include "data/master/MasterData.h"
#include "data/master/MasterDataEnums.h"
#include "data/master/SettingDataUtil.h"

namespace quorbit {
namespace {

// The list is built on the first call, so a Register made while static objects are still being
// initialised finds it ready. Being a vector, it keeps the order of registration, which is the
// order Run calls the checks in.
std::vector<std::pair<std::string, MasterDataValidator::Check>>& Registry() {
    static std::vector<std::pair<std::string, MasterDataValidator::Check>> checks;
    return checks;
}

// Rarities 1 to 4 of the gacha (one entry per rarity in the gacha lists) and the five
// point-rush levels of a challenge floor.
constexpr std::size_t kGachaRarityCount = 4;
// CheckChallenge uses this twice: as the length of each floor's weight list and as the highest
// level that must have a row. Changing it changes both demands together.
constexpr std::size_t kPointRushLevelCount = 5;

// Bundles the data and the report with the small tests the groups share. The reporting helpers
// return nothing, so a caller goes on to its next test after a failure, and one row can gather
// several issues. It holds references only and must not outlive either object.
class Checker {
public:
    Checker(const MasterData& m, ValidationReport& r) : m(m), r(r) {}

    // The row's file and position are looked up by table name and id, so the name must be the one
    // the loader recorded, such as "Stage" or "story_intro". A display name would not find the
    // row's origin.
    void Issue(const std::string& table, std::int32_t id, const std::string& column,
               const std::string& message) {
        r.Add(m.RowIssue(table, id, column, message));
    }
    // For columns used as divisors: 0 is refused along with negative values, and 1 is the smallest
    // that passes.
    void Positive(const std::string& table, std::int32_t id, const char* column,
                  std::int32_t value) {
        if (value <= 0)
            Issue(table, id, column,
                  "must be greater than 0 (it divides), not " + std::to_string(value));
    }
    // Equal bounds pass and mean a fixed value. The issue is put on the minimum's column, with
    // both numbers in the message: 8 and 5 give "(8 > 5)".
    void Range(const std::string& table, std::int32_t id, const char* minColumn, std::int32_t min,
               const char* maxColumn, std::int32_t max) {
        if (min > max) {
            Issue(table, id, minColumn,
                  "must not exceed " + std::string(maxColumn) + " (" + std::to_string(min) + " > " +
                      std::to_string(max) + ")");
        }
    }
    // Both ends are included, so 0 (never) and 100 (certain) are valid.
    void Percent(const std::string& table, std::int32_t id, const char* column,
                 std::int32_t value) {
        if (value < 0 || value > 100)
            Issue(table, id, column,
                  "must be a percent from 0 to 100, not " + std::to_string(value));
    }
    // Weights drawn from: non-negative, with a positive sum below INT32_MAX.
    void Weights(const std::string& table, std::int32_t id, const char* column,
                 const std::vector<std::int32_t>& weights) {
        // Summed in 64 bits, so large weights cannot wrap round before the limit is tested: two
        // weights of 2000000000 add up to 4000000000 and are reported, where a 32-bit sum would
        // overflow.
        long long sum = 0;
        for (const auto w : weights) {
            // A negative weight ends the test at once, since the sum would say nothing useful
            // after it. The column then gets one issue, not a second about its total.
            if (w < 0) {
                Issue(table, id, column, "weights must not be negative");
                return;
            }
            sum += w;
        }
        // An empty list also ends here with a sum of 0, as does a list of zeros. Single zeros are
        // fine: {0, 0, 5} passes.
        if (sum <= 0)
            Issue(table, id, column, "weights must have a positive sum");
        // The largest sum that passes is 2147483646, which leaves room for one more within a
        // 32-bit integer.
        if (sum >= INT32_MAX)
            Issue(table, id, column, "weights must sum to less than 2147483647");
    }
    // The expected size is either a constant or the size of a partner list read by the same index.
    // In the second case the issue stands on the column named here, even if the partner is the
    // list with the wrong length.
    void Length(const std::string& table, std::int32_t id, const char* column, std::size_t actual,
                std::size_t expected, const std::string& why) {
        if (actual != expected) {
            Issue(table, id, column,
                  "must have " + std::to_string(expected) + " entries (" + why + "), not " +
                      std::to_string(actual));
        }
    }
    // Zero gets no special treatment: it is looked up like other ids. A column where 0 is allowed
    // to stand for no row must be tested by the caller first, as drop_item_id is. The last
    // argument is only text for the message and may be longer than a table's name.
    template <class T>
    void Ref(const std::string& table, std::int32_t id, const char* column, std::int32_t target,
             const Datatable<T>& in, const char* targetTable) {
        if (!in.Exist(target))
            Issue(table, id, column, std::to_string(target) + " is not a row of " + targetTable);
    }
    // Shared by the tables that pay out rewards. The column names are fixed here, so a table
    // passed in must call its columns reward_type and reward_id.
    void Reward(const std::string& table, std::int32_t id, std::int32_t type,
                std::int32_t rewardId) {
        // The enumeration has a fixed 32-bit base, so casting an unknown number is well defined
        // and it falls to the default branch: type 9 is reported there, and its reward_id is not
        // looked at.
        switch (static_cast<GlobalRewardType>(type)) {
            case GlobalRewardType::Item:
                Ref(table, id, "reward_id", rewardId, m.Item(), "Item");
                break;
            case GlobalRewardType::PersonalityAvatar:
                Ref(table, id, "reward_id", rewardId, m.Personality(), "Personality");
                break;
            case GlobalRewardType::InteriorDeco:
                Ref(table, id, "reward_id", rewardId, m.Interior(), "Interior");
                break;
            // For these types reward_id is not checked, whatever it holds. They are listed rather
            // than left to the default, which would report them as unknown.
            case GlobalRewardType::Coin:
            case GlobalRewardType::PetSlot:
            case GlobalRewardType::Gem:
            case GlobalRewardType::ChallengeAbilityPoint:
                break;
            default:
                Issue(table, id, "reward_type",
                      std::to_string(type) + " is not a reward type (1 to 7)");
        }
    }
    bool IsEffectType(std::int32_t value) {
        // Must stay equal to the values of ChallengeContinuousEffectType. A plain range would not
        // do, as the numbers have gaps: 102 is known and 103 is not.
        static const std::set<std::int32_t> known{1,   101, 102, 201, 202, 203, 204, 301,
                                                  302, 401, 501, 601, 602, 701, 801, 901};
        return known.count(value) != 0;
    }

    const MasterData& m;
    ValidationReport& r;
};

// Tests the single General row, whose values feed many calculations. Most tests stand alone, but
// the lists are also compared with the Equipment table and with each other.
void CheckGeneral(Checker& c) {
    const auto& m = c.m;
    // With two or more rows the problem is reported and the first row is still checked. With none
    // the function must return, because General() throws on an empty table.
    if (m.GeneralTable().Count() != 1) {
        c.r.AddFileIssue(
            m.Source().Describe("master/General.json"),
            "must hold exactly one row, not " + std::to_string(m.GeneralTable().Count()));
        if (m.GeneralTable().Count() == 0)
            return;
    }
    const auto& g = m.General();
    const std::string t = "General";
    for (const auto id : g.default_equipment_id_list)
        c.Ref(t, g.id, "default_equipment_id_list", id, m.Equipment(), "Equipment");
    // A piece's position is id / 10000, so 20001 and 20005 both give 2 and the second insert
    // fails. The same id listed twice is caught in the same way.
    std::set<std::int32_t> positions;
    for (const auto id : g.default_equipment_id_list) {
        if (!positions.insert(id / 10000).second)
            c.Issue(t, g.id, "default_equipment_id_list",
                    "two pieces share position " + std::to_string(id / 10000));
    }
    // Equality is refused too: four default pieces in a table of four rows would make the
    // difference 0. With four pieces the table needs at least five rows.
    if (m.Equipment().Count() <= static_cast<std::int32_t>(g.default_equipment_id_list.size())) {
        c.Issue(t, g.id, "default_equipment_id_list",
                "the Equipment table must hold more rows than the default pieces (the possessed "
                "rate divides by the difference)");
    }
    c.Positive(t, g.id, "level_unit_for_shield_agi_up", g.level_unit_for_shield_agi_up);
    c.Positive(t, g.id, "wind_level_unit_for_weapon_agi_up", g.wind_level_unit_for_weapon_agi_up);
    c.Positive(t, g.id, "pet_required_incubation_count", g.pet_required_incubation_count);
    c.Range(t, g.id, "fire_invocation_percent_min", g.fire_invocation_percent_min,
            "fire_invocation_percent_max", g.fire_invocation_percent_max);
    c.Range(t, g.id, "water_invocation_percent_min", g.water_invocation_percent_min,
            "water_invocation_percent_max", g.water_invocation_percent_max);
    c.Range(t, g.id, "rare_boss_bonus_crystal_count_min", g.rare_boss_bonus_crystal_count_min,
            "rare_boss_bonus_crystal_count_max", g.rare_boss_bonus_crystal_count_max);
    c.Range(t, g.id, "normal_equipment_ability_range_percent_min",
            g.normal_equipment_ability_range_percent_min,
            "normal_equipment_ability_range_percent_max",
            g.normal_equipment_ability_range_percent_max);
    c.Range(t, g.id, "bug_equipment_ability_range_percent_min",
            g.bug_equipment_ability_range_percent_min, "bug_equipment_ability_range_percent_max",
            g.bug_equipment_ability_range_percent_max);
    c.Range(t, g.id, "shield_agi_modify_min", g.shield_agi_modify_min, "shield_agi_modify_max",
            g.shield_agi_modify_max);
    c.Range(t, g.id, "normal_weapon_agi_modify_min", g.normal_weapon_agi_modify_min,
            "normal_weapon_agi_modify_max", g.normal_weapon_agi_modify_max);
    c.Range(t, g.id, "rare_weapon_agi_modify_min", g.rare_weapon_agi_modify_min,
            "rare_weapon_agi_modify_max", g.rare_weapon_agi_modify_max);
    c.Range(t, g.id, "additional_bug_equipment_agi_modify_min",
            g.additional_bug_equipment_agi_modify_min, "additional_bug_equipment_agi_modify_max",
            g.additional_bug_equipment_agi_modify_max);
    // Pairing each value with its column name gives every bad percent an issue under its own
    // column. A column added to General joins the test by one more pair here.
    for (const auto& [column, value] : std::vector<std::pair<const char*, std::int32_t>>{
             {"dream_appearance_percent", g.dream_appearance_percent},
             {"reduce_coin_percent_when_losing", g.reduce_coin_percent_when_losing},
             {"same_cube_probability_when_unified_equipments",
              g.same_cube_probability_when_unified_equipments},
             {"agi_rare_percent", g.agi_rare_percent},
             {"pet_enhance_fullness_max_probability", g.pet_enhance_fullness_max_probability}}) {
        c.Percent(t, g.id, column, value);
    }
    // Weight and percent are matched by index, so the sizes must agree. Three percents with two
    // weights would leave the third without a chance of its own. The weights are then tested as a
    // drawing list whatever this finds.
    c.Length(t, g.id, "exploration_random_reward_percent_weight_list",
             g.exploration_random_reward_percent_weight_list.size(),
             g.exploration_random_reward_percent_list.size(),
             "one weight per percent of exploration_random_reward_percent_list");
    c.Weights(t, g.id, "exploration_random_reward_percent_weight_list",
              g.exploration_random_reward_percent_weight_list);
    // Defeated counts from which the collections show a monster's parts: a count is never
    // negative, so a negative one would show them to every player.
    for (const auto& [column, value] : std::vector<std::pair<const char*, std::int32_t>>{
             {"required_defeated_count_for_monster_base_info",
              g.required_defeated_count_for_monster_base_info},
             {"required_defeated_count_for_monster_reward",
              g.required_defeated_count_for_monster_reward},
             {"required_defeated_count_for_monster_agi", g.required_defeated_count_for_monster_agi},
             {"required_defeated_count_for_monster_desc",
              g.required_defeated_count_for_monster_desc},
             {"required_defeated_count_for_monster_drop_item",
              g.required_defeated_count_for_monster_drop_item}}) {
        if (value < 0)
            c.Issue(t, g.id, column, "must not be negative, not " + std::to_string(value));
    }
}

// Much of the meaning sits in the ids themselves: item and equipment ids hold a type or position
// in front of their last four digits, and monster ids hold their stage in front of the last three.
// The tests take these parts out by integer division.
void CheckItemsAndMonsters(Checker& c) {
    const auto& m = c.m;
    for (const auto& [id, row] : m.Item()) {
        // Division drops the remainder, so 10000 to 59999 give types 1 to 5 and 60000 gives 6. Ids
        // below 10000, negative ones included, end below 1 and are reported.
        const int type = id / 10000;
        if (type < 1 || type > 5)
            c.Issue("Item", id, "id", "id / 10000 must be an item type from 1 to 5");
        if (row.limit_of_possession < 0)
            c.Issue("Item", id, "limit_of_possession", "must not be negative");
    }
    // Monster 1002003 belongs to stage 1002, as 1002003 / 1000 = 1002, and that stage must be a
    // row.
    for (const auto& [id, row] : m.Monster()) {
        c.Ref("Monster", id, "id", id / 1000, m.Stage(),
              "Stage (a monster id / 1000 is its stage)");
        if (row.type < 1 || row.type > 4)
            c.Issue("Monster", id, "type", "must be a monster type from 1 to 4");
        if (row.library_number.empty())
            c.Issue("Monster", id, "library_number", "must not be empty (the collections show it)");
        if (row.attack_element_type < 0 || row.attack_element_type > 6)
            c.Issue("Monster", id, "attack_element_type", "must be 0 or an element from 1 to 6");
        // A 0 skips the lookup, which would otherwise report every monster without a drop. The
        // percent after it is tested in both cases.
        if (row.drop_item_id != 0)
            c.Ref("Monster", id, "drop_item_id", row.drop_item_id, m.Item(), "Item");
        c.Percent("Monster", id, "drop_item_percent", row.drop_item_percent);
        // The rarity comes from the stage's type; a stage that is not a row, or not of a
        // known type, is reported once above (or on the stage's own row).
        const int stageType = id / 1000000;
        // The rarity is asked for only when the row's type, its stage and the stage's type have
        // passed. One wrong id thus gives one issue instead of a second, derived one. For monster
        // 1002003 the stage type is 1002003 / 1000000 = 1.
        if (row.type >= 1 && row.type <= 4 && m.Stage().Exist(id / 1000) && stageType >= 1 &&
            stageType <= 4) {
            // The lookup may throw for a combination it has no answer to. Catching it here ties
            // the failure to the monster's row and lets the loop go on to the next one.
            try {
                const auto rarity = SettingDataUtil::GetMonsterExplorationRarity(m, id);
                if (!m.ExplorationRarity().Exist(rarity))
                    c.Issue("Monster", id, "id",
                            "its exploration rarity " + std::to_string(rarity) +
                                " is not a row of ExplorationRarity");
            } catch (const std::exception& e) {
                c.Issue("Monster", id, "id", std::string("has no exploration rarity: ") + e.what());
            }
        }
    }
    // Equipment 30012 is at position 3. Each stage in its list must be a row, and an empty list
    // passes, since there is nothing to look up.
    for (const auto& [id, row] : m.Equipment()) {
        const int position = id / 10000;
        if (position < 1 || position > 4)
            c.Issue("Equipment", id, "id", "id / 10000 must be a position from 1 to 4");
        if (row.cube_color < 1 || row.cube_color > 4)
            c.Issue("Equipment", id, "cube_color", "must be a cube colour from 1 to 4");
        for (const auto stage : row.appeared_stage_number)
            c.Ref("Equipment", id, "appeared_stage_number", stage, m.Stage(), "Stage");
    }
    for (const auto& [id, row] : m.Personality()) {
        c.Range("Personality", id, "atk_grow_min", row.atk_grow_min, "atk_grow_max",
                row.atk_grow_max);
        c.Range("Personality", id, "def_grow_min", row.def_grow_min, "def_grow_max",
                row.def_grow_max);
        c.Range("Personality", id, "hp_grow_min", row.hp_grow_min, "hp_grow_max", row.hp_grow_max);
    }
}

// Besides stages and missions, this group covers the lab shop, the exploration rarities and the
// interiors, which mostly need reward, percent and stage tests.
void CheckStagesAndMissions(Checker& c) {
    const auto& m = c.m;
    for (const auto& [id, row] : m.Stage()) {
        const std::string t = "Stage";
        const int type = id / 1000;
        if (type < 1 || type > 4)
            c.Issue(t, id, "id", "id / 1000 must be a stage type from 1 to 4");
        c.Positive(t, id, "wave_count", row.wave_count);
        // 0 is accepted without a lookup, so a stage can have no stage to clear before it.
        if (row.required_cleared_stage_id_to_unlock != 0) {
            c.Ref(t, id, "required_cleared_stage_id_to_unlock",
                  row.required_cleared_stage_id_to_unlock, m.Stage(), "Stage");
        }
        // The six bonus weights are separate columns but form one draw, so they are tested as one
        // list. A single 0 is fine while another is positive. An issue about any of them is filed
        // under bonus_coin_weight, the first.
        c.Weights(t, id, "bonus_coin_weight",
                  {row.bonus_coin_weight, row.bonus_cube_weight, row.bonus_crystal_weight,
                   row.bonus_equipment_weight, row.bonus_egg_weight, row.bonus_gem_weight});
        c.Range(t, id, "bonus_coin_count_min", row.bonus_coin_count_min, "bonus_coin_count_max",
                row.bonus_coin_count_max);
        c.Range(t, id, "bonus_cube_count_min", row.bonus_cube_count_min, "bonus_cube_count_max",
                row.bonus_cube_count_max);
        c.Range(t, id, "bonus_crystal_count_min", row.bonus_crystal_count_min,
                "bonus_crystal_count_max", row.bonus_crystal_count_max);
        c.Range(t, id, "bonus_gem_count_min", row.bonus_gem_count_min, "bonus_gem_count_max",
                row.bonus_gem_count_max);
        // The list may be left out, but one that is present needs all four entries.
        if (!row.color_property_list.empty())
            c.Length(t, id, "color_property_list", row.color_property_list.size(), 4,
                     "hue, saturation, value and a tint");
    }
    // Both functions search the Stage table and throw when it lacks what they look for. Their
    // results are dropped here, as only the failure matters. It concerns the table as a whole, so
    // the issue names the file and no row. The braces hold two pointers of the same type, so a
    // function added here needs the same signature.
    for (const auto& lookUp :
         {&SettingDataUtil::GetInfiniteTrialWaveCount, &SettingDataUtil::GetLastNormalStageId}) {
        try {
            lookUp(m);
        } catch (const std::exception& e) {
            c.r.AddFileIssue(m.Source().Describe("master/Stage.json"), e.what());
        }
    }
    for (const auto& [id, row] : m.Mission()) {
        const std::string t = "Mission";
        if (row.group != 1 && row.group != 2)
            c.Issue(t, id, "group", "must be 1 (daily) or 2 (total)");
        const int type = row.mission_type;
        // Two closed ranges, because the numbers between 9 and 1001 belong to no mission type. The
        // upper ends must move when MissionType grows.
        if (!((type >= 1 && type <= 9) || (type >= 1001 && type <= 1009)))
            c.Issue(t, id, "mission_type", std::to_string(type) + " is not a mission type");
        for (const auto other : row.required_achieved_mission_id_list_for_display) {
            c.Ref(t, id, "required_achieved_mission_id_list_for_display", other, m.Mission(),
                  "Mission");
        }
        // target_id is looked up as a stage for this type alone. For the other types it is not
        // tested here.
        if (type == static_cast<int>(MissionType::ClearStageFlag))
            c.Ref(t, id, "target_id", row.target_id, m.Stage(), "Stage");
        c.Reward(t, id, row.reward_type, row.reward_id);
    }
    for (const auto& [id, row] : m.LabShopItem())
        c.Reward("LabShopItem", id, row.reward_type, row.reward_id);
    for (const auto& [id, row] : m.ExplorationRarity()) {
        for (const auto& [column, value] : std::vector<std::pair<const char*, std::int32_t>>{
                 {"random_reward_cube_slot_exist_percent",
                  row.random_reward_cube_slot_exist_percent},
                 {"random_reward_crystal_slot_exist_percent",
                  row.random_reward_crystal_slot_exist_percent},
                 {"random_reward_gem_slot_exist_percent",
                  row.random_reward_gem_slot_exist_percent}}) {
            c.Percent("ExplorationRarity", id, column, value);
        }
    }
    for (const auto& [id, row] : m.Interior()) {
        for (const auto stage : row.effect_target_stage_id_list)
            c.Ref("Interior", id, "effect_target_stage_id_list", stage, m.Stage(), "Stage");
    }
}

// The event's lists have one entry per rarity, and a reward's displayed_rarity runs over the same
// four, so list sizes and range both come from kGachaRarityCount.
void CheckGacha(Checker& c) {
    const auto& m = c.m;
    for (const auto& [id, row] : m.GachaEvent()) {
        const std::string t = "GachaEvent";
        c.Length(t, id, "rarity_weight_list", row.rarity_weight_list.size(), kGachaRarityCount,
                 "one per gacha rarity");
        // Length and weights are tested independently: {70, 25, 5} has a valid sum but is one
        // entry short, and only the length is reported.
        c.Weights(t, id, "rarity_weight_list", row.rarity_weight_list);
        c.Length(t, id, "converted_gacha_point_list", row.converted_gacha_point_list.size(),
                 kGachaRarityCount, "one per gacha rarity");
        c.Length(t, id, "required_gacha_point_list", row.required_gacha_point_list.size(),
                 kGachaRarityCount, "one per gacha rarity");
        // ticket_id and banner_name are read by no code, so they need not point anywhere.
    }
    for (const auto& [id, row] : m.GachaReward()) {
        c.Ref("GachaReward", id, "gacha_event_id", row.gacha_event_id, m.GachaEvent(),
              "GachaEvent");
        if (row.displayed_rarity < 1 || row.displayed_rarity > static_cast<int>(kGachaRarityCount))
            c.Issue("GachaReward", id, "displayed_rarity", "must be a rarity from 1 to 4");
        c.Reward("GachaReward", id, row.reward_type, row.reward_id);
    }
}

// Floors, monsters and point-rush levels refer to each other, so a row missing from one table can
// appear as issues on rows of another.
void CheckChallenge(Checker& c) {
    const auto& m = c.m;
    for (const auto& [id, row] : m.ChallengeFloor()) {
        const std::string t = "ChallengeFloor";
        c.Ref(t, id, "visual_stage_id", row.visual_stage_id, m.Stage(), "Stage");
        for (const auto bonus : row.bonus_shop_item_list)
            c.Ref(t, id, "bonus_shop_item_list", bonus, m.ChallengeBonus(), "ChallengeBonus");
        c.Range(t, id, "mob_monster_node_count_before_boss_min",
                row.mob_monster_node_count_before_boss_min,
                "mob_monster_node_count_before_boss_max",
                row.mob_monster_node_count_before_boss_max);
        c.Range(t, id, "mob_monster_node_count_after_boss_min",
                row.mob_monster_node_count_after_boss_min, "mob_monster_node_count_after_boss_max",
                row.mob_monster_node_count_after_boss_max);
        c.Length(t, id, "point_rush_level_weight_list", row.point_rush_level_weight_list.size(),
                 kPointRushLevelCount, "one per point-rush level 1 to 5");
        c.Weights(t, id, "point_rush_level_weight_list", row.point_rush_level_weight_list);
        // Monsters name their floor, not the reverse, so the whole monster table is scanned for
        // each floor. One Boss row is enough, and more than one is accepted.
        bool boss = false;
        for (const auto& [monsterId, monster] : m.ChallengeMonster()) {
            if (monster.floor == id && monster.type == static_cast<int>(ChallengeMonsterType::Boss))
                boss = true;
        }
        if (!boss)
            c.Issue(t, id, "id", "the floor has no Boss in ChallengeMonster");
    }
    // A floor's weight list can draw each level from 1 to 5, so each must have a row. A missing
    // level has no row to point at, so the issue is about the file.
    for (std::int32_t level = 1; level <= static_cast<std::int32_t>(kPointRushLevelCount);
         ++level) {
        if (!m.ChallengePointRushLevel().Exist(level)) {
            c.r.AddFileIssue(m.Source().Describe("master/ChallengePointRushLevel.json"),
                             "level " + std::to_string(level) + " has no row");
        }
    }
    for (const auto& [id, row] : m.ChallengePointRushLevel())
        c.Percent("ChallengePointRushLevel", id, "continuation_percent", row.continuation_percent);
    for (const auto& [id, row] : m.ChallengeMonster()) {
        c.Ref("ChallengeMonster", id, "visual_monster_id", row.visual_monster_id, m.Monster(),
              "Monster");
        c.Ref("ChallengeMonster", id, "floor", row.floor, m.ChallengeFloor(), "ChallengeFloor");
        if (row.type < 1 || row.type > 4)
            c.Issue("ChallengeMonster", id, "type", "must be a challenge monster type from 1 to 4");
    }
    for (const auto& [id, row] : m.ChallengeTradeShopItem()) {
        c.Reward("ChallengeTradeShopItem", id, row.reward_type, row.reward_id);
        if (row.tradable_limit_count < 0)
            c.Issue("ChallengeTradeShopItem", id, "tradable_limit_count", "must not be negative");
    }
    for (const auto& [id, row] : m.ChallengeAbility()) {
        // The type must first be a known number and then also a row of the effect table. Using
        // else keeps an unknown type such as 103 to one issue, as it would most likely fail the
        // second test too.
        if (!c.IsEffectType(row.effect_type))
            c.Issue("ChallengeAbility", id, "effect_type", "is not a challenge effect type");
        else
            c.Ref("ChallengeAbility", id, "effect_type", row.effect_type,
                  m.ChallengeContinuousEffectType(), "ChallengeContinuousEffectType");
        // Needed beside the length test, which two empty lists would pass with 0 = 0. Three effect
        // values need three prices, one for each level.
        if (row.effect_value_list.empty())
            c.Issue("ChallengeAbility", id, "effect_value_list", "must hold at least one level");
        c.Length("ChallengeAbility", id, "required_ability_point_list",
                 row.required_ability_point_list.size(), row.effect_value_list.size(),
                 "one price per level of effect_value_list");
    }
    for (const auto& [id, row] : m.ChallengeBonus()) {
        if (!c.IsEffectType(row.effect_type))
            c.Issue("ChallengeBonus", id, "effect_type", "is not a challenge effect type");
        else
            c.Ref("ChallengeBonus", id, "effect_type", row.effect_type,
                  m.ChallengeContinuousEffectType(), "ChallengeContinuousEffectType");
    }
    // Tests the other direction: a row whose id is no known effect. A known effect without a row
    // is noticed only when an ability or bonus uses it.
    for (const auto& [id, row] : m.ChallengeContinuousEffectType()) {
        if (!c.IsEffectType(id))
            c.Issue("ChallengeContinuousEffectType", id, "id", "is not a challenge effect type");
    }
}

// Tables of stories are named "story_" and the tag, as their files are, so that issues find the
// row's origin.
void CheckStories(Checker& c) {
    for (const auto& [tag, story] : c.m.StoryDic()) {
        const std::string t = "story_" + tag;
        std::int32_t expected = 1;
        for (const auto& [id, line] : story) {
            // Ids 1, 2, 4 stop at 4 with 3 expected. The loop ends there, as each later line would
            // be out of step too, so the lines from that one on have their lists and texts checked
            // only once the numbering is right.
            if (id != expected) {
                c.Issue(t, id, "id",
                        "story lines must run 1, 2, 3, ... without gaps; expected " +
                            std::to_string(expected));
                break;
            }
            ++expected;
            // Commands, durations and parameters are three lists read by one index, with
            // pre_command_list setting the size. A line without commands needs the other two
            // empty.
            c.Length(t, id, "pre_command_duration_millisec_list",
                     line.pre_command_duration_millisec_list.size(), line.pre_command_list.size(),
                     "one per entry of pre_command_list");
            c.Length(t, id, "pre_command_param_list", line.pre_command_param_list.size(),
                     line.pre_command_list.size(), "one per entry of pre_command_list");
            const bool ja = !line.message_ja.empty();
            const bool en = !line.message_en.empty();
            // A line with both texts or with neither passes, so a line may carry commands alone.
            // The issue names the empty column: with only a Japanese text it is message_en.
            if (ja != en)
                c.Issue(t, id, ja ? "message_en" : "message_ja",
                        "the line has a text in only one language");
        }
        if (story.Count() == 0)
            c.r.AddFileIssue(c.m.Source().Describe("story/" + t + ".json"),
                             "the story has no lines");
    }
}

}  // namespace

// A name stands for one check. Registering it again replaces the function in its old place, so the
// order stays and the check does not run twice.
void MasterDataValidator::Register(const std::string& name, Check check) {
    for (auto& [existing, fn] : Registry()) {
        if (existing == name) {
            fn = std::move(check);
            return;
        }
    }
    Registry().emplace_back(name, std::move(check));
}

// The explicit clear is needed because a moved-from vector is valid but its content is not
// specified. From here on Run sees only checks registered after this point.
MasterDataValidator::SetAside::SetAside() : _kept(std::move(Registry())) {
    Registry().clear();
}

// Puts the kept list back and drops whatever was registered in the meantime. Nested objects must
// end in reverse order, as scoped ones do, or an inner list would overwrite the outer one.
MasterDataValidator::SetAside::~SetAside() {
    Registry() = std::move(_kept);
}

// Registered checks run even when the built-in groups have reported problems, so they cannot take
// references between rows for granted. They must not call Register with a new name, since growing
// the list would invalidate this loop. An exception from one leaves Run and skips those after it.
void MasterDataValidator::Run(const MasterData& data, ValidationReport& report) {
    Checker c(data, report);
    CheckGeneral(c);
    CheckItemsAndMonsters(c);
    CheckStagesAndMissions(c);
    CheckGacha(c);
    CheckChallenge(c);
    CheckStories(c);
    for (const auto& [name, check] : Registry())
        check(data, report);
}

}  // namespace quorbit
