/*
 * Builds the storage popup in code and connects its model and view. Build makes the objects and
 * stores the widgets in the view's fields, which the view's Init and the presenter then use, so it
 * must run first. A tap on a tab goes to StorageModel::ChangeTab, whose callback returns to
 * StorageView::OnChangeTab to switch list and footer. Item taps pass through the view or the chip
 * list to the model's ShowItemDetail. The microchip and equipment lists get their rows from the
 * model by reference.
 */
#include "scenes/shops/storage/StorageScene.h"

#include <string>

#include "core/Constant.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/list/Scroller.h"
#include "engine/ui/Canvas.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/UiSkin.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::StorageScene {

// ---- the view

void StorageView::Init() {
    PopupView::Init();
    // Goes through the method instead of copying OnDesireShowItemDetailCallback, so the callback
    // may be assigned after Init.
    _consumableItemListUi->Init([this](std::int32_t id) { OnDesireShowItemDetail(id); });
    _equipmentListUi->Init();
    _microchipListUi->Init();
    _itemFooterUi->Init();
    _equipmentFooterUi->Init();
}

void StorageView::OnDesireShowItemDetail(std::int32_t itemId) {
    if (OnDesireShowItemDetailCallback)
        OnDesireShowItemDetailCallback(itemId);
}

// Sets the tabs, lists and footers all from the one argument, so the former tab need not be known
// and exactly one list is left active. The consumables and microchip tabs share the item footer;
// the equipment tab has its own.
void StorageView::OnChangeTab(TabType tab) {
    ConsumableItemListTab->SetFocus(tab == TabType::ConsumableItemList);
    MicrochipListTab->SetFocus(tab == TabType::MicrochipList);
    EquipmentListTab->SetFocus(tab == TabType::EquipmentList);
    _consumableItemListUi->GetObject().SetActive(tab == TabType::ConsumableItemList);
    _microchipListUi->GetObject().SetActive(tab == TabType::MicrochipList);
    _equipmentListUi->GetObject().SetActive(tab == TabType::EquipmentList);
    _itemFooterUi->GetObject().SetActive(tab != TabType::EquipmentList);
    _equipmentFooterUi->GetObject().SetActive(tab == TabType::EquipmentList);
    // The lists fill themselves the first time they are shown.
    if (tab == TabType::MicrochipList && !_microchipListFilled) {
        // With the flag set, coming back to the tab does not reload the list. The list was
        // activated above, before this first fill.
        _microchipListFilled = true;
        _microchipListUi->_listScroller->Reload(0);
    }
    if (tab == TabType::EquipmentList && !_equipmentListFilled) {
        _equipmentListFilled = true;
        _equipmentListUi->_equipmentListScroller->Scroller().Reload(0);
    }
}

// ---- the presenter

void StoragePresenter::SubscribeModel() {
    StorageModel& model = GetModel();
    StorageView& view = GetView();
    model.OnChangeTab = [&view](TabType tab) { view.OnChangeTab(tab); };
}

void StoragePresenter::SubscribeView() {
    StorageModel& model = GetModel();
    StorageView& view = GetView();
    view.SetOnClosePopup([&model] { model.UnloadScene(); });
    view.OnDesireShowItemDetailCallback = [&model](std::int32_t id) { model.ShowItemDetail(id); };
    view._microchipListUi->OnShowDetail = [&model](std::int32_t id) { model.ShowItemDetail(id); };
    // The declared return type matters: without it the lambda would return a copy of the whole
    // list at each call.
    view._microchipListUi->GetCellDataList = [&model]() -> const auto& {
        return model.MicrochipListCellDataList();
    };
    view._equipmentListUi->GetEquipmentCellDataList = [&model]() -> const auto& {
        return model.EquipmentListCellDataList();
    };
    const std::pair<SelectableTab*, TabType> tabs[] = {
        {view.ConsumableItemListTab, TabType::ConsumableItemList},
        {view.MicrochipListTab, TabType::MicrochipList},
        {view.EquipmentListTab, TabType::EquipmentList}};
    // Each lambda copies its tab type, as the table is gone when SubscribeView returns. ChangeTab
    // ignores a tap on the tab already shown.
    for (const auto& [tab, type] : tabs)
        tab->Button()->SetOnPointerClickCallback([&model, type] { model.ChangeTab(type); });
}

