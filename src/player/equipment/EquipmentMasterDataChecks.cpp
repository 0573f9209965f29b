#include "player/equipment/EquipmentMasterDataChecks.h"

#include <algorithm>
#include <string>

#include "data/master/MasterData.h"
#include "data/master/MasterDataValidator.h"
#include "data/random/EnumValues.h"

namespace quorbit {
namespace {

const char* PositionName(EquipmentPosition position) {
    switch (position) {
        case EquipmentPosition::Helm:
            return "Helm";
        case EquipmentPosition::Weapon:
            return "Weapon";
        case EquipmentPosition::Shield:
            return "Shield";
        case EquipmentPosition::Armor:
            return "Armor";
    }
    return "?";
}

bool IsOfPosition(std::int32_t equipmentId, EquipmentPosition position) {
    return equipmentId / 10000 == static_cast<std::int32_t>(position);
}

// The first run equips one default piece per position, and every battle then reads the
// equipped piece of each position. (Two defaults of one position and ids without a row
// are reported by the built-in checks.)
void CheckDefaultEquipment(const MasterData& m, ValidationReport& r) {
    const GeneralSettingData& g = m.General();
    for (const EquipmentPosition position : EnumValues<EquipmentPosition>::All()) {
        const bool found = std::any_of(
            g.default_equipment_id_list.begin(), g.default_equipment_id_list.end(),
            [&](std::int32_t id) { return IsOfPosition(id, position) && m.Equipment().Exist(id); });
        if (!found) {
            r.Add(m.RowIssue("General", g.id, "default_equipment_id_list",
                             std::string("must name exactly one existing piece of each position, "
                                         "but names none for ") +
                                 PositionName(position)));
        }
    }
}

// A stage awards equipment from its bonus box (its equipment weight) or from the box after
// its rare boss; the drawn position can be any, and the draw needs a candidate of it.
bool CanAwardEquipment(const MasterData& m, const StageSettingData& stage) {
    if (stage.bonus_equipment_weight > 0)
        return true;
    return std::any_of(m.Monster().begin(), m.Monster().end(), [&](const auto& entry) {
        return entry.second.id / 1000 == stage.id &&
               entry.second.type == static_cast<std::int32_t>(MonsterType::RareBoss);
    });
}

void CheckStageCandidates(const MasterData& m, ValidationReport& r) {
    for (const auto& [stageId, stage] : m.Stage()) {
        if (!CanAwardEquipment(m, stage))
            continue;
        for (const EquipmentPosition position : EnumValues<EquipmentPosition>::All()) {
            const bool found =
                std::any_of(m.Equipment().begin(), m.Equipment().end(), [&](const auto& entry) {
                    const auto& stages = entry.second.appeared_stage_number;
                    return IsOfPosition(entry.first, position) &&
                           std::find(stages.begin(), stages.end(), stageId) != stages.end();
                });
            if (!found) {
                r.Add(m.RowIssue("Stage", stageId, "bonus_equipment_weight",
                                 std::string("the stage can award equipment, but no ") +
                                     PositionName(position) +
                                     " lists it in appeared_stage_number"));
            }
        }
    }
}

// A negative multiplier would make an enhancement pay coins to the player.
void CheckEnhancementCosts(const MasterData& m, ValidationReport& r) {
    const GeneralSettingData& g = m.General();
    for (const auto& [column, value] : {
             std::pair{"required_coin_multiplier_for_grow_base_level",
                       g.required_coin_multiplier_for_grow_base_level},
             std::pair{"required_coin_multiplier_for_grow_element_level",
                       g.required_coin_multiplier_for_grow_element_level},
         }) {
        if (value < 0)
            r.Add(m.RowIssue("General", g.id, column,
                             "must not be negative, not " + std::to_string(value)));
    }
}

// Keeping a duplicate adds its stage's price; a negative one would take coins (and end
// the run when the player has fewer).
void CheckDuplicatePrices(const MasterData& m, ValidationReport& r) {
    for (const auto& [stageId, stage] : m.Stage()) {
        if (stage.coin_price_for_duplicated_equipment < 0)
            r.Add(m.RowIssue("Stage", stageId, "coin_price_for_duplicated_equipment",
                             "must not be negative, not " +
                                 std::to_string(stage.coin_price_for_duplicated_equipment)));
    }
}

void Check(const MasterData& m, ValidationReport& r) {
    if (m.GeneralTable().Count() == 0)
        return;  // reported by the built-in checks
    CheckDefaultEquipment(m, r);
    CheckStageCandidates(m, r);
    CheckEnhancementCosts(m, r);
    CheckDuplicatePrices(m, r);
}

}  // namespace

void EquipmentMasterDataChecks::Register() {
    MasterDataValidator::Register(Name, Check);
}

}  // namespace quorbit
