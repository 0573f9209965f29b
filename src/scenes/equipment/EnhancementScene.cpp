/*
 * Puts together the enhancement popup and keeps its figures in step with the player's data. Build
 * creates the objects and fills the view's pointers, the presenter ties button clicks to model
 * calls and model events to reloads, and its Init passes the target id to the view. The view keeps
 * no copy of the piece: a reload looks it up again by id, so a withdrawal or an enhancement shows
 * once the matching event fires. The target id has to be set on the model before the presenter's
 * Init reads it.
 */
#include "scenes/equipment/EnhancementScene.h"

#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentData.h"
#include "player/equipment/UserShieldData.h"
#include "player/equipment/UserWeaponData.h"
#include "scenes/equipment/common/EquipmentUiParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/util/ImageUtil.h"

namespace quorbit::EnhancementScene {

using Common::EquipmentUiParts;

namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

}  // namespace

void EnhancementView::Init() {
    PopupView::Init();
}

// Sets what depends on the id alone (name, icon, element title) and leaves the changing figures to
// ReloadEquipmentInfo. The model's events later call only that second part.
void EnhancementView::OnInitEquipmentId(std::int32_t equipmentId) {
    LocalizeUtil::SetEquipmentNameWithColor(*_equipmentNameText, equipmentId);
    _equipmentIconSpriteProvider->SetSprite(*_icon, equipmentId);
    // Comes after the sprite is set and fits the icon to the 128 by 128 rectangle that Build
    // places inside the icon base.
    ImageUtil::FitToSpecifiedRect(*_icon, *_iconFitRect, true);
    // The position is worked out from the id, without looking at the owned piece. Anything but a
    // weapon takes the protector title, so shield, armor and helm share it.
    _elementTitleText->SetText(
        Text(EquipmentUtil::CalcPosition(equipmentId) == EquipmentPosition::Weapon
                 ? "co_weapon_element"
                 : "co_protector_element"));
    ReloadEquipmentInfo(equipmentId);
}

// Hides the four stat rows, then shows those that suit the piece's type: attack and hit for a
// weapon, dodge and defence for a shield, defence alone for other protectors. Hiding first means
// no row is left over from an earlier call.
void EnhancementView::ReloadEquipmentInfo(std::int32_t equipmentId) {
    _atkRoot->SetActive(false);
    _defRoot->SetActive(false);
    _hitRoot->SetActive(false);
    _dodgeRoot->SetActive(false);
    const UserEquipmentBaseData* base =
        UserData::Instance().EquipmentData().GetEquipmentBase(equipmentId);
    // With no piece under this id the four rows stay hidden, while the level text and the element
    // parts keep what they last showed.
    if (!base)
        return;
    // Both element parts receive the piece whatever its type. The callbacks passed along are the
    // ones SubscribeView puts on the view.
    _weaponElementUi->Init(*base, OnClickEnhanceElementLevelButton,
                           OnLongPressEnhanceElementLevelButton);
    _protectorElementUi->Init(*base, OnClickEnhanceElementLevelButton,
                              OnLongPressEnhanceElementLevelButton);
    if (const auto* weapon = dynamic_cast<const UserWeaponData*>(base)) {
        _atkRoot->SetActive(true);
        _atkText->SetText(std::to_string(weapon->TotalAtk()));
        _hitRoot->SetActive(true);
        _hitText->SetText(EquipmentUtil::GetSeparatedHitText(*weapon));
    }
    if (const auto* shield = dynamic_cast<const UserShieldData*>(base)) {
        _dodgeRoot->SetActive(true);
        _dodgeText->SetText(std::to_string(shield->TotalAgi()));
        // The dodge value turns magenta at the master data's shield limit. With a limit of 500, a
        // total of 500 is magenta and 499 is white. White is set explicitly because the label
        // outlives a reload, and a withdrawal can bring a capped value down again.
        const bool capped = shield->TotalAgi() == MasterData::Instance().General().shield_agi_max;
        _dodgeText->SetColor(capped ? engine::Color(1, 0, 1, 1) : engine::Color(1, 1, 1, 1));
    }
    // Tested as "not a weapon" and not as an else of the shield branch, so that a shield gets its
    // defence row as well as its dodge row.
    if (!dynamic_cast<const UserWeaponData*>(base)) {
        _defRoot->SetActive(true);
        _defText->SetText(std::to_string(base->TotalDef()));
    }
    _baseLevelText->SetText("+" + std::to_string(base->BaseLevel()));
}

