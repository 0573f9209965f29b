/*
 * Rolls new equipment for a stage, builds the copy a duplicate is compared against, and formats
 * agility values as tagged text. A roll narrows the equipment table to the stage and position,
 * picks one row, then derives attack, defence, agility and elements from that row, the stage's
 * boost flag and the general settings. What the player already has matters too: the tutorial state
 * can replace the agility roll, and the level of an owned piece with the same id raises the
 * element chances. The rolls use up random numbers in sequence, so reordering them changes the
 * results a given random sequence produces.
 */
#include "player/equipment/EquipmentUtil.h"

#include <algorithm>
#include <cmath>

#include "core/CheckedMath.h"
#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"

namespace quorbit {
namespace {

// max(spread x 0.01 x a, 0) in single precision, truncated; a is the row's base value as
// a float, with the bug-stage raise added when it applies.
std::int32_t SpreadBaseParam(std::int32_t baseValue, std::int32_t raise, std::int32_t spread) {
    float a = static_cast<float>(baseValue);
    // The raise joins the base before scaling, so the spread multiplies it too: base 40, raise 10,
    // spread 125 gives 1.25 x 50 = 62.5, truncated to 62, while adding it afterwards would give
    // 60.
    a += static_cast<float>(raise);
    const float value = static_cast<float>(spread) * 0.01f * a;
    return TruncateToInt32(static_cast<double>(std::max(value, 0.0f)));
}

// Starts from the row's agility and adds one position-dependent draw, then a second one on a
// boosted stage. The sum is clamped to 0 only on return, so a negative first draw can still be
// offset: 5 - 8 + 4 gives 1, where clamping after each step would give 4.
std::int32_t DrawAgility(const EquipmentSettingData& row, EquipmentPosition position,
                         bool boosted) {
    const GeneralSettingData& g = MasterData::Instance().General();
    // Until the tutorial is finished the agility is one fixed setting, whatever the position, row
    // or boost, and no random number is used for it.
    if (!UserData::Instance().HasFinishedInitialTutorial())
        return std::max(0, g.first_acquired_weapon_agi);
    std::int32_t agi = row.agi_base;
    const auto addDraw = [&agi](std::int32_t min, std::int32_t max) {
        agi = checked::Add(agi, DataUtil::GetRandomNumber(min, max));
    };
    switch (position) {
        case EquipmentPosition::Shield:
            addDraw(g.shield_agi_modify_min, g.shield_agi_modify_max);
            break;
        case EquipmentPosition::Weapon:
            // The lot picks which range applies, so a weapon uses a lot and then a draw where a
            // shield uses a single draw.
            if (DataUtil::DrawLotByPercent(g.agi_rare_percent)) {
                addDraw(g.rare_weapon_agi_modify_min, g.rare_weapon_agi_modify_max);
            } else {
                addDraw(g.normal_weapon_agi_modify_min, g.normal_weapon_agi_modify_max);
            }
            break;
        case EquipmentPosition::Helm:
        case EquipmentPosition::Armor:
            // Returns before the boost below, so helms and armor keep the row's agility even on a
            // boosted stage.
            return std::max(0, agi);
    }
    if (boosted)
        addDraw(g.additional_bug_equipment_agi_modify_min,
                g.additional_bug_equipment_agi_modify_max);
    return std::max(0, agi);
}

}  // namespace

EquipmentPosition EquipmentUtil::CalcPosition(std::int32_t equipmentId) {
    return static_cast<EquipmentPosition>(equipmentId / Constant::EquipmentPositionDivisor);
}

std::vector<std::int32_t> EquipmentUtil::GetEquipmentIdListByStageId(std::int32_t stageId) {
    std::vector<std::int32_t> ids;
    for (const auto& [id, row] : MasterData::Instance().Equipment()) {
        const auto& stages = row.appeared_stage_number;
        if (std::find(stages.begin(), stages.end(), stageId) != stages.end())
            ids.push_back(id);
    }
    if (ids.empty())
        throw engine::InvalidOperationException("No equipment available.");
    return ids;
}

std::vector<std::int32_t> EquipmentUtil::GetEquipmentIdListByStageId(EquipmentPosition position,
                                                                     std::int32_t stageId) {
    // The throw for a stage without equipment happens in this call, before narrowing; a stage that
    // merely lacks this position yields an empty list, which the caller has to handle.
    std::vector<std::int32_t> ids = GetEquipmentIdListByStageId(stageId);
    std::erase_if(ids, [position](std::int32_t id) { return CalcPosition(id) != position; });
    return ids;
}

NewEquipmentData EquipmentUtil::CreateNewEquipmentData(EquipmentPosition position,
                                                       std::int32_t stageId) {
    const MasterData& m = MasterData::Instance();
    const std::vector<std::int32_t> candidates = GetEquipmentIdListByStageId(position, stageId);
    if (candidates.empty()) {
        // The validator refuses such tables; the message names what is missing.
        throw engine::InvalidOperationException(
            "No equipment of position " + std::to_string(static_cast<std::int32_t>(position)) +
            " appears in stage " + std::to_string(stageId));
    }
    const std::int32_t id = DataUtil::GetRandomElement(candidates);
    const EquipmentSettingData& row = m.Equipment().Get(id);
    const bool boosted = m.Stage().Get(stageId).boost_gained_equipment_ability == Constant::FlagOn;
    const GeneralSettingData& g = m.General();

    // One spread is drawn and reused for attack and defence, so both stats of a piece roll high or
    // low together.
    const std::int32_t spread =
        boosted ? DataUtil::GetRandomNumber(g.bug_equipment_ability_range_percent_min,
                                            g.bug_equipment_ability_range_percent_max)
                : DataUtil::GetRandomNumber(g.normal_equipment_ability_range_percent_min,
                                            g.normal_equipment_ability_range_percent_max);
    const bool weapon = position == EquipmentPosition::Weapon;
    const std::int32_t raise = g.bug_equipment_ability_raise_value;
    // The boost raise goes to one stat only: attack for a weapon, defence for any other position.
    const std::int32_t atk = SpreadBaseParam(row.atk_base, boosted && weapon ? raise : 0, spread);
    const std::int32_t def = SpreadBaseParam(row.def_base, boosted && !weapon ? raise : 0, spread);
    // Drawn in its own statement because the evaluation order of constructor arguments is
    // unspecified; inside the call below, agility and elements could swap their random numbers.
    const std::int32_t agi = DrawAgility(row, position, boosted);
    return NewEquipmentData(id, atk, def, agi,
                            DrawLotNewEquipmentElementAttached(row, position, boosted));
}

std::vector<ElementType> EquipmentUtil::DrawLotNewEquipmentElementAttached(
    const EquipmentSettingData& row, EquipmentPosition position, bool boosted) {
    const UserEquipmentBaseData* owned =
        UserData::Instance().EquipmentData().GetEquipmentBase(row.id);
    // A piece not owned yet counts as level 0, so only the row's rate and the boost raise decide
    // its chances.
    const std::int64_t ownedLevel = owned ? owned->BaseLevel() : 0;
    const std::int32_t raise =
        boosted ? MasterData::Instance().General().bug_equipment_element_raise_value : 0;
    const bool weapon = position == EquipmentPosition::Weapon;

    // The shuffle matters because a piece other than a weapon stops at its first win: in a fixed
    // order the earlier elements would be favoured.
    const std::vector<ElementType> order = DataUtil::Shuffle(DataUtil::GetEnumList<ElementType>());
    std::vector<ElementType> attached;
    for (const ElementType element : order) {
        const std::int64_t rate =
            checked::Add<std::int64_t>(GetElementAttachedBaseRate(row, element), raise);
        if (DataUtil::DrawLotByPercent(CalcElementAttachedPercent(rate, ownedLevel))) {
            attached.push_back(element);
            if (!weapon)
                break;
        }
    }
    // Guarantees a weapon at least one element. The front of the shuffled order is a random pick
    // that ignores the row's rates.
    if (weapon && attached.empty())
        attached.push_back(order.front());
    return attached;
}

std::int32_t EquipmentUtil::GetElementAttachedBaseRate(const EquipmentSettingData& row,
                                                       ElementType element) {
    switch (element) {
        case ElementType::Fire:
            return row.fire_element_rate;
        case ElementType::Water:
            return row.water_element_rate;
        case ElementType::Wind:
            return row.wind_element_rate;
        case ElementType::Holy:
            return row.holy_element_rate;
        case ElementType::Earth:
            return row.earth_element_rate;
        case ElementType::Dark:
            return row.dark_element_rate;
    }
    throw engine::InvalidOperationException("Invalid ElementType:" +
                                            std::to_string(static_cast<std::int32_t>(element)));
}

std::int32_t EquipmentUtil::CalcElementAttachedPercent(std::int64_t rate, std::int64_t ownedLevel) {
    // Floating division: an integer one would make every rate below 200 a percent of 0.
    const double ratio = static_cast<double>(checked::Add(rate, ownedLevel)) / 200.0;
    // The arctangent flattens as the sum grows, so each further level adds less: a sum of 100
    // gives atan(0.5) x 62.5 = 28.98, thus 28, and doubling it to 200 gives only 49. Dividing by
    // 1.6, just above pi / 2, keeps the result below 100.
    return TruncateToInt32(std::atan(ratio) * 100.0 / 1.6);
}

std::unique_ptr<UserEquipmentBaseData> EquipmentUtil::CreateUserBaseDataForDiff(
    const NewEquipmentData& newData) {
    const UserEquipmentBaseData* owned =
        UserData::Instance().EquipmentData().GetEquipmentBase(newData.EquipmentId());
    std::unique_ptr<UserEquipmentBaseData> copy;
    // Each branch copies through the concrete type, since copying through the base would lose the
    // derived part. An unowned id gives a null pointer, for which every dynamic_cast yields null,
    // so it ends in the throw. A new kind of piece needs its own branch here.
    if (const auto* weapon = dynamic_cast<const UserWeaponData*>(owned)) {
        copy = std::make_unique<UserWeaponData>(*weapon);
    } else if (const auto* helm = dynamic_cast<const UserHelmData*>(owned)) {
        copy = std::make_unique<UserHelmData>(*helm);
    } else if (const auto* shield = dynamic_cast<const UserShieldData*>(owned)) {
        copy = std::make_unique<UserShieldData>(*shield);
    } else if (const auto* armor = dynamic_cast<const UserArmorData*>(owned)) {
        copy = std::make_unique<UserArmorData>(*armor);
    } else {
        throw engine::InvalidOperationException(
            "Equipment " + std::to_string(newData.EquipmentId()) +
            " is not owned, so there is nothing to compare the new piece with");
    }
    // Applied to the copy only; the pointer to the owned piece is const and used just as the
    // source.
    copy->UpdateBaseData(newData);
    return copy;
}

std::string EquipmentUtil::GetDodgeText(const UserShieldData& shield) {
    const std::int64_t dodge = shield.TotalAgi();
    const std::string text = std::to_string(dodge);
    // The limit itself counts as reached: with a maximum of 50, 49 stays plain and 50 is coloured.
    if (dodge < MasterData::Instance().General().shield_agi_max)
        return text;
    return "<#F0F>" + text + "</color>";
}

std::string EquipmentUtil::GetSeparatedHitText(const UserWeaponData& weapon) {
    return GetEnhancedParamTextWithColor(weapon.BaseAgi(), weapon.CalcAdditiveAgiWithWind(), "0F0");
}

std::string EquipmentUtil::GetEnhancedParamTextWithColor(std::int64_t baseParam,
                                                         std::int64_t extendedParam,
                                                         const std::string& colorCode) {
    std::string text = std::to_string(baseParam);
    // An extension of 0 or below is left out entirely, so a negative one does not show in the
    // text.
    if (extendedParam >= 1) {
        // Both tags depend on this one flag, so an opening tag always gets its closing one.
        const bool colored = !colorCode.empty();
        text += (colored ? "<#" + colorCode + ">" : std::string()) + "+" +
                std::to_string(extendedParam) + (colored ? "</color>" : "");
    }
    return text;
}

}  // namespace quorbit