void StoragePresenter::Init() {
    // The model reports changes only, and its starting tab is not a change, so the first state is
    // pushed to the view by hand. Without this the view would not be switched to a tab until the
    // player picked another one.
    GetView().OnChangeTab(GetModel().CurrentTabType());
}

// ---- the layout

namespace {

// These sizes depend on each other: a chip cell is 464 wide inside the 480 wide area, and two
// stage cells of 232 side by side take the same 464. A wider cell has to be checked against the
// area and the margins of the scrollers.
constexpr engine::Vec2 PanelSize{510, 800};
constexpr engine::Vec2 AreaSize{480, 560};
constexpr engine::Vec2 ChipCellSize{464, 112};
constexpr engine::Vec2 StageCellSize{232, 132};
const engine::Color Ink = UiPalette::BodyText;

engine::Text* Label(engine::Object& parent, const std::string& name, engine::Vec2 size,
                    engine::Vec2 offset, float fontSize, engine::Color color,
                    engine::TextAlign align = engine::TextAlign::MiddleCenter) {
    return ScreenParts::Label(parent, name, size, offset, fontSize, color, align);
}

// For fixed captions: the text is not set here but bound to a key. Values that change use Label
// instead.
engine::Text* KeyLabel(engine::Object& parent, const std::string& name, engine::Vec2 size,
                       engine::Vec2 offset, float fontSize, engine::Color color,
                       const std::string& key,
                       engine::TextAlign align = engine::TextAlign::MiddleCenter) {
    engine::Text* text = Label(parent, name, size, offset, fontSize, color, align);
    LocalizedText::Attach(text->GetObject(), key);
    return text;
}

engine::Image* Plate(engine::Object& parent, const std::string& name, engine::Vec2 size,
                     engine::Vec2 offset, const std::string& sprite) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    return ScreenParts::Skinned(*o, sprite, UiPalette::Panel);
}

engine::Image* Icon(engine::Object& parent, const std::string& name, engine::Vec2 size,
                    engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    auto* image = o->AddComponent<engine::Image>();
    // Icons lie on top of button plates, so they are kept out of the hit test and the tap reaches
    // the plate.
    image->SetRaycastTarget(false);
    image->SetPreserveAspect(true);
    return image;
}

// A plate that is a button: the whole plate takes the tap and the long press.
VnButton* PlateButton(engine::Object& o, const std::string& sprite) {
    engine::Image* plate = ScreenParts::Skinned(o, sprite, UiPalette::Panel);
    plate->SetRaycastTarget(true);
    auto* button = o.AddComponent<VnButton>();
    button->SetTargetGraphic(plate);
    button->SetAnimationType(VnButton::AnimationType::Shrink);
    // The whole object is animated, so the icon and texts placed under it shrink with the plate.
    button->SetAnimationTarget(&o.Transform());
    return button;
}

SelectableTab* Tab(engine::Object& parent, const std::string& name, engine::Vec2 offset,
                   const std::string& key) {
    engine::Object* o = UiFactory::Centered(parent, name, {150, 56}, offset);
    auto* base = o->AddComponent<engine::Image>();
    base->SetColor(UiPalette::Panel);
    base->SetRaycastTarget(true);
    UiSkin::Dress(*base, "tab_off");
    auto* button = o->AddComponent<VnButton>();
    button->SetTargetGraphic(base);
    KeyLabel(*o, "Text", {140, 44}, {0, 0}, 22, Ink, key);
    // Added last because it takes the button and the base image, with one sprite for each focus
    // state. The tab starts in its tab_off dress, and StorageView::OnChangeTab sets the focus.
    return o->AddComponent<SelectableTab>(*button, *base, UiSkin::Get("tab_on"),
                                          UiSkin::Get("tab_off"));
}

