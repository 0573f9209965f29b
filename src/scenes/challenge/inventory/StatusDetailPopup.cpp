/*
 * Turns the run pet's state into display strings and builds the popup that shows them. Create lays
 * out ten hidden rows once; Show then asks ComposeStatusDetails for ten records and hands record i
 * to row i. The totals come from the calculation methods of the pet and the point data, while
 * parts and formulas are put together here, so a calculation rule changed there has to be repeated
 * here. Records and rows are tied by the array index, which follows StatusValue, and by the text
 * names, which ComposeStatusDetails and PartNames must spell alike.
 */
#include "scenes/challenge/inventory/StatusDetailPopup.h"

#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "player/UserData.h"
#include "player/challenge/ChallengeConstant.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::ChallengeBattleInventoryScene {

namespace {

using Effect = ChallengeContinuousEffectType;

// Ten rows of 80 below a heading strip of 72 take 872 of the 920, so 48 stay free at the bottom.
// An eleventh row needs a taller panel or lower rows.
constexpr engine::Vec2 PanelSize{520, 920};
constexpr float RowHeight = 80;
constexpr engine::Color kInk = UiPalette::BodyText;
constexpr engine::Color kFormula = engine::Color::FromBytes(96, 104, 128);

// Reads the ability total from the challenge data itself, not from the run. Whether it is an
// amount or a percentage depends on the effect, so the caller picks Plus or RateText.
std::int32_t A(Effect effect) {
    return UserData::Instance().ChallengeData().AbilityData().GetTotalEffectValue(effect);
}

// The counterpart of A for bonuses, whose total hangs on the battle data. An effect can be asked
// for in both places, as AddMaxHp is, and the two totals are then shown as separate parts.
std::int32_t B(Effect effect) {
    return UserData::Instance().ChallengeData().BattleData().BonusData().GetTotalEffectValue(
        effect);
}

std::string N(std::int64_t value) {
    return std::to_string(value);
}

std::string Plus(std::int64_t value) {
    return "+ " + N(value);
}

// Takes the rate already written out, because the base rate comes straight from TwoPlaces and the
// others from RateText.
std::string Times(const std::string& rate) {
    return "x " + rate;
}

// "{0} x {1}" with the arguments in place.
std::string Format(std::string format, const std::vector<std::string>& args) {
    // Argument i replaces only the first "{i}", so a slot used twice would keep its second mark.
    // "{0} x {1}" with "120" and "1.10" becomes "120 x 1.10". An argument without a slot is
    // skipped.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string slot = "{" + std::to_string(i) + "}";
        if (const auto at = format.find(slot); at != std::string::npos)
            format.replace(at, slot.size(), args[i]);
    }
    return format;
}

// The caption next to each kind of part.
const char* CaptionKey(const std::string& partName) {
    if (partName == "_defaultText")
        return "cb_inv_part_default";
    // Amount and rate of one source share a caption; the "+ " or "x " in the value tells them
    // apart.
    if (partName == "_abilityValueText" || partName == "_abilityRateText")
        return "cb_inv_part_ability";
    if (partName == "_bonusValueText" || partName == "_bonusRateText")
        return "cb_inv_part_bonus";
    if (partName == "_recoveryNodeValueText")
        return "cb_inv_part_recovery";
    if (partName == "_atkText")
        return "cb_inv_part_atk";
    // Meant for "_baseRateText", but a name without a test above lands here too, so a new kind of
    // part needs its own test.
    return "cb_inv_part_base_rate";
}

}  // namespace

// The extern declaration in the header gives this const array external linkage; without it the
// array would be private to this source file.
const char* const StatusLabelKeys[StatusValueCount] = {
    "cb_inv_max_hp",     "cb_inv_atk",         "cb_inv_evasion",  "cb_inv_normal_damage",
    "cb_inv_normal_hit", "cb_inv_hard_damage", "cb_inv_hard_hit", "cb_inv_rare_mob",
    "cb_inv_coin_gain",  "cb_inv_rush_point",
};

