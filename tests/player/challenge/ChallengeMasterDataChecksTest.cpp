// The master-data checks of the pet and challenge rules refuse each broken value at
// start-up, naming its table, row and column.
#include <gtest/gtest.h>

#include "ChallengeTestSupport.h"

namespace quorbit::test {
namespace {

// Breaks one rule at a time in the master data and expects loading to throw. Each table entry
// merges a few columns into one row, and the exception text must then hold both the complaint and
// the file name. The closing load without a patch shows that the refusals come from the patches
// alone.
class ChallengeMasterDataChecksTest : public ChallengeTest {};

TEST_F(ChallengeMasterDataChecksTest, EachBrokenValueIsRefusedWithItsPlace) {
    struct Case {
        const char* file;
        std::int32_t id;
        const char* fields;
        // Searched for as a substring of the message, so it may stop short of the full text, as
        // "must be greater" does.
        const char* expected;
    };
    // The first entry replaces the weights along with the percents: both lists keep three entries,
    // which leaves the repeated 10 as the thing to refuse.
    const Case cases[] = {
        {"master/General.json", 1, R"({"exploration_random_reward_percent_list":[10,30,10],
          "exploration_random_reward_percent_weight_list":[1,1,1]})",
         "exploration_random_reward_percent_list: lists 10 twice"},
        {"master/ChallengeFloor.json", 2, R"({"base_hp_max":0})", "base_hp_max: must be greater"},
        {"master/ChallengeFloor.json", 2, R"({"base_atk":-1})", "base_atk: must not be negative"},
        {"master/ChallengeFloor.json", 3, R"({"mob_monster_node_count_before_boss_min":-1})",
         "mob_monster_node_count_before_boss_min: must not be negative"},
        {"master/ChallengeAbility.json", 1, R"({"effect_value_list":[1,-2]})",
         "effect_value_list: must not be negative"},
        {"master/ChallengeAbility.json", 1, R"({"required_ability_point_list":[10,0,30]})",
         "required_ability_point_list: every price must be at least 1, not 0"},
        {"master/ChallengeBonus.json", 1, R"({"effect_value_per_level":-5})",
         "effect_value_per_level: must not be negative"},
        {"master/ChallengeTradeShopItem.json", 1, R"({"reward_count":-3})",
         "reward_count: must not be negative"},
        {"master/ChallengePointRushLevel.json", 1, R"({"minimum_guaranteed_count":1001})",
         "minimum_guaranteed_count: must not exceed the longest rush"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string message = ExceptionMessage([&] {
            LoadMasterData([&](auto& source) { MergeRow(source, c.file, c.id, c.fields); });
        });
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        // Dropping the seven characters of "master/" leaves the bare file name, such as
        // General.json, so the message may name the table with or without its folder.
        EXPECT_NE(message.find(std::string(c.file).substr(7)), std::string::npos) << message;
    }
    LoadMasterData();  // the shipped content passes
}

}  // namespace
}  // namespace quorbit::test