HealItemUi* HealSlot(engine::Object& parent, int index) {
    // Slots are 74 wide and stand 80 apart: index 0 is at x -200 and index 5 at 200, so a row of
    // six is centred. The object name counts from 1, unlike the index.
    engine::Object* o = UiFactory::Centered(parent, "HealItem_" + std::to_string(index + 1),
                                            {74, 100}, {-200.0f + 80.0f * index, 210});
    auto* ui = o->AddComponent<HealItemUi>();
    ui->_button = PlateButton(*o, "icon_base");
    ui->_itemIconSpriteProvider = o->AddComponent<ItemIconSpriteProvider>();
    ui->_icon = Icon(*o, "_icon", {60, 60}, {0, 12});
    engine::Object* plate = UiFactory::Centered(*o, "CountPlate", {70, 26}, {0, -34});
    UiFactory::AddRect(*plate, engine::Color(0, 0, 0, 0.45f));
    ui->_countText = Label(*plate, "_countText", {70, 26}, {0, 0}, 18, engine::Color::White());
    return ui;
}

NonHealItemUi* NonHealRow(engine::Object& parent, int index) {
    // Fills two columns from left to right: index 5 gives column 1 and row 2, which is x 118 and y
    // 162 - 108 = 54.
    const int column = index % 2;
    const int row = index / 2;
    engine::Object* o = UiFactory::Centered(
        parent, "Item_" + std::to_string(index), {232, 50},
        {-118.0f + 236.0f * static_cast<float>(column), 162.0f - 54.0f * static_cast<float>(row)});
    auto* ui = o->AddComponent<NonHealItemUi>();
    ui->_button = PlateButton(*o, "panel_cell");
    ui->_itemIconSpriteProvider = o->AddComponent<ItemIconSpriteProvider>();
    ui->_icon = Icon(*o, "_icon", {40, 40}, {-90, 0});
    ui->_nameText =
        Label(*o, "_nameText", {120, 40}, {-4, 0}, 17, Ink, engine::TextAlign::MiddleLeft);
    // Style is taken as a copy, so the change has no effect until SetStyle hands it back. Auto
    // sizing is there for long names, with 11 as the smallest font size.
    engine::TextStyle style = ui->_nameText->Style();
    style.autoSize = true;
    style.minFontSize = 11;
    ui->_nameText->SetStyle(style);
    ui->_countText =
        Label(*o, "_countText", {60, 40}, {80, 0}, 18, Ink, engine::TextAlign::MiddleRight);
    // Rows start hidden; one that is not activated later leaves its place blank.
    o->SetActive(false);
    return ui;
}

ConsumableItemListUi* BuildConsumables(engine::Object& area) {
    engine::Object* o = UiFactory::Stretched(area, "_consumableItemListUi");
    auto* ui = o->AddComponent<ConsumableItemListUi>();
    for (int i = 0; i < Constant::Storage::HealItemSlotCount; ++i)
        ui->_healItemUiList.push_back(HealSlot(*o, i));
    // A height of 380 holds seven rows: row 0 is centred at 162 and row 6 at -162, and half a row
    // more ends at 187 of the 190 on each side. That is 14 items, so index 14 would lie outside.
    ui->_nonHealItemListRoot =
        UiFactory::Centered(*o, "_nonHealItemListRoot", {472, 380}, {0, -30});
    // The function itself is stored, not a row, so rows can be made later as they are needed.
    ui->_nonHealItemCellTemplate = NonHealRow;
    auto counter = [&](const std::string& name, float x, bool coin) {
        engine::Object* plate = UiFactory::Centered(*o, name, {220, 44}, {x, -250});
        ScreenParts::Skinned(*plate, "panel_dark", UiPalette::TitleBand);
        engine::Image* icon = Icon(*plate, "Icon", {34, 34}, {-88, 0});
        auto* icons = plate->AddComponent<ItemIconSpriteProvider>();
        if (coin)
            icons->SetCoinIcon(*icon);
        else
            icons->SetGemIcon(*icon);
        // Set again after the provider has run, so the icon is 34 by 34 whatever size it was left
        // with.
        icon->GetObject().Transform().SetSizeDelta({34, 34});
        return Label(*plate, "CountText", {160, 36}, {14, 0}, 22, engine::Color::White(),
                     engine::TextAlign::MiddleRight);
    };
    ui->_coinCountText = counter("_coinCountText", -116, true);
    ui->_gemCountText = counter("_gemCountText", 116, false);
    return ui;
}