// The first match wins. The result refers into this object and must not outlive it. A missing name
// throws, whereas StatusDetailUi::PartText returns null.
const std::string& StatusDetailTexts::Part(const std::string& name) const {
    for (const auto& [partName, text] : parts) {
        if (partName == name)
            return text;
    }
    throw engine::NotFoundException("The status detail has no part " + name);
}

std::string TwoPlaces(const Decimal& value) {
    std::string text = value.Round(2, Decimal::Rounding::HalfAwayFromZero).ToString();
    const auto dot = text.find('.');
    if (dot == std::string::npos)
        return text + ".00";
    // Pads a short fraction: "1.1" has one digit after the dot and gets one zero. The min keeps
    // the unsigned subtraction from wrapping if there were more than two digits.
    text.append(2 - std::min<std::size_t>(2, text.size() - dot - 1), '0');
    return text;
}

// Decimal avoids binary fractions: 10 becomes 110 / 100 and then "1.10", and -25 gives "0.75". A
// whole percentage never needs more than two places, so the rounding in TwoPlaces changes nothing
// here.
std::string RateText(std::int32_t addedPercent) {
    return TwoPlaces((Decimal(100) + Decimal(addedPercent)) / Decimal(100));
}

// Throws when no pet is in a run. Each slot gets its total, its parts and its formula; the part
// names must be those PartNames lists for the same index, since StatusDetailUi::Init drops a part
// without a label silently.
std::array<StatusDetailTexts, StatusValueCount> ComposeStatusDetails() {
    const UserChallengeBattleData& run = UserData::Instance().ChallengeData().BattleData();
    if (!run.ChallengingPetData())
        throw engine::InvalidOperationException("The status detail opened without a run");
    const UserChallengePetData& pet = *run.ChallengingPetData();
    const UserPetChallengeDefaultParameter& drawn = pet.PetDefaultParameter();
    const UserChallengePointInBattleData& points = run.PointInBattleData();
    // HpMax throws for a pet without drawn parameters before this is read.
    const std::int32_t hpMax = pet.HpMax();
    const std::int32_t defaultHpMax = drawn.DefaultHpMax().value_or(0);
    // The full attack value is also the first factor in both damage formulas, so those start from
    // the total of slot 1 and not from the drawn default.
    const std::int32_t atk = pet.TotalAtk();
    const std::string baseRate =
        TwoPlaces(Decimal(ChallengeConstant::Pet::DefaultHardAttackDamagePercent) / Decimal(100));
    const std::int32_t normalHit = ChallengeConstant::Pet::DefaultNormalAttackHitPercent;
    const std::int32_t hardHit = ChallengeConstant::Pet::DefaultHardAttackHitPercent;
    const std::int32_t rareMob = ChallengeConstant::Monster::DefaultRareMobAppearancePercent;

    std::array<StatusDetailTexts, StatusValueCount> out;
    // Four sources are added: 100, 20, 10 and 5 read "100 + 20 + 10 + 5". The parts carry their
    // own sign, while the formula takes bare numbers because its template already has the signs.
    out[0] = {N(hpMax),
              {{"_defaultText", N(defaultHpMax)},
               {"_abilityValueText", Plus(A(Effect::AddMaxHp))},
               {"_bonusValueText", Plus(B(Effect::AddMaxHp))},
               {"_recoveryNodeValueText", Plus(pet.EnhancedHpMaxOnRecoveryNode())}},
              Format("{0} + {1} + {2} + {3}",
                     {N(defaultHpMax), N(A(Effect::AddMaxHp)), N(B(Effect::AddMaxHp)),
                      N(pet.EnhancedHpMaxOnRecoveryNode())})};
    // The ability amount is added before the bonus rate applies, hence the brackets: 50, 10 and 20
    // percent read "(50 + 10) x 1.20".
    out[1] = {N(atk),
              {{"_defaultText", N(drawn.DefaultAtk())},
               {"_abilityValueText", Plus(A(Effect::AddAtkByValue))},
               {"_bonusRateText", Times(RateText(B(Effect::AddAtkByPercent)))}},
              Format("({0} + {1}) x {2}", {N(drawn.DefaultAtk()), N(A(Effect::AddAtkByValue)),
                                           RateText(B(Effect::AddAtkByPercent))})};
    // The percent sign goes on the total and the default only; the added points and the formula
    // stay bare numbers.
    out[2] = {N(pet.EvasionPercent()) + "%",
              {{"_defaultText", N(drawn.DefaultEvasionPercent()) + "%"},
               {"_abilityValueText", Plus(A(Effect::AddEvasionPercent))},
               {"_bonusValueText", Plus(B(Effect::AddEvasionPercent))}},
              Format("{0} + {1} + {2}",
                     {N(drawn.DefaultEvasionPercent()), N(A(Effect::AddEvasionPercent)),
                      N(B(Effect::AddEvasionPercent))})};
    // Only a bonus rate is listed here, so an attack of 60 with 10 percent reads "60 x 1.10".
    out[3] = {N(pet.NormalAttackDamage()),
              {{"_atkText", N(atk)},
               {"_bonusRateText", Times(RateText(B(Effect::AddNormalAttackDamageByPercent)))}},
              Format("{0} x {1}", {N(atk), RateText(B(Effect::AddNormalAttackDamageByPercent))})};
    // The starting value is a shared constant, not one drawn for the pet as with evasion.
    out[4] = {N(pet.NormalAttackHitPercent()) + "%",
              {{"_defaultText", N(normalHit) + "%"},
               {"_bonusValueText", Plus(B(Effect::AddNormalAttackHitPercent))}},
              Format("{0} + {1}", {N(normalHit), N(B(Effect::AddNormalAttackHitPercent))})};
    // The rates multiply one after another and are not summed: ability 10 and bonus 20 read "x
    // 1.10" and "x 1.20", not one "x 1.30".
    out[5] = {N(pet.HardAttackDamage()),
              {{"_atkText", N(atk)},
               {"_baseRateText", Times(baseRate)},
               {"_abilityRateText", Times(RateText(A(Effect::AddHardAttackDamageByPercent)))},
               {"_bonusRateText", Times(RateText(B(Effect::AddHardAttackDamageByPercent)))}},
              Format("{0} x {1} x {2} x {3}",
                     {N(atk), baseRate, RateText(A(Effect::AddHardAttackDamageByPercent)),
                      RateText(B(Effect::AddHardAttackDamageByPercent))})};
    out[6] = {N(pet.HardAttackHitPercent()) + "%",
              {{"_defaultText", N(hardHit) + "%"},
               {"_abilityValueText", Plus(A(Effect::AddHardAttackHitPercent))},
               {"_bonusValueText", Plus(B(Effect::AddHardAttackHitPercent))}},
              Format("{0} + {1} + {2}", {N(hardHit), N(A(Effect::AddHardAttackHitPercent)),
                                         N(B(Effect::AddHardAttackHitPercent))})};
    out[7] = {N(pet.RareMobAppearancePercent()) + "%",
              {{"_defaultText", N(rareMob) + "%"},
               {"_abilityValueText", Plus(A(Effect::AddRareMobAppearancePercent))}},
              Format("{0} + {1}", {N(rareMob), N(A(Effect::AddRareMobAppearancePercent))})};
    const std::int32_t coinByAbility = A(Effect::AddChallengeCoinAcquisitionAmountByPercent);
    const std::int32_t coinByBonus = B(Effect::AddChallengeCoinAcquisitionAmountByPercent);
    // The total is rounded to a whole number, halves away from zero, so it can differ from the
    // written product: two rates of 1.05 multiply out to 110.25, which the total cannot show.
    out[8] = {
        N(pet.ChallengeCoinAcquisitionPercent().ToInt64(Decimal::Rounding::HalfAwayFromZero)) + "%",
        {{"_defaultText", N(100)},
         {"_abilityRateText", Times(RateText(coinByAbility))},
         {"_bonusRateText", Times(RateText(coinByBonus))}},
        Format("{0} x {1} x {2}", {N(100), RateText(coinByAbility), RateText(coinByBonus)})};
    // This slot takes its total and its base from the run's point data, not from the pet.
    out[9] = {N(points.CalcChallengeRushPointPerOnce()),
              {{"_defaultText", N(points.ChallengeRushBasePoint())},
               {"_abilityValueText", Plus(A(Effect::AddChallengeRushBasePoint))},
               {"_bonusValueText", Plus(B(Effect::AddChallengeRushBasePoint))}},
              Format("{0} + {1} + {2}",
                     {N(points.ChallengeRushBasePoint()), N(A(Effect::AddChallengeRushBasePoint)),
                      N(B(Effect::AddChallengeRushBasePoint))})};
    return out;
}

