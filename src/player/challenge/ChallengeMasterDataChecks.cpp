/*
 * Contributes the challenge-mode rules to the shared master-data validator. Check walks the tables
 * and adds an issue to the report for each value that breaks a rule, without stopping at the
 * first, so one run can list several problems. The plain lower bound of 0 is shared through
 * NotNegative, while stricter limits are written out where they apply. None of this takes effect
 * until Register has handed Check to the validator.
 */
#include "player/challenge/ChallengeMasterDataChecks.h"

#include <set>
#include <string>

#include "data/master/MasterData.h"
#include "data/master/MasterDataValidator.h"
#include "player/challenge/ChallengeConstant.h"

namespace quorbit {
namespace {

void NotNegative(const MasterData& m, ValidationReport& r, const char* table, std::int32_t id,
                 const char* column, std::int32_t value) {
    if (value < 0)
        r.Add(m.RowIssue(table, id, column, "must not be negative, not " + std::to_string(value)));
}

void Check(const MasterData& m, ValidationReport& r) {
    // General() is read only when the table has a row. An empty table skips just this check, and
    // the ones below still run.
    if (m.GeneralTable().Count() > 0) {
        // The percents become the keys of the payout table: one per percent.
        const auto& g = m.General();
        std::set<std::int32_t> seen;
        for (const std::int32_t percent : g.exploration_random_reward_percent_list) {
            // insert reports false in second when the percent is already present. Each repeat adds
            // its own issue, so the list 10, 20, 10, 10 is reported twice.
            if (!seen.insert(percent).second) {
                r.Add(m.RowIssue("General", g.id, "exploration_random_reward_percent_list",
                                 "lists " + std::to_string(percent) + " twice"));
            }
        }
    }
    for (const auto& [id, floor] : m.ChallengeFloor()) {
        // HP must be above 0, while an attack of 0 passes the check below.
        if (floor.base_hp_max <= 0) {
            r.Add(m.RowIssue("ChallengeFloor", id, "base_hp_max",
                             "must be greater than 0, or its monsters fall to the first strike"));
        }
        NotNegative(m, r, "ChallengeFloor", id, "base_atk", floor.base_atk);
        NotNegative(m, r, "ChallengeFloor", id, "mob_monster_node_count_before_boss_min",
                    floor.mob_monster_node_count_before_boss_min);
        NotNegative(m, r, "ChallengeFloor", id, "mob_monster_node_count_after_boss_min",
                    floor.mob_monster_node_count_after_boss_min);
    }
    for (const auto& [id, ability] : m.ChallengeAbility()) {
        for (const std::int32_t value : ability.effect_value_list)
            NotNegative(m, r, "ChallengeAbility", id, "effect_value_list", value);
        // The ability shop cannot sell a level for nothing.
        for (const std::int32_t price : ability.required_ability_point_list) {
            // Stricter than NotNegative, since a price of 0 is refused too. Each bad entry gets
            // its own issue, which names the row and the bad price but not its place in the list.
            if (price < 1) {
                r.Add(m.RowIssue("ChallengeAbility", id, "required_ability_point_list",
                                 "every price must be at least 1, not " + std::to_string(price)));
            }
        }
    }
    for (const auto& [id, bonus] : m.ChallengeBonus())
        NotNegative(m, r, "ChallengeBonus", id, "effect_value_per_level",
                    bonus.effect_value_per_level);
    for (const auto& [id, item] : m.ChallengeTradeShopItem())
        NotNegative(m, r, "ChallengeTradeShopItem", id, "reward_count", item.reward_count);
    for (const auto& [id, level] : m.ChallengePointRushLevel()) {
        // The limit itself is allowed: a guaranteed count of 1000 passes and 1001 is reported. A
        // higher guarantee would contradict the cap on the length of a rush.
        if (level.minimum_guaranteed_count > ChallengeConstant::PointRush::ContinuedCountMax) {
            r.Add(m.RowIssue("ChallengePointRushLevel", id, "minimum_guaranteed_count",
                             "must not exceed the longest rush, " +
                                 std::to_string(ChallengeConstant::PointRush::ContinuedCountMax)));
        }
    }
}

}  // namespace

// Only hands the function over and checks nothing itself, so it must be called before the
// validator runs.
void ChallengeMasterDataChecks::Register() {
    MasterDataValidator::Register(Name, Check);
}

}  // namespace quorbit