MicrochipListCell* BuildChipCell(engine::Object& parent) {
    engine::Object* o = engine::Object::Create("MicrochipListCell", &parent);
    o->Transform().SetSizeDelta(ChipCellSize);
    auto* cell = o->AddComponent<MicrochipListCell>();
    // The body is 8 lower than the cell's 112, which leaves a gap between neighbouring rows. It is
    // the button as a whole, so the tap area is the plate and not a small control on it.
    engine::Object* body = UiFactory::Centered(*o, "_showDetailButton", {ChipCellSize.x, 104});
    cell->_showDetailButton = PlateButton(*body, "panel_cell");
    cell->_itemIconSpriteProvider = o->AddComponent<ItemIconSpriteProvider>();
    Plate(*body, "IconBase", {80, 80}, {-182, 0}, "icon_base");
    cell->_itemIcon = Icon(*body, "_itemIcon", {64, 64}, {-182, 0});
    cell->_nameText =
        Label(*body, "_nameText", {330, 30}, {40, 34}, 21, Ink, engine::TextAlign::MiddleLeft);
    cell->_detailText =
        Label(*body, "_detailText", {330, 40}, {40, 2}, 16, Ink, engine::TextAlign::MiddleLeft);
    engine::Object* slider = UiFactory::Centered(*body, "_progressSlider", {220, 18}, {-15, -32});
    ScreenParts::Skinned(*UiFactory::Stretched(*slider, "Track"), "slider_track",
                         UiPalette::TitleBand);
    engine::Object* fill = UiFactory::Stretched(*slider, "Fill");
    ScreenParts::Skinned(*fill, "slider_fill", UiPalette::OkButton);
    cell->_progressSlider = slider->AddComponent<engine::Slider>();
    // A slider used as a progress bar: it shows a value but cannot be dragged.
    cell->_progressSlider->SetInteractable(false);
    cell->_progressSlider->SetFillRect(fill);
    // The three texts sit side by side: the current count ends at x 165, the slash spans 165 to
    // 181 and the limit starts at 182. Right and left alignment keep the digits close to the
    // slash.
    cell->_currentCountText = Label(*body, "_currentCountText", {60, 28}, {135, -32}, 20, Ink,
                                    engine::TextAlign::MiddleRight);
    Label(*body, "Slash", {16, 28}, {173, -32}, 20, Ink)->SetText("/");
    cell->_limitCountText = Label(*body, "_limitCountText", {56, 28}, {210, -32}, 20, Ink,
                                  engine::TextAlign::MiddleLeft);
    return cell;
}

MicrochipListUi* BuildChips(engine::Object& area) {
    engine::Object* o = UiFactory::Stretched(area, "_microchipListUi");
    auto* ui = o->AddComponent<MicrochipListUi>();
    ui->_listScroller =
        engine::Scroller::Create(*o, "_listScroller", engine::ScrollDirection::Vertical);
    ui->_listScroller->GetObject().Transform().StretchToParent(6, 6, 6, 6);
    // The scroller's template only says how to make a cell, and none is made here; the first fill
    // comes from StorageView::OnChangeTab.
    ui->_cellTemplate = engine::ScrollerCellTemplate(
        "MicrochipListCell", ChipCellSize,
        [](engine::Object& parent) -> engine::ScrollerCell* { return BuildChipCell(parent); });
    return ui;
}