// ---- one widget

engine::Text* StatusDetailUi::PartText(const std::string& name) const {
    for (const auto& [partName, text] : _partTexts) {
        if (partName == name)
            return text;
    }
    return nullptr;
}

// Needs _totalText and _formulaText to be set, as BuildWidget does; only _root may be null.
void StatusDetailUi::Init(const StatusDetailTexts& texts) {
    if (_root)
        _root->SetActive(true);
    _totalText->SetText(texts.total);
    _formulaText->SetText(texts.formula);
    for (const auto& [name, text] : texts.parts) {
        // A label for which no part arrives keeps its earlier text.
        if (engine::Text* label = PartText(name))
            label->SetText(text);
    }
}

// ---- the popup

namespace {

// The style is read, changed and set back whole, so the other settings made by ScreenParts::Label
// stay. Text may shrink to size 11 to fit its fixed box, which matters for long formulas.
engine::Text* FittedLabel(engine::Object& parent, const std::string& name, engine::Vec2 size,
                          engine::Vec2 offset, float fontSize, engine::Color color,
                          engine::TextAlign align) {
    engine::Text* text = ScreenParts::Label(parent, name, size, offset, fontSize, color, align);
    engine::TextStyle style = text->Style();
    style.autoSize = true;
    style.minFontSize = 11;
    text->SetStyle(style);
    return text;
}

// The part texts each widget has, in the order they are shown.
std::vector<std::string> PartNames(std::size_t widget) {
    switch (static_cast<StatusValue>(widget)) {
        case StatusValue::MaxHp:
            return {"_defaultText", "_abilityValueText", "_bonusValueText",
                    "_recoveryNodeValueText"};
        case StatusValue::Atk:
            return {"_defaultText", "_abilityValueText", "_bonusRateText"};
        case StatusValue::NormalAttackDamage:
            return {"_atkText", "_bonusRateText"};
        case StatusValue::NormalAttackHitPercent:
            return {"_defaultText", "_bonusValueText"};
        case StatusValue::HardAttackDamage:
            return {"_atkText", "_baseRateText", "_abilityRateText", "_bonusRateText"};
        case StatusValue::RareMobFrequencyPercent:
            return {"_defaultText", "_abilityValueText"};
        case StatusValue::ChallengeCoinAmountPercent:
            return {"_defaultText", "_abilityRateText", "_bonusRateText"};
        // These three share the plain set of default, ability and bonus returned below the switch.
        case StatusValue::EvasionPercent:
        case StatusValue::HardAttackHitPercent:
        case StatusValue::RushBasePoint:
            break;
    }
    return {"_defaultText", "_abilityValueText", "_bonusValueText"};
}

// Indexed like StatusValue. The size is fixed, so an entry left out would still compile and leave
// a null name at the end.
const char* const WidgetNames[StatusValueCount] = {
    "MaxHpDetailUi",
    "AtkDetailUi",
    "EvasionPercentDetailUi",
    "NormalAttackDamageDetailUi",
    "NormalAttackHitPercentDetailUi",
    "HardAttackDamageDetailUi",
    "HardAttackHitPercentDetailUi",
    "RareMobFrequencyPercentDetailUi",
    "ChallengeCoinAmountPercentDetailUi",
    "RushBasePointDetailUi",
};

StatusDetailUi BuildWidget(engine::Object& panel, std::size_t index) {
    StatusDetailUi ui;
    // Row centres, counted from the panel's centre: index 0 lies at 460 - 64 - 8 - 40 = 348 and
    // index 9 at -372. Each row is 4 less high than its slot, which leaves a gap between
    // neighbours.
    const float y =
        PanelSize.y / 2 - 64 - 8 - RowHeight / 2 - RowHeight * static_cast<float>(index);
    engine::Object* row =
        UiFactory::Centered(panel, WidgetNames[index], {PanelSize.x - 30, RowHeight - 4}, {0, y});
    ui._root = row;
    ScreenParts::Skinned(*row, "panel_cell", engine::Color::FromBytes(250, 240, 222));
    // The skin's frame is thick: everything keeps clear of it.
    engine::Text* label =
        FittedLabel(*row, "Label", {250, 26}, {-98, 20}, 18, kInk, engine::TextAlign::MiddleLeft);
    LocalizedText::Attach(label->GetObject(), StatusLabelKeys[index]);
    ui._totalText = FittedLabel(*row, "_totalText", {150, 32}, {142, 18}, 26, kInk,
                                engine::TextAlign::MiddleRight);
    const std::vector<std::string> names = PartNames(index);
    for (std::size_t k = 0; k < names.size(); ++k) {
        // Columns stand 108 apart, so the four parts of max HP fall at -160, -52, 56 and 164, with
        // the caption left of x and the value right of it.
        const float x = -160 + 108 * static_cast<float>(k);
        engine::Text* caption = FittedLabel(*row, names[k] + "Caption", {58, 20}, {x - 30, -2}, 13,
                                            kFormula, engine::TextAlign::MiddleRight);
        LocalizedText::Attach(caption->GetObject(), CaptionKey(names[k]));
        // The name stored here is the key by which StatusDetailUi::Init finds the label later.
        ui._partTexts.emplace_back(names[k], FittedLabel(*row, names[k], {56, 22}, {x + 31, -2}, 17,
                                                         kInk, engine::TextAlign::MiddleLeft));
    }
    engine::Text* formulaCaption = FittedLabel(*row, "FormulaCaption", {58, 18}, {-180, -22}, 13,
                                               kFormula, engine::TextAlign::MiddleRight);
    LocalizedText::Attach(formulaCaption->GetObject(), "cb_inv_formula");
    ui._formulaText = FittedLabel(*row, "_formulaText", {370, 18}, {36, -22}, 14, kFormula,
                                  engine::TextAlign::MiddleLeft);
    // The labels have no values yet; StatusDetailUi::Init turns the row on when it writes them.
    row->SetActive(false);
    return ui;
}

}  // namespace

