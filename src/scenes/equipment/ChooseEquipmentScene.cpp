/*
 * Shows the owned piece and the dropped one side by side and passes the player's taps to the
 * model. Build makes the objects and fills in the view's pointers, SubscribeView ties buttons,
 * back key and element taps to the model, and the presenter's Init pushes the model's data through
 * OnSetEquipmentData into both panels. The panels share one layout and one base class; they differ
 * in that the current one prints plain totals and the new one adds the difference from the owned
 * piece. The model must hold its data before Init runs.
 */
#include "scenes/equipment/ChooseEquipmentScene.h"

#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentData.h"
#include "player/equipment/UserShieldData.h"
#include "player/equipment/UserWeaponData.h"
#include "scenes/equipment/common/EquipmentUiParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/util/ImageUtil.h"

namespace quorbit::ChooseEquipment {

using Common::EquipmentUiParts;

namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Both panels start from the owned record, so an id the player does not own throws here instead of
// giving a half-filled panel. The reference points to the record held by the user's equipment
// data; nothing is copied.
const UserEquipmentBaseData& Owned(std::int32_t equipmentId) {
    const UserEquipmentBaseData* base =
        UserData::Instance().EquipmentData().GetEquipmentBase(equipmentId);
    if (!base)
        throw engine::InvalidOperationException("Equipment " + std::to_string(equipmentId) +
                                                " is not owned");
    return *base;
}

// Magenta marks a dodge exactly equal to the master data's shield_agi_max; every other value is
// white.
engine::Color DodgeColor(std::int64_t dodge) {
    return dodge == MasterData::Instance().General().shield_agi_max ? engine::Color(1, 0, 1, 1)
                                                                    : engine::Color(1, 1, 1, 1);
}

}  // namespace

// Fills what all kinds of equipment share and hides the four stat rows. It has to run before the
// rows are chosen, because the callers only turn rows on.
void EquipmentInfoUiBase::SetCommon(std::int32_t equipmentId, std::int64_t baseLevel) {
    LocalizeUtil::SetEquipmentNameWithLevelWithColor(*_equipmentNameText, equipmentId, baseLevel);
    _elementTitleText->SetText(
        Text(EquipmentUtil::CalcPosition(equipmentId) == EquipmentPosition::Weapon
                 ? "co_weapon_element"
                 : "co_protector_element"));
    _equipmentIconSpriteProvider->SetSprite(*_icon, equipmentId);
    // Follows the sprite change so that the fit is made for this icon and not for the one shown
    // before.
    ImageUtil::FitToSpecifiedRect(*_icon, *_iconFitRect, true);
    _atkRoot->SetActive(false);
    _defRoot->SetActive(false);
    _hitRoot->SetActive(false);
    _dodgeRoot->SetActive(false);
}

// Both element displays are given the record, whatever its kind, and the same callback serves for
// both of the arguments that Init takes.
void EquipmentInfoUiBase::InitElements(const UserEquipmentBaseData& record) {
    _weaponElementUi->Init(record, ShowElementDetail, ShowElementDetail);
    _protectorElementUi->Init(record, ShowElementDetail, ShowElementDetail);
}

// The record's class decides the rows: a weapon shows attack and hit, a shield dodge and defence,
// and other protectors defence alone.
void CurrentEquipmentInfoUi::SetEquipmentInfo(std::int32_t equipmentId) {
    const UserEquipmentBaseData& record = Owned(equipmentId);
    SetCommon(equipmentId, record.BaseLevel());
    if (const auto* weapon = dynamic_cast<const UserWeaponData*>(&record)) {
        _atkRoot->SetActive(true);
        _atkText->SetText(std::to_string(weapon->TotalAtk()));
        _hitRoot->SetActive(true);
        _hitText->SetText(std::to_string(weapon->TotalAgi()));
    }
    if (const auto* shield = dynamic_cast<const UserShieldData*>(&record)) {
        _dodgeRoot->SetActive(true);
        _dodgeText->SetText(std::to_string(shield->TotalAgi()));
        _dodgeText->SetColor(DodgeColor(shield->TotalAgi()));
    }
    // Asks for "not a weapon" rather than "a shield", so that protectors without a dodge value
    // still get their defence row.
    if (!dynamic_cast<const UserWeaponData*>(&record)) {
        _defRoot->SetActive(true);
        _defText->SetText(std::to_string(record.TotalDef()));
    }
    InitElements(record);
}

