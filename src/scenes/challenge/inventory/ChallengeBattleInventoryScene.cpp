/*
 * Lays out the inventory popup and fills its status tab and its two scrolling lists. A tab click
 * goes to the model, which reports a real change back, and the view then switches the three pages
 * and hands the shared scroll bar to the visible list. The lists do not hold rows themselves but
 * fetch them from the model through callbacks set by the presenter. Build must come first, because
 * Init and the subscriptions use the pointers and cell templates it stores in the view.
 */
#include "scenes/challenge/inventory/ChallengeBattleInventoryScene.h"

#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizeUtil.h"
#include "engine/core/Object.h"
#include "engine/list/ScrollRect.h"
#include "engine/ui/Canvas.h"
#include "scenes/common/ScreenParts.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/UiSkin.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/PopupFrame.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::ChallengeBattleInventoryScene {

namespace {

// Most positions below are derived from these sizes, measured from the panel's centre: its edges
// lie at x 260 and y 430 on either side.
constexpr engine::Vec2 PanelSize{520, 860};
constexpr engine::Vec2 ListSize{490, 620};
constexpr engine::Vec2 AbilityCellSize{470, 120};
constexpr engine::Vec2 BonusCellSize{470, 96};
constexpr engine::Color kInk = UiPalette::BodyText;
constexpr engine::Color kCell = engine::Color::FromBytes(250, 240, 222);
constexpr engine::Color kIconStandIn = engine::Color::FromBytes(143, 176, 204);

// A label that shrinks its font down to 12 to stay inside its box, for texts whose length depends
// on the language or the value. The style is read, changed and set back as a whole.
engine::Text* FittedLabel(engine::Object& parent, const std::string& name, engine::Vec2 size,
                          engine::Vec2 offset, float fontSize, engine::Color color,
                          engine::TextAlign align = engine::TextAlign::MiddleCenter,
                          bool wrap = false) {
    engine::Text* text = ScreenParts::Label(parent, name, size, offset, fontSize, color, align);
    engine::TextStyle style = text->Style();
    style.autoSize = true;
    style.minFontSize = 12;
    style.wrap = wrap;
    text->SetStyle(style);
    return text;
}

void SetIcon(engine::Image& image, std::shared_ptr<const engine::Sprite> sprite) {
    if (!sprite)
        return;
    image.SetSprite(std::move(sprite));
    image.SetColor(engine::Color::White());
}

}  // namespace

// ---- the status tab

void StatusUi::Init(std::function<void()> onClickDetailButton) {
    DetailButton->SetOnPointerClickCallback(std::move(onClickDetailButton));
    // Values are matched to rows by position alone, so the order of these details must be that of
    // StatusLabelKeys, from which BuildStatus labels the rows. They are composed once here and not
    // refreshed on a tab change.
    const auto details = ComposeStatusDetails();
    for (std::size_t i = 0; i < StatusValueCount; ++i)
        _valueTexts[i]->SetText(details[i].total);
}

// ---- the cells

void AbilityListCell::Init(const AbilityListCellData& cellData) {
    const ChallengeAbilitySettingData& setting = cellData.Setting();
    // Names the object after its setting, which tells the cells apart in the object tree.
    GetObject().SetName("Ability_" + std::to_string(setting.id));
    // The sheet is asked for only when the holder exists and has it loaded; otherwise the cell
    // shows without its picture.
    if (SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
        holder && holder->HasSheet(SpriteAtlasHolder::Sheet::ChallengeAbilityIcon))
        SetIcon(*_iconImage, holder->GetChallengeAbilityIconSprite(setting.id));
    _nameText->SetText(LocalizeUtil::GetChallengeAbilityName(setting.id));
    _effectText->SetText(
        LocalizeUtil::GetChallengeAbilityEffectText(setting.id, cellData.Level, false));
    const std::int32_t maxLevel = SettingDataUtil::GetMaxLevel(setting);
    // The range is set before the value so that the level is placed within this ability's own
    // scale: level 3 of 10 fills three tenths of the bar. The value is set without notifying, as
    // this is display and not input.
    _progressSlider->SetRange(0, static_cast<float>(maxLevel));
    _progressSlider->SetValueWithoutNotify(static_cast<float>(cellData.Level));
    _currentLevelText->SetText(std::to_string(cellData.Level));
    _maxLevelText->SetText(std::to_string(maxLevel));
}