// Shows the refusal only. Nothing about the piece has changed at this point, so no reload follows.
void EnhancementView::OnFailEnhanceElementLevel() {
    _messageUiSpawner->ShowMessage(Text("eh_element_fail"));
}

// The lambdas refer to the model and view objects themselves, not to the local names, so they stay
// valid after this method returns for as long as both objects live. The target id is read when an
// event fires, not when it is subscribed.
void EnhancementPresenter::SubscribeModel() {
    EnhancementModel& model = GetModel();
    EnhancementView& view = GetView();
    model.OnWithdrawEquipment = [&] { view.ReloadEquipmentInfo(model.TargetEquipmentId()); };
    model.OnReloadEquipmentFromAnotherScene = [&] {
        view.ReloadEquipmentInfo(model.TargetEquipmentId());
    };
    model.OnFailEnhanceElementLevel = [&view] { view.OnFailEnhanceElementLevel(); };
}

// Uses the button pointers without null checks. Build adds the presenter before it creates the
// buttons, so this has to run after Build has finished.
void EnhancementPresenter::SubscribeView() {
    EnhancementModel& model = GetModel();
    EnhancementView& view = GetView();
    view.OpenBaseLevelTipsButton->SetOnPointerClickCallback(
        [&model] { model.OpenBaseLevelTips(); });
    view.OpenElementTipsButton->SetOnPointerClickCallback([&model] { model.OpenElementTips(); });
    view.WithdrawButton->SetOnPointerClickCallback([&model] { model.OpenConfirmWithdraw(); });
    view.EnhanceBaseLevelButton->SetOnPointerClickCallback([&model] { model.EnhanceBaseLevel(); });
    // The element buttons belong to the two element parts, so the view carries the callbacks and
    // ReloadEquipmentInfo passes them on.
    view.OnClickEnhanceElementLevelButton = [&model](std::optional<ElementType> e, bool attached) {
        model.EnhanceElementLevel(e, attached);
    };
    view.OnLongPressEnhanceElementLevelButton = [&model](std::optional<ElementType> e,
                                                         bool attached) {
        model.ShowElementDetail(e, attached);
    };
    view.SetOnClosePopup([&model] { model.UnloadScene(); });
}