// Appends the change in rich text. With a base of "120", a diff of 15 gives
// "120(<#0F0>+15</color>)", -3 gives "120(<#F00>-3</color>)" and 0 leaves "120". The plus sign is
// added by hand, while the minus comes with the number.
std::string NewEquipmentInfoUi::GetDiffTextWithFormat(const std::string& baseText,
                                                      std::int64_t diff) {
    if (diff == 0)
        return baseText;
    if (diff >= 1)
        return baseText + "(<#0F0>+" + std::to_string(diff) + "</color>)";
    return baseText + "(<#F00>" + std::to_string(diff) + "</color>)";
}

// The name and level are those of the owned piece, but the figures and elements come from a
// temporary record made from the drop. Each row prints the candidate's total and, in brackets,
// candidate minus owned: 112 against an owned 100 shows 112 with a green +12.
void NewEquipmentInfoUi::SetEquipmentInfo(std::int32_t equipmentId,
                                          const NewEquipmentData& newEquipment) {
    const UserEquipmentBaseData& owned = Owned(equipmentId);
    SetCommon(equipmentId, owned.BaseLevel());
    const auto candidate = EquipmentUtil::CreateUserBaseDataForDiff(newEquipment);
    if (const auto* weapon = dynamic_cast<const UserWeaponData*>(candidate.get())) {
        _atkRoot->SetActive(true);
        // The owned totals are read through the base class, so only the candidate needs a cast to
        // find its kind.
        _atkText->SetText(GetDiffTextWithFormat(std::to_string(weapon->TotalAtk()),
                                                weapon->TotalAtk() - owned.TotalAtk()));
        _hitRoot->SetActive(true);
        _hitText->SetText(GetDiffTextWithFormat(std::to_string(weapon->TotalAgi()),
                                                weapon->TotalAgi() - owned.TotalAgi()));
    }
    if (const auto* shield = dynamic_cast<const UserShieldData*>(candidate.get())) {
        _dodgeRoot->SetActive(true);
        _dodgeText->SetText(GetDiffTextWithFormat(EquipmentUtil::GetDodgeText(*shield),
                                                  shield->TotalAgi() - owned.TotalAgi()));
    }
    if (!dynamic_cast<const UserWeaponData*>(candidate.get())) {
        _defRoot->SetActive(true);
        _defText->SetText(GetDiffTextWithFormat(std::to_string(candidate->TotalDef()),
                                                candidate->TotalDef() - owned.TotalDef()));
    }
    InitElements(*candidate);
}

// Both panels get the same id because the drop duplicates an owned piece; only the new panel also
// receives the drop's own data.
void ChooseEquipmentView::OnSetEquipmentData(const NewEquipmentData& data, std::int32_t stageId) {
    CurrentInfoUi->SetEquipmentInfo(data.EquipmentId());
    NewInfoUi->SetEquipmentInfo(data.EquipmentId(), data);
    _descText->SetText(LocalizeUtil::ReplaceEquipmentNameWithColorTag(
        Text("ce_desc"), "colored_name", data.EquipmentId()));
    // Reads the same stage column that the model pays out on a keep, so the price shown and the
    // coins added agree.
    _duplicatedEquipmentPriceText->SetText(LocalizedString::Instance().ReplaceWithKey(
        "ce_duplicated_equipment_price", "coin",
        static_cast<std::int64_t>(
            MasterData::Instance().Stage().Get(stageId).coin_price_for_duplicated_equipment)));
}

