#include "player/battle/BattleMasterDataChecks.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataValidator.h"
#include "data/master/SettingDataUtil.h"
#include "player/reward/ItemUtil.h"

namespace quorbit {
namespace {

// The wave count, the bonus weights and count ranges, the drop references and percents
// and the coin-loss percent are checked with the tables themselves; a mob for every wave
// and a boss are content rules. These are what the battle's own arithmetic needs.

void CheckStages(const MasterData& m, ValidationReport& r) {
    const StageSettingData* firstInfiniteTrial = nullptr;
    for (const auto& [id, row] : m.Stage()) {
        // A negative price would give tickets for switching auto mode on.
        if (row.required_auto_item_count < 0)
            r.Add(m.RowIssue("Stage", id, "required_auto_item_count", "must not be negative"));
        if (SettingDataUtil::CalcStageType(id) != StageType::InfiniteTrial)
            continue;
        // The best round a player may resume is counted with the first such stage's wave
        // count; a stage with another count would resume in the middle of a round.
        if (!firstInfiniteTrial) {
            firstInfiniteTrial = &row;
        } else if (row.wave_count != firstInfiniteTrial->wave_count) {
            r.Add(m.RowIssue("Stage", id, "wave_count",
                             "every infinite-trial stage (3000 to 3999) must have the wave_count "
                             "of stage " +
                                 std::to_string(firstInfiniteTrial->id) + " (" +
                                 std::to_string(firstInfiniteTrial->wave_count) + "), not " +
                                 std::to_string(row.wave_count)));
        }
    }
}

void CheckMonsters(const MasterData& m, ValidationReport& r) {
    const std::int32_t shieldAgiMax = m.General().shield_agi_max;
    for (const auto& [id, row] : m.Monster()) {
        if (row.hp_max < 1)
            r.Add(m.RowIssue("Monster", id, "hp_max", "must be at least 1"));
        // The monster's hit chance is agi - the shield's agility + 100, and a shield's
        // agility never passes shield_agi_max: above 0 at that cap, the monster can always
        // hit, so an exchange in which both sides miss cannot go on for ever.
        const std::int64_t worstHitPercent =
            std::int64_t{row.agi} + 100 - std::max<std::int64_t>(shieldAgiMax, 0);
        if (worstHitPercent <= 0) {
            r.Add(m.RowIssue("Monster", id, "agi",
                             "agi + 100 must exceed the general shield_agi_max (" +
                                 std::to_string(shieldAgiMax) +
                                 "), or the best shield would make the monster miss for ever"));
        }
        // A dark weapon adds one percent to every drop chance, 0 % included, so every
        // monster can drop its item and needs a real one.
        if (row.drop_item_id == 0)
            r.Add(m.RowIssue("Monster", id, "drop_item_id",
                             "every monster needs a drop item (a dark weapon makes a drop "
                             "possible even at drop_item_percent 0)"));
    }
}

void CheckGrowth(const MasterData& m, ValidationReport& r) {
    const GeneralSettingData& g = m.General();
    for (const auto& [column, value] : std::vector<std::pair<const char*, std::int32_t>>{
             {"infinite_trial_monster_hp_growth_per_round",
              g.infinite_trial_monster_hp_growth_per_round},
             {"infinite_trial_monster_atk_growth_per_round",
              g.infinite_trial_monster_atk_growth_per_round},
             {"infinite_trial_monster_def_growth_per_round",
              g.infinite_trial_monster_def_growth_per_round},
             {"infinite_trial_monster_exp_growth_per_round",
              g.infinite_trial_monster_exp_growth_per_round},
             {"infinite_trial_monster_coin_growth_per_round",
              g.infinite_trial_monster_coin_growth_per_round}}) {
        // A negative growth would shrink the monsters and their rewards below zero.
        if (value < 0)
            r.Add(m.RowIssue("General", g.id, column, "must not be negative"));
    }
}

void CheckHealItems(const MasterData& m, ValidationReport& r) {
    // The battle's item panel has one button per heal item and no more.
    std::vector<std::int32_t> heal;
    for (const auto& [id, row] : m.Item())
        if (ItemUtil::CalcItemType(id) == ItemType::Heal)
            heal.push_back(id);
    if (heal.size() <= static_cast<std::size_t>(Constant::Battle::HealItemButtonCount))
        return;
    std::sort(heal.begin(), heal.end());
    for (std::size_t i = Constant::Battle::HealItemButtonCount; i < heal.size(); ++i)
        r.Add(m.RowIssue("Item", heal[i], "id",
                         "at most " + std::to_string(Constant::Battle::HealItemButtonCount) +
                             " heal items (10000 to 19999) fit the battle's item panel"));
}

void Check(const MasterData& m, ValidationReport& r) {
    if (m.GeneralTable().Count() == 0)
        return;  // reported by the table checks
    CheckStages(m, r);
    CheckMonsters(m, r);
    CheckGrowth(m, r);
    CheckHealItems(m, r);
}

}  // namespace

void BattleMasterDataChecks::Register() {
    MasterDataValidator::Register(Name, Check);
}

}  // namespace quorbit