void BonusListCell::Init(const BonusListCellData& cellData) {
    const ChallengeBonusSettingData& setting = cellData.Setting();
    GetObject().SetName("Bonus_" + std::to_string(setting.id));
    // The icon belongs to the effect type and not to the bonus, so it takes this extra lookup; no
    // row means no icon.
    const auto* effect =
        MasterData::Instance().ChallengeContinuousEffectType().ByID(setting.effect_type);
    if (SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
        effect && holder && holder->HasSheet(SpriteAtlasHolder::Sheet::ChallengeEffectIcon)) {
        if (auto sprite = holder->GetChallengeEffectIconSprite(effect->icon_type)) {
            SetIcon(*_iconImage, std::move(sprite));
            _iconImage->SetNativeSize();
        }
    }
    _effectText->SetText(
        LocalizeUtil::GetChallengeBonusEffectText(setting.id, cellData.Level, false));
}

// ---- the view

void ChallengeBattleInventoryView::Init() {
    // The lists and the status page are prepared before the base class wires up closing.
    _abilityListUi.Init();
    _bonusListUi.Init();
    _statusUi.Init([this] { OpenStatusDetailPopup(); });
    // The close button, the underlay and the back key close with the hide animation.
    PopupView::Init();
}

// Creates a new popup in front of the scene at each call and returns it to the caller.
StatusDetailPopup* ChallengeBattleInventoryView::OpenStatusDetailPopup() {
    auto* popup =
        FrontCanvas::AddObjectToForefrontInScene<StatusDetailPopup>(&StatusDetailPopup::Create);
    popup->Show();
    return popup;
}

// Brings the whole popup in line with one tab. It depends on nothing but its argument, so it
// serves the first display as well as later changes.
void ChallengeBattleInventoryView::OnChangeTab(TabType tabType) {
    StatusTab->SetFocus(tabType == TabType::Status);
    AbilityListTab->SetFocus(tabType == TabType::AbilityList);
    BonusListTab->SetFocus(tabType == TabType::BonusList);
    // The status page does not scroll, so the bar is hidden there. Both lists then get a null bar
    // below, and on the other tabs one of them does, so the bar is not driven by two lists at
    // once.
    _scrollbarRoot->SetActive(tabType != TabType::Status);
    _abilityListUi._root->SetActive(tabType == TabType::AbilityList);
    _bonusListUi._root->SetActive(tabType == TabType::BonusList);
    _statusUi._root->SetActive(tabType == TabType::Status);
    // The one scroll bar follows the list that shows.
    _abilityListUi._scroller->GetScrollRect().SetVerticalScrollbar(
        tabType == TabType::AbilityList ? _scrollbar : nullptr);
    _bonusListUi._scroller->GetScrollRect().SetVerticalScrollbar(
        tabType == TabType::BonusList ? _scrollbar : nullptr);
}

// ---- presenter

void ChallengeBattleInventoryPresenter::SubscribeModel() {
    ChallengeBattleInventoryView& view = GetView();
    // The view changes only on the model's report; a click on the tab already shown stops in the
    // model and causes no redraw.
    GetModel().OnChangeTab = [&view](TabType tabType) { view.OnChangeTab(tabType); };
}

void ChallengeBattleInventoryPresenter::SubscribeView() {
    ChallengeBattleInventoryModel& model = GetModel();
    ChallengeBattleInventoryView& view = GetView();
    // The popup's close path ends in the model, which unloads the scene.
    view.SetOnClosePopup([&model] { model.UnloadScene(); });
    view.StatusTab->Button()->SetOnPointerClickCallback(
        [&model] { model.ChangeTab(TabType::Status); });
    view.AbilityListTab->Button()->SetOnPointerClickCallback(
        [&model] { model.ChangeTab(TabType::AbilityList); });
    view.BonusListTab->Button()->SetOnPointerClickCallback(
        [&model] { model.ChangeTab(TabType::BonusList); });
    // The written return type matters: without it the lambda would deduce a value and copy the
    // whole vector. The reference points into the model, so it is good for as long as the model
    // lives.
    view._abilityListUi.GetCellDataList = [&model]() -> const std::vector<AbilityListCellData>& {
        return model.AbilityListCellDataList();
    };
    view._bonusListUi.GetCellDataList = [&model]() -> const std::vector<BonusListCellData>& {
        return model.BonusListCellDataList();
    };
}