// The callbacks hold the model by reference and so rely on it outliving the view's buttons; Build
// puts model and view on the same root object.
void ChooseEquipmentPresenter::SubscribeView() {
    ChooseEquipmentModel& model = GetModel();
    ChooseEquipmentView& view = GetView();
    // Backing out counts as a keep: it sells the new piece and leaves the scene, with no question
    // asked.
    view.SetOnPushBackKey([&model] { model.SellDuplicatedEquipment(); });
    view.KeepEquipmentButton->SetOnPointerClickCallback(
        [&model] { model.SellDuplicatedEquipment(); });
    view.ChangeEquipmentButton->SetOnPointerClickCallback(
        [&model] { model.OpenConfirmUpdateEquipment(); });
    const Common::ElementCallback detail = [&model](std::optional<ElementType> e, bool attached) {
        model.ShowElementDetail(e, attached);
    };
    // The panels hand this on to their element displays in InitElements, so it is set on both
    // before Init fills them.
    view.CurrentInfoUi->ShowElementDetail = detail;
    view.NewInfoUi->ShowElementDetail = detail;
}

void ChooseEquipmentPresenter::Init() {
    GetView().OnSetEquipmentData(GetModel().GetNewEquipmentData(), GetModel().StageId());
}

namespace {

// Builds one panel for either info class. It relies on the members both get from
// EquipmentInfoUiBase and sets every pointer that SetCommon and SetEquipmentInfo later use without
// a check.
template <class InfoUi>
InfoUi* BuildInfo(engine::Object& parent, const std::string& name, const std::string& heading,
                  engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, name, {250, 520}, offset);
    engine::Object* back = UiFactory::Stretched(*o, "Back");
    EquipmentUiParts::SkinnedImage(*back, "panel_base", true, UiPalette::Panel);
    auto* ui = o->AddComponent<InfoUi>();
    EquipmentUiParts::Label(*o, "Heading", {220, 34}, {0, 234}, 24, UiPalette::TitleBand, heading);
    ui->_equipmentNameText = EquipmentUiParts::Label(*o, "_equipmentNameText", {230, 36}, {0, 196},
                                                     22, UiPalette::BodyText);
    engine::Object* iconBase = UiFactory::Centered(*o, "IconBase", {120, 120}, {0, 110});
    EquipmentUiParts::SkinnedImage(*iconBase, "icon_base", true, UiPalette::Panel);
    // The icon sits inside a separate 100 by 100 rectangle, so SetCommon can resize it for each
    // sprite while the area it must fit stays fixed.
    engine::Object* fit = UiFactory::Centered(*iconBase, "_iconFitRect", {100, 100});
    ui->_iconFitRect = &fit->Transform();
    engine::Object* icon = UiFactory::Centered(*fit, "_icon", {100, 100});
    ui->_icon = icon->AddComponent<engine::Image>();
    ui->_icon->SetRaycastTarget(false);
    ui->_equipmentIconSpriteProvider = o->AddComponent<EquipmentIconSpriteProvider>();
    // Makes one stat row and writes its two pointers back through the addresses given: the row, to
    // be shown or hidden as a whole, and the value text. The title is fixed from here on.
    auto stat = [&](const std::string& rootName, const std::string& label, float y,
                    engine::Object** root, engine::Text** text) {
        engine::Object* row = UiFactory::Centered(*o, rootName, {226, 38}, {0, y});
        EquipmentUiParts::SkinnedImage(*row, "panel_dark", true, UiPalette::TitleBand);
        EquipmentUiParts::Label(*row, "Title", {70, 34}, {-70, 0}, 20, engine::Color::White(),
                                label);
        *text =
            EquipmentUiParts::Label(*row, "Value", {150, 34}, {36, 0}, 20, engine::Color::White());
        *root = row;
    };
    // Attack and defence share one place and hit and dodge the other, which works because a weapon
    // uses the first of each pair and a protector the second. Each row is 38 high, so the lower
    // one ends at -41, just above the caption's top edge at -44.
    stat("_atkRoot", Text("eh_atk"), 20, &ui->_atkRoot, &ui->_atkText);
    stat("_defRoot", Text("eh_def"), 20, &ui->_defRoot, &ui->_defText);
    stat("_hitRoot", Text("eh_hit"), -22, &ui->_hitRoot, &ui->_hitText);
    stat("_dodgeRoot", Text("eh_dodge"), -22, &ui->_dodgeRoot, &ui->_dodgeText);
    // The caption sits between the stat rows and the element buttons, clear of both.
    ui->_elementTitleText = EquipmentUiParts::Label(*o, "_elementTitleText", {230, 32}, {0, -60},
                                                    20, UiPalette::BodyText);
    // Six weapon buttons in two rows of three fit the narrow panel.
    engine::Object* weaponArea = UiFactory::Centered(*o, "WeaponElementUi", {230, 172}, {0, -164});
    ui->_weaponElementUi = weaponArea->AddComponent<Common::WeaponElementUi>();
    // Addresses of the six members in display order, so the loop can both place and store the
    // buttons. Reordering this list moves an element to another place and changes its object name,
    // as fire is Element1 and dark Element6.
    Common::ElementButtonUi** slots[] = {
        &ui->_weaponElementUi->_fireUi,  &ui->_weaponElementUi->_waterUi,
        &ui->_weaponElementUi->_windUi,  &ui->_weaponElementUi->_holyUi,
        &ui->_weaponElementUi->_earthUi, &ui->_weaponElementUi->_darkUi};
    // The column is i % 3 and the row changes at 3: i = 0 lands at (-70, 44), i = 4 at (0, -44)
    // and i = 5 at (70, -44).
    for (int i = 0; i < 6; ++i) {
        *slots[i] = EquipmentUiParts::ElementButton(
            *weaponArea, "Element" + std::to_string(i + 1),
            {-70.0f + 70.0f * static_cast<float>(i % 3), i < 3 ? 44.0f : -44.0f});
    }
    // Lies over the same part of the panel as the weapon buttons; both are built here, as the kind
    // of equipment is not known until the panel is filled.
    ui->_protectorElementUi = EquipmentUiParts::ProtectorElement(*o, {0, -152});
    return ui;
}

}  // namespace