// Two full size layers share the slot: _onRoot with the icon and a colour strip, _offRoot with a
// dimmed plate and a question mark. Both are left active here, so the choice between them has to
// be made when the slot is filled.
EquipmentButtonUi* EquipmentButton(engine::Object& parent, const std::string& name, float x) {
    engine::Object* o = UiFactory::Centered(parent, name, {52, 60}, {x, -16});
    auto* ui = o->AddComponent<EquipmentButtonUi>();
    engine::Object* on = UiFactory::Stretched(*o, "_onRoot");
    ScreenParts::Skinned(*on, "icon_base", UiPalette::Panel);
    engine::Object* colour = UiFactory::Centered(*on, "_equipmentColorImage", {44, 6}, {0, -25});
    ui->_equipmentColorImage = UiFactory::AddRect(*colour, engine::Color::White());
    // The icon has a parent rect of its own, so scaling or moving that rect leaves the frame and
    // the colour strip alone.
    engine::Object* fit = UiFactory::Centered(*on, "_iconFitRect", {44, 44}, {0, 3});
    ui->_iconFitRect = &fit->Transform();
    ui->_icon = Icon(*fit, "_icon", {44, 44}, {0, 0});
    ui->_equipmentIconSpriteProvider = o->AddComponent<EquipmentIconSpriteProvider>();
    engine::Object* off = UiFactory::Stretched(*o, "_offRoot");
    ScreenParts::Skinned(*off, "icon_base", UiPalette::Panel)
        ->SetColor(engine::Color(0.55f, 0.52f, 0.62f, 0.7f));
    Label(*off, "Unknown", {44, 44}, {0, 0}, 26, engine::Color(1, 1, 1, 0.8f))->SetText("?");
    ui->_onRoot = on;
    ui->_offRoot = off;
    return ui;
}

MultiCellScrollListSubCell::Template StageCellTemplate() {
    return {StageCellSize, [](engine::Object& parent) -> MultiCellScrollListSubCell* {
                engine::Object* o = engine::Object::Create("EquipmentListCell", &parent);
                o->Transform().SetSizeDelta(StageCellSize);
                auto* cell = o->AddComponent<EquipmentListCell>();
                engine::Object* frame = UiFactory::Stretched(*o, "Frame", 3, 3, 3, 3);
                ScreenParts::Skinned(*frame, "panel_cell", UiPalette::Panel);
                cell->_stageNameText = Label(*o, "_stageNameText", {216, 30}, {0, 42}, 18, Ink);
                engine::TextStyle style = cell->_stageNameText->Style();
                style.autoSize = true;
                style.minFontSize = 11;
                cell->_stageNameText->SetStyle(style);
                // Four slots of 52 stand 56 apart around the centre; the outer edges are at 84 +
                // 26 = 110, within the cell's half width of 116.
                cell->_weaponUi = EquipmentButton(*o, "_weaponUi", -84);
                cell->_shieldUi = EquipmentButton(*o, "_shieldUi", -28);
                cell->_armorUi = EquipmentButton(*o, "_armorUi", 28);
                cell->_helmUi = EquipmentButton(*o, "_helmUi", 84);
                return cell;
            }};
}