void ChallengeBattleInventoryPresenter::Init() {
    ChallengeBattleInventoryModel& model = GetModel();
    ChallengeBattleInventoryView& view = GetView();
    // The model reports changes only, so the starting tab has to be shown by hand.
    view.OnChangeTab(model.CurrentTabType());
    // The flag tells each list whether it has at least one row. By now the row callbacks above
    // must be set and the model's lists filled.
    view._abilityListUi.OnReloadCell(!model.AbilityListCellDataList().empty());
    view._bonusListUi.OnReloadCell(!model.BonusListCellDataList().empty());
}

// ---- layout

namespace {

// Builds one tab button: a skinned base that takes the clicks, a shrinking localized caption and
// the selectable part that receives the on and off images. At 156 wide and x -162, 0 and 162,
// neighbouring tabs are 6 apart.
SelectableTab* BuildTab(engine::Object& parent, const std::string& name, float x,
                        const std::string& textKey) {
    engine::Object* o = UiFactory::Centered(parent, name, {156, 56}, {x, PanelSize.y / 2 - 100});
    engine::Image* base = ScreenParts::Skinned(*o, "tab_off", UiPalette::TitleBand);
    // The base image is the button's hit area, so it has to receive pointer hits.
    base->SetRaycastTarget(true);
    auto* button = o->AddComponent<VnButton>();
    button->SetTargetGraphic(base);
    button->ChangeSe(VnButton::SeType::Common);
    engine::Object* text = UiFactory::Stretched(*o, "Text", 8, 6, 8, 6);
    engine::Text* label = UiFactory::AddLabel(*text, "", 22, engine::Color::White(),
                                              engine::TextAlign::MiddleCenter, false);
    engine::TextStyle style = label->Style();
    style.autoSize = true;
    style.minFontSize = 14;
    label->SetStyle(style);
    LocalizedText::Attach(*text, textKey);
    return o->AddComponent<SelectableTab>(*button, *base, UiSkin::Get("tab_on"),
                                          UiSkin::Get("tab_off"));
}

// Top edge of the lists, 430 - 136 = 294. The tabs are centred at y 330 and 56 high, so they end
// at 302, 8 above it.
constexpr float kContentTop = PanelSize.y / 2 - 136;

// Builds the status page with one row per value, storing the value labels under the same index
// that StatusUi::Init writes to.
void BuildStatus(engine::Object& panel, StatusUi& ui) {
    ui._root =
        UiFactory::Centered(panel, "StatusUi", {ListSize.x, PanelSize.y - 150}, {0, -75 + 4});
    engine::Object& root = *ui._root;
    // Half the page's height, (860 - 150) / 2 = 355, since the rows are placed from the page's
    // centre.
    const float top = (PanelSize.y - 150) / 2;
    constexpr float rowHeight = 56;
    for (std::size_t i = 0; i < StatusValueCount; ++i) {
        // Centre of row i: 355 - 6 - 28 = 321 for the first, then 56 lower for each next one. The
        // plate is 50 high, which leaves a gap of 6.
        const float y = top - 6 - rowHeight / 2 - rowHeight * static_cast<float>(i);
        engine::Object* row = UiFactory::Centered(root, std::string("Status_") + std::to_string(i),
                                                  {ListSize.x - 10, rowHeight - 6}, {0, y});
        ScreenParts::Skinned(*row, "panel_cell", kCell);
        engine::Text* label = FittedLabel(*row, "Label", {300, 32}, {-72, 0}, 20, kInk,
                                          engine::TextAlign::MiddleLeft);
        LocalizedText::Attach(label->GetObject(), StatusLabelKeys[i]);
        ui._valueTexts[i] = FittedLabel(*row, "_valueText", {140, 36}, {155, 0}, 26, kInk,
                                        engine::TextAlign::MiddleRight);
    }
    // Placed from the bottom edge: y is -355 + 36 = -319, so the button, 62 high, ends 5 above the
    // page's edge.
    ui.DetailButton = ScreenParts::Button(root, "DetailButton", {240, 62}, {0, -top + 36}, "blue",
                                          "cb_inv_detail", 22);
}

// Makes one empty ability cell for the scroller's template; its contents come later from
// AbilityListCell::Init.
AbilityListCell* BuildAbilityCell(engine::Object& parent) {
    engine::Object* o = engine::Object::Create("AbilityListCell", &parent);
    o->Transform().SetSizeDelta(AbilityCellSize);
    auto* cell = o->AddComponent<AbilityListCell>();
    // The plate is 8 lower than the cell, which gives the visible gap between rows, since
    // BuildList sets the scroller's spacing to 0.
    engine::Object* plate =
        UiFactory::Centered(*o, "Plate", {AbilityCellSize.x, AbilityCellSize.y - 8});
    ScreenParts::Skinned(*plate, "panel_cell", kCell);
    engine::Object* icon = UiFactory::Centered(*plate, "_iconImage", {72, 72}, {-186, 4});
    cell->_iconImage = UiFactory::AddRect(*icon, kIconStandIn);
    cell->_iconImage->SetPreserveAspect(true);
    cell->_nameText = FittedLabel(*plate, "_nameText", {330, 30}, {20, 34}, 22, kInk,
                                  engine::TextAlign::MiddleLeft);
    cell->_effectText = FittedLabel(*plate, "_effectText", {340, 40}, {25, 2}, 16, kInk,
                                    engine::TextAlign::MiddleLeft, true);
    engine::Object* bar = UiFactory::Centered(*plate, "_progressSlider", {230, 16}, {-25, -34});
    ScreenParts::Skinned(*bar, "bar_back", UiPalette::TitleBand);
    cell->_progressSlider = bar->AddComponent<engine::Slider>();
    // The slider is a progress bar here and must not react to dragging; whole numbers match the
    // levels it shows.
    cell->_progressSlider->SetInteractable(false);
    cell->_progressSlider->SetWholeNumbers(true);
    // The fill lies in an area inset by 2 on each side, so the bar's back stays visible as a rim.
    engine::Object* fillArea = UiFactory::Stretched(*bar, "FillArea", 2, 2, 2, 2);
    engine::Object* fill = UiFactory::Stretched(*fillArea, "Fill");
    ScreenParts::Skinned(*fill, "bar_mission", engine::Color::FromBytes(72, 160, 230));
    cell->_progressSlider->SetFillRect(fill);
    cell->_currentLevelText = FittedLabel(*plate, "_currentLevelText", {44, 26}, {125, -34}, 20,
                                          kInk, engine::TextAlign::MiddleRight);
    FittedLabel(*plate, "Slash", {20, 26}, {158, -34}, 20, kInk)->SetText("/");
    cell->_maxLevelText = FittedLabel(*plate, "_maxLevelText", {44, 26}, {190, -34}, 20, kInk,
                                      engine::TextAlign::MiddleLeft);
    // Returned switched off, so an unfilled cell does not show before it is put to use.
    o->SetActive(false);
    return cell;
}

// The bonus counterpart of BuildAbilityCell, with the effect text as its one label, wrapped over a
// taller box.
BonusListCell* BuildBonusCell(engine::Object& parent) {
    engine::Object* o = engine::Object::Create("BonusListCell", &parent);
    o->Transform().SetSizeDelta(BonusCellSize);
    auto* cell = o->AddComponent<BonusListCell>();
    engine::Object* plate =
        UiFactory::Centered(*o, "Plate", {BonusCellSize.x, BonusCellSize.y - 8});
    ScreenParts::Skinned(*plate, "panel_cell", kCell);
    engine::Object* icon = UiFactory::Centered(*plate, "_iconImage", {64, 64}, {-186, 0});
    cell->_iconImage = UiFactory::AddRect(*icon, kIconStandIn);
    cell->_effectText = FittedLabel(*plate, "_effectText", {350, 70}, {30, 0}, 19, kInk,
                                    engine::TextAlign::MiddleLeft, true);
    o->SetActive(false);
    return cell;
}

// Shared by both lists; the type given must have _root, _scroller and _noEntryRoot. The cell
// template is left to Build, because cell type and size differ between them.
template <class ListUiT>
void BuildList(engine::Object& panel, const std::string& name, const std::string& emptyKey,
               ListUiT& ui) {
    // The centre lies half a list height below kContentTop, 294 - 310 = -16. The shift of -6 to
    // the left makes room for the scroll bar.
    ui._root = UiFactory::Centered(panel, name, ListSize, {-6, kContentTop - ListSize.y / 2});
    ScreenParts::Skinned(*ui._root, "panel_dark", UiPalette::TitleBand);
    ui._scroller =
        engine::Scroller::Create(*ui._root, "_scroller", engine::ScrollDirection::Vertical);
    ui._scroller->GetObject().Transform().StretchToParent(10, 10, 10, 10);
    ui._scroller->SetSpacing(0);
    // The message for an empty list is a sibling of the scroller, not a row in it, so it can be
    // shown or hidden separately.
    ui._noEntryRoot = UiFactory::Centered(*ui._root, "_noEntryRoot", {420, 120}, {0, 0});
    engine::Text* empty =
        FittedLabel(*ui._noEntryRoot, "Text", {420, 120}, {0, 0}, 24, engine::Color::White(),
                    engine::TextAlign::MiddleCenter, true);
    LocalizedText::Attach(empty->GetObject(), emptyKey);
}

}  // namespace