// Lays out the whole scene with empty value texts, which the presenter fills later. Model, view
// and presenter share one root object and the canvas is a second one, so the view has to be told
// of it through SetUiCanvas.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("ChooseEquipmentScene", scene);
    root->AddComponent<ChooseEquipmentModel>();
    auto* view = root->AddComponent<ChooseEquipmentView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ChooseEquipmentPresenter>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());

    engine::Object* background = UiFactory::Stretched(*canvas, "Background");
    EquipmentUiParts::SkinnedImage(*background, "panel_dark", true, UiPalette::TitleBand);
    engine::Object* descBack = UiFactory::Centered(*canvas, "Desc", {500, 130}, {0, 380});
    EquipmentUiParts::SkinnedImage(*descBack, "message_window", true, UiPalette::TitleBand);
    engine::Object* desc = UiFactory::Stretched(*descBack, "_descText", 24, 12, 24, 12);
    view->_descText = UiFactory::AddLabel(*desc, "", 22, engine::Color::White());

    // Each panel is 250 wide and centred 130 from the middle, which leaves a gap of 10 between
    // them. The buttons below use the same -130 and 130, so keep stands under the current piece
    // and change under the new one.
    view->CurrentInfoUi = BuildInfo<CurrentEquipmentInfoUi>(*canvas, "CurrentEquipmentInfoUi",
                                                            Text("ce_current"), {-130, 40});
    view->NewInfoUi =
        BuildInfo<NewEquipmentInfoUi>(*canvas, "NewEquipmentInfoUi", Text("ce_new"), {130, 40});

    view->_duplicatedEquipmentPriceText =
        EquipmentUiParts::Label(*canvas, "_duplicatedEquipmentPriceText", {250, 34}, {-130, -258},
                                22, engine::Color::White());
    view->KeepEquipmentButton = EquipmentUiParts::Button(*canvas, "KeepEquipmentButton", {230, 76},
                                                         {-130, -310}, "yellow", Text("ce_keep"));
    view->ChangeEquipmentButton = EquipmentUiParts::Button(
        *canvas, "ChangeEquipmentButton", {230, 76}, {130, -310}, "green", Text("ce_change"));
}

}  // namespace quorbit::ChooseEquipment