// Makes two roots: one for the model, view and presenter, one for the canvas with the visible
// objects. Offsets are measured from the parent's centre with y upward, so the close button at
// {224, 334} sits in the top right corner of the 500 by 720 popup.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("EnhancementScene", scene);
    root->AddComponent<EnhancementModel>();
    auto* view = root->AddComponent<EnhancementView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<EnhancementPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    engine::Object* underlay = UiFactory::Stretched(*canvasObject, "_closeUnderlayButton");
    engine::Image* underlayImage =
        EquipmentUiParts::SkinnedImage(*underlay, "popup_underlay", true, UiPalette::Underlay);
    underlayImage->SetRaycastTarget(true);
    auto* closeUnderlayButton = underlay->AddComponent<VnButton>();
    closeUnderlayButton->SetTargetGraphic(underlayImage);
    closeUnderlayButton->ChangeSe(VnButton::SeType::Cancel);
    view->SetCloseUnderlayButton(closeUnderlayButton);

    engine::Object* popup = UiFactory::Centered(*canvasObject, "_popupRoot", {500, 720});
    view->SetPopupRoot(popup->AddComponent<engine::CanvasGroup>());
    engine::Object* frame = UiFactory::Stretched(*popup, "Frame");
    // The frame takes pointer input too, so that a tap on an empty part of the popup stops here
    // and does not reach the close underlay behind it.
    EquipmentUiParts::SkinnedImage(*frame, "popup_frame", true, UiPalette::Panel)
        ->SetRaycastTarget(true);
    view->SetCloseButton(
        EquipmentUiParts::Button(*popup, "_closeButton", {56, 56}, {224, 334}, "close", ""));

    view->_equipmentNameText = EquipmentUiParts::Label(*popup, "_equipmentNameText", {380, 44},
                                                       {0, 324}, 28, engine::Color::White());
    engine::Object* iconBase = UiFactory::Centered(*popup, "IconBase", {150, 150}, {-140, 190});
    EquipmentUiParts::SkinnedImage(*iconBase, "icon_base", true, UiPalette::Panel);
    engine::Object* fit = UiFactory::Centered(*iconBase, "_iconFitRect", {128, 128});
    view->_iconFitRect = &fit->Transform();
    engine::Object* icon = UiFactory::Centered(*fit, "_icon", {128, 128});
    view->_icon = icon->AddComponent<engine::Image>();
    view->_icon->SetRaycastTarget(false);
    view->_equipmentIconSpriteProvider = popup->AddComponent<EquipmentIconSpriteProvider>();

    // Creates one stat row and hands back its root, which ReloadEquipmentInfo switches on and off,
    // and its value label. A row is 240 wide at x 90 and so spans -30 to 210, clear of the icon
    // base, which ends at -65.
    auto statRow = [&](const std::string& name, const std::string& label, float y,
                       engine::Object** rootOut, engine::Text** textOut) {
        engine::Object* row = UiFactory::Centered(*popup, name, {240, 40}, {90, y});
        EquipmentUiParts::SkinnedImage(*row, "panel_dark", true, UiPalette::TitleBand);
        engine::Text* title = EquipmentUiParts::Label(*row, "Title", {100, 36}, {-64, 0}, 22,
                                                      engine::Color::White(), label);
        (void)title;
        *textOut =
            EquipmentUiParts::Label(*row, "Value", {130, 36}, {52, 0}, 24, engine::Color::White());
        *rootOut = row;
    };
    const LocalizedString& text = LocalizedString::Instance();
    statRow("_atkRoot", text.Get("eh_atk"), 250, &view->_atkRoot, &view->_atkText);
    statRow("_defRoot", text.Get("eh_def"), 204, &view->_defRoot, &view->_defText);
    // Hit and dodge share the height 158: hit is shown for a weapon and dodge for a shield, so the
    // two do not appear together.
    statRow("_hitRoot", text.Get("eh_hit"), 158, &view->_hitRoot, &view->_hitText);
    statRow("_dodgeRoot", text.Get("eh_dodge"), 158, &view->_dodgeRoot, &view->_dodgeText);

    engine::Object* levelRow = UiFactory::Centered(*popup, "BaseLevel", {440, 90}, {0, 50});
    EquipmentUiParts::SkinnedImage(*levelRow, "panel_cell", true, UiPalette::Panel);
    EquipmentUiParts::Label(*levelRow, "Title", {140, 36}, {-140, 0}, 22, UiPalette::BodyText,
                            text.Get("eh_base_level"));
    view->_baseLevelText = EquipmentUiParts::Label(*levelRow, "_baseLevelText", {90, 40}, {-30, 0},
                                                   30, UiPalette::BodyText);
    view->EnhanceBaseLevelButton = EquipmentUiParts::Button(
        *levelRow, "EnhanceBaseLevelButton", {130, 60}, {110, 0}, "green", text.Get("ec_enhance"));
    view->OpenBaseLevelTipsButton = EquipmentUiParts::Button(*levelRow, "OpenBaseLevelTipsButton",
                                                             {44, 44}, {196, 26}, "blue", "?");

    view->_elementTitleText = EquipmentUiParts::Label(*popup, "_elementTitleText", {300, 36},
                                                      {-40, -36}, 24, UiPalette::BodyText);
    view->OpenElementTipsButton = EquipmentUiParts::Button(*popup, "OpenElementTipsButton",
                                                           {44, 44}, {150, -36}, "blue", "?");
    // Both element parts lie at the same place, because one piece is either a weapon or a
    // protector.
    view->_weaponElementUi = EquipmentUiParts::WeaponElements(*popup, {0, -120});
    view->_protectorElementUi = EquipmentUiParts::ProtectorElement(*popup, {0, -120});

    view->WithdrawButton = EquipmentUiParts::Button(*popup, "WithdrawButton", {240, 68}, {0, -270},
                                                    "red", text.Get("eh_withdraw"));

    // Messages appear between the element part and the withdraw button: the spawner spans y -230
    // to -170, and the button's top edge is at -236.
    engine::Object* spawner =
        UiFactory::Centered(*popup, "_messageUiSpawner", {440, 60}, {0, -200});
    view->_messageUiSpawner = spawner->AddComponent<MessageUiSpawner>();
}

}  // namespace quorbit::EnhancementScene