void Build(engine::Scene& scene) {
    // The logic components share this root; the visible parts go under the canvas created below.
    engine::Object* root = engine::Object::CreateRoot("ChallengeBattleInventoryScene", scene);
    root->AddComponent<ChallengeBattleInventoryModel>();
    auto* view = root->AddComponent<ChallengeBattleInventoryView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ChallengeBattleInventoryPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", PanelSize, true);
    // The underlay and the close button are handed to the base class, which wires them in
    // PopupView::Init, so both must be set before that runs.
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    LocalizedText::Attach(frame.title->GetObject(), "cb_inventory");
    engine::Object& panel = *frame.panel;
    VnButton* close = ScreenParts::IconButton(panel, "CloseButton", {52, 52},
                                              {PanelSize.x / 2 - 34, PanelSize.y / 2 - 32},
                                              "button_close_normal");
    // The one button here whose sound is changed to the cancel type.
    close->ChangeSe(VnButton::SeType::Cancel);
    view->SetCloseButton(close);

    view->StatusTab = BuildTab(panel, "StatusTab", -162, "cb_inv_tab_status");
    view->AbilityListTab = BuildTab(panel, "AbilityListTab", 0, "cb_inv_tab_ability");
    view->BonusListTab = BuildTab(panel, "BonusListTab", 162, "cb_inv_tab_bonus");

    BuildStatus(panel, view->_statusUi);
    BuildList(panel, "AbilityListUi", "cb_inv_no_ability", view->_abilityListUi);
    // The scroller gets the cell's size along with the function that builds it. The size must be
    // the one BuildAbilityCell applies, so both use AbilityCellSize.
    view->_abilityListUi._cellTemplate = engine::ScrollerCellTemplate(
        "AbilityListCell", AbilityCellSize,
        [](engine::Object& parent) -> engine::ScrollerCell* { return BuildAbilityCell(parent); });
    BuildList(panel, "BonusListUi", "cb_inv_no_bonus", view->_bonusListUi);
    view->_bonusListUi._cellTemplate = engine::ScrollerCellTemplate(
        "BonusListCell", BonusCellSize,
        [](engine::Object& parent) -> engine::ScrollerCell* { return BuildBonusCell(parent); });

    // The scroll bar beside the lists.
    view->_scrollbarRoot = UiFactory::Centered(panel, "ScrollbarRoot", {10, ListSize.y},
                                               {ListSize.x / 2 + 3, kContentTop - ListSize.y / 2});
    // The bar is centred at x 248 and starts at 243, while the list ends at -6 + 245 = 239, so 4
    // remain between them.
    UiFactory::AddRect(*view->_scrollbarRoot, engine::Color(0.2f, 0.24f, 0.36f, 0.35f), true);
    view->_scrollbar = view->_scrollbarRoot->AddComponent<engine::Scrollbar>();
    engine::Object* handle = engine::Object::Create("Handle", view->_scrollbarRoot);
    UiFactory::AddRect(*handle, UiPalette::TitleBand, true);
    // The handle has to exist as a child before it is given to the bar. The bar itself is attached
    // to a list later, in OnChangeTab.
    view->_scrollbar->SetHandle(handle);
}

}  // namespace quorbit::ChallengeBattleInventoryScene
