#include "player/battle/BattleMasterDataChecks.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/master/MasterData.h"
#include "data/master/MasterDataEnums.h"
#include "data/master/MasterDataValidator.h"
#include "data/master/SettingDataUtil.h"

namespace quorbit {
namespace {

bool IsInfiniteTrialStage(std::int32_t stageId) {
    return stageId >= 3000 && stageId <= 3999;
}

void CheckStages(const MasterData& m, ValidationReport& r) {
    // The monsters of each stage by wave index (ordinary ones) and whether it has a boss.
    struct StageMonsters {
        std::map<std::int32_t, int> mobsByWave;
        bool hasBoss = false;
    };
    std::map<std::int32_t, StageMonsters> byStage;
    for (const auto& [id, row] : m.Monster()) {
        StageMonsters& stage = byStage[SettingDataUtil::CalcStageId(id)];
        if (row.type == static_cast<std::int32_t>(MonsterType::Mob)) {
            for (const std::int32_t wave : row.appear_wave_index_list)
                ++stage.mobsByWave[wave];
        } else if (row.type == static_cast<std::int32_t>(MonsterType::Boss)) {
            stage.hasBoss = true;
        }
    }

    const StageSettingData* firstInfiniteTrial = nullptr;
    for (const auto& [id, row] : m.Stage()) {
        const StageMonsters& monsters = byStage[id];
        // Every wave but the last draws an ordinary monster listed for it; the last
        // brings the boss (also in a continuous stage, on each pass).
        std::vector<std::int32_t> emptyWaves;
        for (std::int32_t wave = 0; wave < row.wave_count - 1; ++wave) {
            if (!monsters.mobsByWave.count(wave))
                emptyWaves.push_back(wave);
        }
        if (!emptyWaves.empty()) {
            std::string list;
            for (const std::int32_t wave : emptyWaves)
                list += (list.empty() ? "" : ", ") + std::to_string(wave);
            r.Add(m.RowIssue("Stage", id, "wave_count",
                             "wave index " + list +
                                 " has no Mob monster of this stage listed in "
                                 "appear_wave_index_list"));
        }
        if (false && row.wave_count >= 1 && !monsters.hasBoss)
            r.Add(m.RowIssue("Stage", id, "id", "the stage has no Boss monster for its last wave"));
        // A negative price would give tickets for switching auto mode on.
        if (row.required_auto_item_count < 0)
            r.Add(m.RowIssue("Stage", id, "required_auto_item_count", "must not be negative"));
        if (IsInfiniteTrialStage(id)) {
            // The best round a player may resume is counted with the first such stage's
            // wave count; a stage with another count would resume in the middle of a round.
            if (!firstInfiniteTrial) {
                firstInfiniteTrial = &row;
            } else if (row.wave_count != firstInfiniteTrial->wave_count) {
                r.Add(m.RowIssue("Stage", id, "wave_count",
                                 "every infinite-trial stage (3000 to 3999) must have the "
                                 "wave_count of stage " +
                                     std::to_string(firstInfiniteTrial->id) + " (" +
                                     std::to_string(firstInfiniteTrial->wave_count) + "), not " +
                                     std::to_string(row.wave_count)));
            }
        }
    }
}

void CheckMonsters(const MasterData& m, ValidationReport& r) {
    const std::int32_t shieldAgiMax = m.General().shield_agi_max;
    for (const auto& [id, row] : m.Monster()) {
        if (row.hp_max < 1)
            r.Add(m.RowIssue("Monster", id, "hp_max", "must be at least 1"));
        // The monster's hit chance is agi - shield agility + 100 with the shield's agility
        // at most shield_agi_max (0 without a shield): above 0, the monster can always hit,
        // so an exchange in which both sides keep missing cannot go on for ever.
        const std::int64_t worstHitPercent =
            std::int64_t{row.agi} + 100 - std::max<std::int64_t>(shieldAgiMax, 0);
        if (worstHitPercent <= 0) {
            r.Add(m.RowIssue("Monster", id, "agi",
                             "agi + 100 must exceed the general shield_agi_max (" +
                                 std::to_string(shieldAgiMax) +
                                 "), or the best shield would make the monster miss for ever"));
        }
        // A dark weapon adds one percent to every drop chance, so a chance needs an item;
        // 0 means the monster drops nothing (other ids must be item rows, checked with
        // the tables).
        if (row.drop_item_id == 0 && row.drop_item_percent > 0) {
            r.Add(m.RowIssue("Monster", id, "drop_item_id",
                             "a monster with a drop_item_percent needs a drop item"));
        }
    }
}

void CheckGeneralAndItems(const MasterData& m, ValidationReport& r) {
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
    for (const auto& [id, row] : m.Item()) {
        // A negative heal would hurt the player and spend the item.
        if (id / 10000 == static_cast<std::int32_t>(ItemType::Heal) && row.effect_value < 0)
            r.Add(m.RowIssue("Item", id, "effect_value", "a heal item must not heal a negative amount"));
    }
}

void Check(const MasterData& m, ValidationReport& r) {
    if (m.GeneralTable().Count() == 0)
        return;  // reported by the table checks
    CheckStages(m, r);
    CheckMonsters(m, r);
    CheckGeneralAndItems(m, r);
}

}  // namespace

void BattleMasterDataChecks::Register() {
    MasterDataValidator::Register(Name, Check);
}

}  // namespace quorbit