// The rows are built as children of the frame's panel, and DetailUis keeps only plain pointers to
// them, so those pointers are good only as long as the panel's objects live.
StatusDetailPopup* StatusDetailPopup::Create(engine::Object& parent) {
    const PopupFrame frame = PopupFrame::Build(parent, "StatusDetailPopup", PanelSize, true);
    auto* popup = frame.root->AddComponent<StatusDetailPopup>();
    frame.root->AddComponent<BackKeyActionRegister>();
    popup->AdoptFrame(frame);
    LocalizedText::Attach(frame.title->GetObject(), "cb_inv_detail_title");
    engine::Object& panel = *frame.panel;
    popup->_closeButton = ScreenParts::IconButton(panel, "CloseButton", {52, 52},
                                                  {PanelSize.x / 2 - 34, PanelSize.y / 2 - 32},
                                                  "button_close_normal");
    popup->_closeButton->ChangeSe(VnButton::SeType::Cancel);
    for (std::size_t i = 0; i < StatusValueCount; ++i)
        popup->DetailUis[i] = BuildWidget(panel, i);
    return popup;
}

// Needs a run in progress, because ComposeStatusDetails throws without one. All ten records are
// composed before the first row is written, so a failure there leaves no row half updated.
void StatusDetailPopup::Show() {
    PopupBase::Init(PopupBaseData(PopupType::CloseOnly, {}, {}, {}, std::nullopt, std::nullopt,
                                  std::nullopt, true, true, {}));
    const auto texts = ComposeStatusDetails();
    for (std::size_t i = 0; i < StatusValueCount; ++i)
        DetailUis[i].Init(texts[i]);
}

}  // namespace quorbit::ChallengeBattleInventoryScene