EquipmentListUi* BuildEquipment(engine::Object& area) {
    engine::Object* o = UiFactory::Stretched(area, "_equipmentListUi");
    auto* ui = o->AddComponent<EquipmentListUi>();
    engine::Scroller* scroller =
        engine::Scroller::Create(*o, "_equipmentListScroller", engine::ScrollDirection::Vertical);
    scroller->GetObject().Transform().StretchToParent(8, 6, 8, 6);
    // The list is added to the scroller's own object and is given that scroller, which the view
    // later reaches through Scroller() to reload it.
    ui->_equipmentListScroller = scroller->GetObject().AddComponent<MultiCellScrollList>(
        *scroller, StageCellTemplate(), true);
    return ui;
}

}  // namespace

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("StorageScene", scene);
    root->AddComponent<StorageModel>();
    auto* view = root->AddComponent<StorageView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<StoragePresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    // The panel stands clear of the bottom band that a screen's banner advert may cover.
    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", PanelSize, true);
    frame.animationRoot->GetObject().Transform().SetAnchoredPosition({0, 40});
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    LocalizedText::Attach(frame.title->GetObject(), "stg_title");
    engine::Object& panel = *frame.panel;
    // Placed from the panel's centre: 255 - 34 = 221 and 400 - 32 = 368, so the 56 wide button
    // ends 6 from the side edge and 4 from the other.
    view->SetCloseButton(ScreenParts::Button(
        panel, "CloseButton", {56, 56}, {PanelSize.x / 2 - 34, PanelSize.y / 2 - 32}, "close", ""));

    // Tabs are 150 wide and 160 apart, which leaves 10 between them.
    view->ConsumableItemListTab =
        Tab(panel, "ConsumableItemListTab", {-160, 300}, "stg_tab_consumable");
    view->MicrochipListTab = Tab(panel, "MicrochipListTab", {0, 300}, "stg_tab_microchip");
    view->EquipmentListTab = Tab(panel, "EquipmentListTab", {160, 300}, "stg_tab_equipment");

    // Heights are fitted: the area spans -288 to 272, where the tabs begin (300 - 28), and the
    // footer's edge at -298 leaves a gap of 10. Changing one means moving the others.
    engine::Object* area = UiFactory::Centered(panel, "TabArea", AreaSize, {0, -8});
    ScreenParts::Skinned(*area, "panel_base", UiPalette::Panel);
    view->_consumableItemListUi = BuildConsumables(*area);
    view->_microchipListUi = BuildChips(*area);
    view->_equipmentListUi = BuildEquipment(*area);

    // Both footers are made at the same place, so only one may be active at a time;
    // StorageView::OnChangeTab sees to that.
    auto footer = [&](const std::string& name) {
        engine::Object* o = UiFactory::Centered(panel, name, {480, 70}, {0, -333});
        ScreenParts::Skinned(*o, "panel_dark", UiPalette::TitleBand);
        return o;
    };
    const engine::Color white = engine::Color::White();
    const engine::Color accent = Constant::Ui::HighlightColor;
    engine::Object* itemFooter = footer("_itemFooterUi");
    view->_itemFooterUi = itemFooter->AddComponent<ItemFooterUi>();
    KeyLabel(*itemFooter, "LevelTitle", {70, 40}, {-190, 0}, 20, accent, "stg_footer_level",
             engine::TextAlign::MiddleRight);
    view->_itemFooterUi->_levelText = Label(*itemFooter, "_levelText", {80, 40}, {-110, 0}, 24,
                                            white, engine::TextAlign::MiddleLeft);
    KeyLabel(*itemFooter, "ExpTitle", {70, 40}, {-30, 0}, 20, accent, "stg_footer_exp",
             engine::TextAlign::MiddleRight);
    view->_itemFooterUi->_expText = Label(*itemFooter, "_expText", {230, 40}, {130, 0}, 22, white,
                                          engine::TextAlign::MiddleLeft);
    engine::Object* equipmentFooter = footer("_equipmentFooterUi");
    view->_equipmentFooterUi = equipmentFooter->AddComponent<EquipmentFooterUi>();
    // Here a caption stands above its value, 14 up and 14 down from the middle, while the item
    // footer puts them in one row.
    KeyLabel(*equipmentFooter, "PossessedTitle", {130, 30}, {-160, 14}, 16, accent,
             "stg_footer_possessed");
    view->_equipmentFooterUi->_possessedEquipmentPercentText = Label(
        *equipmentFooter, "_possessedEquipmentPercentText", {130, 30}, {-160, -14}, 22, white);
    KeyLabel(*equipmentFooter, "AttackSpeedTitle", {260, 30}, {90, 14}, 16, accent,
             "stg_footer_attack_speed");
    view->_equipmentFooterUi->_attackSpeedBonusPercentText =
        Label(*equipmentFooter, "_attackSpeedBonusPercentText", {200, 30}, {90, -14}, 22, white);
}

}  // namespace quorbit::StorageScene
