/*
 * Lays out the equipment screen, draws it from the player's data and connects it to its model. A
 * tap on a row goes from the cell through a view callback to the model, which changes UserData and
 * calls back, and the view then redraws the affected parts. The view is also the scroller's data
 * source and reads the rows straight from the model's list. The subscriptions must be in place
 * before the presenter's Init, because the first list reaches the view through them. The tutorial
 * guidance starts after the first frame.
 */
#include "scenes/equipment/EquipmentScene.h"

#include <algorithm>

#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "player/equipment/UserEquipmentData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/common/ScreenParts.h"
#include "scenes/equipment/common/EquipmentUiParts.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/tutorial/TutorialLayer.h"

namespace quorbit::EquipmentScene {

using Common::EquipmentUiParts;

namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Asked when a cell is filled, so the equipped mark follows the current data and is not stored in
// the row.
bool IsEquippedAnywhere(std::int32_t equipmentId) {
    for (const auto& [position, id] : UserData::Instance().EquipmentData().CurrentEquipmentIds()) {
        if (id == equipmentId)
            return true;
    }
    return false;
}

}  // namespace

// ---- the view

std::vector<std::pair<EquipmentPosition, EquipmentCategoryButtonUi*>>
EquipmentView::CategoryButtons() const {
    // The one place where the view pairs a position with its button; the loops below go through
    // it. The list is built on the call from the current pointers, so it is of use only after
    // Build has set them.
    return {{EquipmentPosition::Weapon, CategoryWeaponButton},
            {EquipmentPosition::Shield, CategoryShieldButton},
            {EquipmentPosition::Armor, CategoryArmorButton},
            {EquipmentPosition::Helm, CategoryHelmButton}};
}

void EquipmentView::Init() {
    const UserData& user = UserData::Instance();
    // Set directly before UpdatePlayerInfo runs further down, so that its count starts and ends at
    // the same number and the coins do not run up from 0 on opening.
    _shownCoin = user.Coin();
    _currentCoinText->SetText(std::to_string(_shownCoin));
    // Without the sheet or the sprite, the image keeps the plain colour given in Build.
    if (SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
        holder && holder->HasSheet(SpriteAtlasHolder::Sheet::Interior)) {
        if (auto sprite = holder->GetInteriorSprite(user.InteriorData().InteriorId())) {
            _interiorImage->SetSprite(sprite);
            // White removes the placeholder tint, which would otherwise colour the sprite.
            _interiorImage->SetColor(engine::Color::White());
        }
    }
    // The scroller gets its row count, sizes and cells from this view, so this has to precede the
    // first reload.
    _equipmentListScroller->SetDataSource(this);
    UpdatePersonalityText();
    ReloadAvatar();
    // Comes before UpdatePlayerInfo, which already updates the detail page.
    PlayerDetail->Init();
    UpdatePlayerInfo();
    _playerSkeletonUi->Init();
    _playerSkeletonUi->ApplyHomeAnimation();
}

// Swaps the list for the detail page or back. The title names the mode now shown, while the toggle
// button carries the text and icon of the other one. The category buttons are available only with
// the list, in line with the model, which ignores a category change in the detail mode.
void EquipmentView::OnChangeMode(EquipmentViewMode mode) {
    const bool equipment = mode == EquipmentViewMode::Equipment;
    _equipmentUi->SetActive(equipment);
    PlayerDetail->GetObject().SetActive(!equipment);
    // Brings the page's figures up to date as it comes into view.
    if (!equipment)
        PlayerDetail->UpdateView();
    _sceneTitleText->SetText(Text(equipment ? "eq_title_equipment" : "eq_title_player"));
    _nextModeText->SetText(Text(equipment ? "eq_title_player" : "eq_title_equipment"));
    _nextModePlayerDetailIcon->SetActive(equipment);
    _nextModeEquipmentIcon->SetActive(!equipment);
    for (const auto& [position, button] : CategoryButtons())
        button->SetAvailability(equipment);
}

// A position that is absent from the map counts as having no badge.
void EquipmentView::SetCategoryButtonBadge(const std::map<EquipmentPosition, bool>& badges) {
    for (const auto& [position, button] : CategoryButtons()) {
        const auto it = badges.find(position);
        button->SetBadgeVisibility(it != badges.end() && it->second);
    }
}

// Sets the state of all four buttons, so the earlier selection is cleared in the same pass.
void EquipmentView::OnChangeEquipmentCategory(EquipmentPosition position) {
    for (const auto& [buttonPosition, button] : CategoryButtons())
        button->SetIsSelected(buttonPosition == position);
}

void EquipmentView::UpdateEquipmentCategoryButtons() {
    const auto& current = UserData::Instance().EquipmentData().CurrentEquipmentIds();
    for (const auto& [position, button] : CategoryButtons()) {
        // A position with nothing equipped is skipped, and its button keeps its present look.
        if (const std::int32_t* id = current.Find(position))
            button->UpdateEquipment(*id);
    }
}

// For changes that alter the figure's look. The category buttons are refreshed with it, since they
// show the same equipped pieces.
void EquipmentView::ReloadAvatar() {
    UpdateEquipmentCategoryButtons();
    _playerSkeletonUi->Init();
}

void EquipmentView::UpdatePersonalityText() {
    _personalityNameText->SetText(
        LocalizeUtil::GetPersonalityName(UserData::Instance().Personality()));
}

// Used when the rows themselves change. It scrolls to the equipped row, or to the top when
// selectedIndex is -1.
void EquipmentView::OnReloadEquipmentList(std::int32_t totalCount, std::int32_t selectedIndex) {
    const double p = CalcNormalizedScrollPosition(totalCount, selectedIndex, CellViewSize(),
                                                  _equipmentListScroller->ViewLength());
    _equipmentListScroller->Reload(static_cast<float>(p));
}

// The rows stay the same and only the equipped mark moves, so the list is reloaded in place and no
// new scroll position is worked out.
void EquipmentView::OnChangeEquipment() {
    UpdatePlayerInfo();
    _equipmentListScroller->ReloadInPlace();
    ReloadAvatar();
}

void EquipmentView::OnChangePersonality() {
    UpdatePersonalityText();
    _equipmentListScroller->ReloadInPlace();
    ReloadAvatar();
}

// Covers a change to a piece's values. Which pieces are worn stays the same, so the avatar and
// category buttons are left alone.
void EquipmentView::OnChangeEquipmentParameter() {
    UpdatePlayerInfo();
    _equipmentListScroller->ReloadInPlace();
}

void EquipmentView::UpdatePlayerInfo() {
    _statusUi->UpdateView();
    PlayerDetail->UpdateView();
    // The count starts from the number shown, kept as a 64-bit integer rather than read
    // back from the text.
    const std::int64_t coin = UserData::Instance().Coin();
    AnimationUtil::DOCount(*_currentCoinText, _shownCoin, coin, CoinCountDuration);
    // Takes the target at once, not when the count ends. If coins go from 1200 to 900 and another
    // update comes mid-count, that one starts from 900.
    _shownCoin = coin;
}

void EquipmentView::SavePlayerSkeletonAnimRate() {
    _playerSkeletonUi->SavePlayerSkeletonAnimRate();
}

void EquipmentView::BeginTutorialIfNeeded(std::int32_t rowIndex,
                                          std::function<void()> finishUnguided) {
    // Nothing is guided once the tutorial has been finished; finishUnguided is not called in that
    // case either.
    if (UserData::Instance().HasFinishedInitialTutorial())
        return;
    EquipmentScrollListCell* cell = nullptr;
    if (rowIndex >= 0 && rowIndex < _equipmentListScroller->NumberOfCells()) {
        // The lifted button must be on screen: the row comes to the top (or as near as
        // the list allows) first.
        _equipmentListScroller->JumpToDataIndex(rowIndex);
        cell = dynamic_cast<EquipmentScrollListCell*>(
            _equipmentListScroller->GetCellViewAtDataIndex(rowIndex));
    }
    // Reached with a row index of -1, which the model gives when all rows are equipped, with an
    // index beyond the list, or when the scroller has no cell for the row. The tutorial is then
    // ended without guidance, as there is no button to point at.
    if (!cell) {
        if (finishUnguided)
            finishUnguided();
        return;
    }
    // The popup's callback runs later, and the button may have gone by then. The handle gives null
    // in that case, where a plain pointer would dangle.
    engine::Handle<VnButton> select(cell->SelectButton);
    FrontCanvas::OpenTipsPopup(Text("tu_eq_1_1"), PopupType::OkOnly, std::nullopt, std::nullopt,
                               [select] {
                                   VnButton* button = select.Get();
                                   if (!button)
                                       return;
                                   // The binding lasts until the model's
                                   // FinishInitialTutorialIfNeeded releases it after a piece is
                                   // equipped.
                                   VnButton::BindTutorialButton(button);
                                   FrontCanvas::SetTutorialButton(
                                       *button, TutorialLayer::TutorialButtonGuidePosition::Top);
                               });
}

int EquipmentView::GetNumberOfCells(engine::Scroller&) {
    // Until the presenter has set the callback the list counts as empty, so the scroller asks for
    // no cells.
    return GetEquipmentCellDataList ? static_cast<int>(GetEquipmentCellDataList().size()) : 0;
}

float EquipmentView::GetCellViewSize(engine::Scroller&, int) {
    return CellViewSize();
}

// Takes a cell from the scroller and fills it for this row. Cells are reused, so Init has to set
// whatever differs between rows.
engine::ScrollerCell* EquipmentView::GetCellView(engine::Scroller& scroller, int dataIndex, int) {
    auto* cell = dynamic_cast<EquipmentScrollListCell*>(scroller.Dequeue(_cellTemplate));
    // The callback is called without a check here, which relies on GetNumberOfCells reporting 0
    // while it is unset. The result refers to the model's own list, so no rows are copied.
    const auto& rows = GetEquipmentCellDataList();
    // at() throws on an index outside the list, so a scroller out of step with the model shows up
    // at once.
    const EquipmentScrollListCellData& row = rows.at(static_cast<std::size_t>(dataIndex));
    cell->Init(row, IsEquippedAnywhere(row.EquipmentId), OnSelectEquipment, OnClickEnhanceButton);
    return cell;
}

// ---- the presenter

void EquipmentPresenter::SubscribeModel() {
    // The lambdas keep references to the model and the view, which Build puts on the same root
    // object. They do no work of their own beyond passing the call and its arguments on.
    EquipmentModel& model = GetModel();
    EquipmentView& view = GetView();
    model.OnChangePersonality = [&view] { view.OnChangePersonality(); };
    model.OnChangeMode = [&view](EquipmentViewMode mode) { view.OnChangeMode(mode); };
    model.OnChangeCategory = [&view](EquipmentPosition p) { view.OnChangeEquipmentCategory(p); };
    model.OnChangeEquipment = [&view] { view.OnChangeEquipment(); };
    model.OnReloadEquipmentList = [&view](std::int32_t n, std::int32_t i) {
        view.OnReloadEquipmentList(n, i);
    };
    model.SavePlayerSkeletonAnimRate = [&view] { view.SavePlayerSkeletonAnimRate(); };
    model.OnChangeEquipmentParameterFromAnotherScene = [&view] {
        view.OnChangeEquipmentParameter();
    };
    model.OnUpdatePlayerInfo = [&view] { view.UpdatePlayerInfo(); };
}

void EquipmentPresenter::SubscribeView() {
    EquipmentModel& model = GetModel();
    EquipmentView& view = GetView();
    // The back key and the back button take the same way out.
    view.SetOnPushBackKey([&model] { model.TransitionToHome(); });
    view.BackButton->SetOnPointerClickCallback([&model] { model.TransitionToHome(); });
    view.OpenSceneTipsButton->SetOnPointerClickCallback([&model] { model.OpenSceneTips(); });
    view.PersonalityHelpButton->SetOnPointerClickCallback(
        [&model] { model.ShowPersonalityHelp(); });
    view.ToggleModeButton->SetOnPointerClickCallback([&model] { model.ToggleMode(); });
    view.StorageButton->SetOnPointerClickCallback([&model] { model.AddStorageScene(); });
    view.NextPersonalityButton->SetOnPointerClickCallback(
        [&model] { model.ChangePersonality(true); });
    view.PrevPersonalityButton->SetOnPointerClickCallback(
        [&model] { model.ChangePersonality(false); });
    const std::pair<EquipmentCategoryButtonUi*, EquipmentPosition> categories[] = {
        {view.CategoryHelmButton, EquipmentPosition::Helm},
        {view.CategoryWeaponButton, EquipmentPosition::Weapon},
        {view.CategoryShieldButton, EquipmentPosition::Shield},
        {view.CategoryArmorButton, EquipmentPosition::Armor}};
    // position is captured by value because the array is local and gone by the time a button is
    // tapped.
    for (const auto& [button, position] : categories) {
        // Passing false makes a tap on the selected category do nothing, and a tap on another one
        // plays the tap sound.
        button->Button->SetOnPointerClickCallback(
            [&model, position] { model.ChangeCategory(position, false); });
    }
    // The cells pass a row index, not an equipment id, and the model checks it against its current
    // list.
    view.OnClickEnhanceButton = [&model](std::int32_t row) { model.AddEnhancementScene(row); };
    view.OnSelectEquipment = [&model](std::int32_t row) { model.SelectEquipment(row); };
    // The return type is written out on purpose. Without it the lambda would return a copy of the
    // list, and GetCellView reads through a reference.
    view.GetEquipmentCellDataList = [&model]() -> const std::vector<EquipmentScrollListCellData>& {
        return model.EquipmentCellDataList();
    };
    view.PlayerDetail->ShareButton->SetOnPointerClickCallback(
        [&model] { model.ShareScreenShotWithRewardIfNeeded(); });
}

void EquipmentPresenter::Init() {
    EquipmentModel& model = GetModel();
    EquipmentView& view = GetView();
    // The view is told the mode directly. Going through ToggleMode would flip it.
    view.OnChangeMode(model.CurrentMode());
    view.SetCategoryButtonBadge(model.GetNewEquipmentDic());
    // The reload is forced because the category asked for is already the current one, and an
    // unforced call would return early. Forcing also keeps the opening silent.
    if (model.CurrentMode() == EquipmentViewMode::Equipment)
        model.ChangeCategory(model.CurrentSelectedCategory(), true);
    // The guidance's popups blur the screen behind them: they wait for its first frame.
    ScreenParts::AfterFirstFrame(view, [&model, &view] {
        // The row is looked up when this runs, by which time the list has been filled. The second
        // argument lets the view end the tutorial when it finds no row to guide to.
        view.BeginTutorialIfNeeded(model.FirstUnequippedRowIndex(),
                                   [&model] { model.FinishInitialTutorialIfNeeded(); });
    });
}

// ---- the layout

namespace {

// Size of one list row. The cell template and BuildCell both use it, so the room the scroller
// reserves matches what is drawn.
constexpr engine::Vec2 CellSize{500, 116};

// Returns the image; callers that need to switch the whole thing on and off take its object.
engine::Image* PlainImage(engine::Object& parent, const std::string& name, engine::Vec2 size,
                          engine::Vec2 offset, const std::string& sprite, bool stretch = false) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    return EquipmentUiParts::SkinnedImage(*o, sprite, stretch, UiPalette::Panel);
}

// The offset is that of the box's centre, although the text starts at its left edge: a label 60
// wide at x -105 begins at -135.
engine::Text* LeftLabel(engine::Object& parent, const std::string& name, engine::Vec2 size,
                        engine::Vec2 offset, float fontSize, engine::Color color,
                        const std::string& text = {}) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    return UiFactory::AddLabel(*o, text, fontSize, color, engine::TextAlign::MiddleLeft, false);
}

// An element mark of a row: the element's crystal icon when on, the same icon dimmed when
// off.
ToggleableObject* ElementMark(engine::Object& parent, const std::string& name, engine::Vec2 offset,
                              std::optional<ElementType> element, ItemIconSpriteProvider& icons,
                              engine::Image** onIcon = nullptr) {
    // Two images lie on top of each other, and the ToggleableObject receives both. onIcon hands
    // out the lit image for a mark whose element is not known when the cell is built.
    engine::Object* o = UiFactory::Centered(parent, name, {28, 28}, offset);
    engine::Object* on = UiFactory::Stretched(*o, "On");
    engine::Object* off = UiFactory::Stretched(*o, "Off");
    auto* onImage = on->AddComponent<engine::Image>();
    auto* offImage = off->AddComponent<engine::Image>();
    onImage->SetRaycastTarget(false);
    offImage->SetRaycastTarget(false);
    icons.SetElementIcon(*onImage, element);
    icons.SetElementIcon(*offImage, element);
    // The icons take their native size; the mark keeps its own.
    on->Transform().StretchToParent();
    off->Transform().StretchToParent();
    // Both images carry the same sprite, so this dark, partly transparent tint is what tells off
    // from on.
    offImage->SetColor(engine::Color(0.25f, 0.25f, 0.3f, 0.7f));
    if (onIcon)
        *onIcon = onImage;
    return o->AddComponent<ToggleableObject>(on, off);
}

// Creates one list row with its parts; the data comes later through the cell's Init in
// GetCellView. The cell component sits on the outer object, while nearly all the contents hang
// under the select button.
EquipmentScrollListCell* BuildCell(engine::Object& parent) {
    engine::Object* o = engine::Object::Create("Cell", &parent);
    o->Transform().SetSizeDelta(CellSize);
    auto* cell = o->AddComponent<EquipmentScrollListCell>();
    const engine::Color ink = UiPalette::BodyText;

    // The select button is the whole row, with the row's contents on it, so that the
    // first-run guidance lifts the row as it is; the enhance button lies on top beside it
    // (and stays under the guidance's blocker).
    engine::Object* select = UiFactory::Centered(*o, "SelectButton", {CellSize.x, CellSize.y - 8});
    // The button is 8 lower than the row, which leaves a gap of 8 between neighbouring frames.
    cell->_frameImage =
        EquipmentUiParts::SkinnedImage(*select, "panel_cell", true, UiPalette::Panel);
    cell->_frameImage->SetRaycastTarget(true);
    cell->SelectButton = select->AddComponent<VnButton>();
    cell->SelectButton->SetTargetGraphic(cell->_frameImage);
    // No click sound here: the model plays the equip sound, and only when the piece really
    // changes.
    cell->SelectButton->ChangeSe(VnButton::SeType::None);
    // From here on o is the select button, so the parts below become its children. Only the
    // enhance button goes back to the outer object.
    o = select;

    cell->_iconBase = PlainImage(*o, "_iconBase", {92, 92}, {-196, 0}, "icon_base", true);
    engine::Object* fit =
        UiFactory::Centered(cell->_iconBase->GetObject(), "_iconFitRect", {80, 80});
    cell->_iconFitRect = &fit->Transform();
    engine::Object* icon = UiFactory::Centered(*fit, "_icon", {80, 80});
    cell->_icon = icon->AddComponent<engine::Image>();
    cell->_icon->SetRaycastTarget(false);
    cell->_equipmentIconSpriteProvider = o->AddComponent<EquipmentIconSpriteProvider>();
    cell->_itemIconSpriteProvider = o->AddComponent<ItemIconSpriteProvider>();
    cell->_isNew = &PlainImage(*o, "_isNew", {60, 30}, {-214, 40}, "badge_new")->GetObject();
    cell->_selectedMark =
        &PlainImage(*o, "_selectedMark", {34, 34}, {-158, 36}, "mark_selected")->GetObject();

    cell->_nameText = LeftLabel(*o, "_nameText", {270, 34}, {-12, 30}, 22, ink);

    // Places a title and, 62 further right, its value. For x -105 the title spans -135 to -75 and
    // the value -83 to -3. For x 30 the value ends at 132, just inside the 270 wide root, whose
    // edge is at 135.
    auto statPair = [&](engine::Object& root, const std::string& title, float x,
                        const std::string& valueName) {
        LeftLabel(root, "Title" + valueName, {60, 28}, {x, 0}, 18, UiPalette::TitleBand, title);
        return LeftLabel(root, valueName, {80, 28}, {x + 62, 0}, 20, ink);
    };
    // The three stat groups share this place, one each for weapons, shields and other protectors,
    // so they are meant to be shown one at a time.
    const engine::Vec2 statsAt{-12, -4};
    cell->_weaponParamRoot = UiFactory::Centered(*o, "_weaponParamRoot", {270, 28}, statsAt);
    cell->_weaponAtkText =
        statPair(*cell->_weaponParamRoot, Text("eh_atk"), -105, "_weaponAtkText");
    cell->_weaponHitText = statPair(*cell->_weaponParamRoot, Text("eh_hit"), 30, "_weaponHitText");
    cell->_shieldParamRoot = UiFactory::Centered(*o, "_shieldParamRoot", {270, 28}, statsAt);
    cell->_shieldDefText =
        statPair(*cell->_shieldParamRoot, Text("eh_def"), -105, "_shieldDefText");
    cell->_shieldDodgeText =
        statPair(*cell->_shieldParamRoot, Text("eh_dodge"), 30, "_shieldDodgeText");
    cell->_otherProtectorParamRoot =
        UiFactory::Centered(*o, "_otherProtectorParamRoot", {270, 28}, statsAt);
    cell->_otherProtectorDefText =
        statPair(*cell->_otherProtectorParamRoot, Text("eh_def"), -105, "_otherProtectorDefText");

    cell->_elementListRoot = UiFactory::Centered(*o, "_elementListRoot", {270, 30}, {-12, -36});
    // The order matters: entry i receives the element with the value i + 1. Moving an entry would
    // give a mark another element's icon.
    ToggleableObject** weaponMarks[] = {&cell->_weaponFireElement,  &cell->_weaponWaterElement,
                                        &cell->_weaponWindElement,  &cell->_weaponHolyElement,
                                        &cell->_weaponEarthElement, &cell->_weaponDarkElement};
    // The marks stand 34 apart: the first at x -120, the sixth at -120 + 5 * 34 = 50. With a width
    // of 28 that leaves 6 between them.
    for (int i = 0; i < 6; ++i) {
        *weaponMarks[i] =
            ElementMark(*cell->_elementListRoot, "Element" + std::to_string(i + 1),
                        {-120.0f + 34.0f * static_cast<float>(i), 0},
                        static_cast<ElementType>(i + 1), *cell->_itemIconSpriteProvider);
    }
    // Shares the place of the first weapon mark. A protector's element varies from piece to piece,
    // so no element is given here and the lit image is kept for setting the icon later.
    cell->_protectorElement =
        ElementMark(*cell->_elementListRoot, "_protectorElement", {-120, 0}, std::nullopt,
                    *cell->_itemIconSpriteProvider, &cell->_protectorElementOnIcon);

    // Hangs on the outer cell and spans x 122 to 234, within the row's half width of 250.
    cell->_enhanceButton = EquipmentUiParts::Button(cell->GetObject(), "_enhanceButton", {112, 58},
                                                    {178, 0}, "green", Text("ec_enhance"));
    return cell;
}

// Creates one of the four position buttons. The icon, colour strip, frame, arrow and badge are
// stored on the component, which sets them later through UpdateEquipment, SetIsSelected and
// SetBadgeVisibility.
EquipmentCategoryButtonUi* BuildCategoryButton(engine::Object& parent, const std::string& name,
                                               engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, name, {112, 112}, offset);
    auto* ui = o->AddComponent<EquipmentCategoryButtonUi>();
    engine::Image* plate = EquipmentUiParts::SkinnedImage(*o, "icon_base", true, UiPalette::Panel);
    plate->SetRaycastTarget(true);
    ui->Button = o->AddComponent<VnButton>();
    ui->Button->SetTargetGraphic(plate);
    ui->Button->SetAnimationType(VnButton::AnimationType::Shrink);
    ui->Button->SetAnimationTarget(&o->Transform());
    ui->Button->ChangeSe(VnButton::SeType::None);  // the model plays the tap sound
    engine::Object* colour = UiFactory::Centered(*o, "_equipmentColorImage", {88, 8}, {0, -44});
    ui->_equipmentColorImage = UiFactory::AddRect(*colour, engine::Color::White());
    engine::Object* fit = UiFactory::Centered(*o, "_iconFitRect", {80, 80}, {0, 4});
    ui->_iconFitRect = &fit->Transform();
    engine::Object* icon = UiFactory::Centered(*fit, "_icon", {80, 80});
    ui->_icon = icon->AddComponent<engine::Image>();
    ui->_icon->SetRaycastTarget(false);
    ui->_equipmentIconSpriteProvider = o->AddComponent<EquipmentIconSpriteProvider>();
    // The frame is 124 wide around a 112 wide button, so it stands out by 6 on each side. Build
    // sets the buttons 130 apart, which still leaves 6 between the frames of neighbours.
    ui->_selectedFrame =
        PlainImage(*o, "_selectedFrame", {124, 124}, {0, 0}, "frame_selected", true);
    ui->_selectedArrow = PlainImage(*o, "_selectedArrow", {30, 30}, {0, -70}, "arrow_up");
    ui->_badge = &PlainImage(*o, "_badge", {34, 34}, {46, 46}, "badge")->GetObject();
    return ui;
}

// Creates the status panel with its labels; the figures are written when UpdatePlayerInfo calls
// UpdateView.
EquipmentStatusUi* BuildStatus(engine::Object& parent, engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, "_statusUi", {236, 216}, offset);
    EquipmentUiParts::SkinnedImage(*o, "panel_dark", true, UiPalette::TitleBand);
    auto* ui = o->AddComponent<EquipmentStatusUi>();
    const engine::Color white = engine::Color::White();
    int row = 0;
    auto line = [&](const std::string& title, const std::string& name) {
        // Each call moves down a line, so the order of the calls below is the order on screen: y
        // runs 80, 48, 16, -16, -48, -80 within a panel that reaches from 108 to -108.
        const float y = 80.0f - 32.0f * static_cast<float>(row++);
        if (!title.empty())
            LeftLabel(*o, "Title" + name, {80, 30}, {-62, y}, 20, Constant::Ui::HighlightColor,
                      title);
        // A line without a title, such as the level, has its value moved left from 38 to -2 to use
        // the free room.
        return LeftLabel(*o, name, {140, 30}, {title.empty() ? -2.0f : 38.0f, y}, 22, white);
    };
    ui->_levelText = line("", "_levelText");
    ui->_hpText = line(Text("eq_hp"), "_hpText");
    ui->_atkText = line(Text("eh_atk"), "_atkText");
    ui->_defText = line(Text("eh_def"), "_defText");
    ui->_hitText = line(Text("eh_hit"), "_hitText");
    ui->_dodgeText = line(Text("eh_dodge"), "_dodgeText");
    return ui;
}

// Creates the detail page that takes the list's place in the other mode. The rows are placed from
// the top edge and the share button from the bottom edge, so both follow the given size.
PlayerDetailUi* BuildPlayerDetail(engine::Object& parent, engine::Vec2 size, engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, "PlayerDetailUi", size, offset);
    EquipmentUiParts::SkinnedImage(*o, "panel_base", true, UiPalette::Panel);
    auto* ui = o->AddComponent<PlayerDetailUi>();
    const engine::Color ink = UiPalette::BodyText;
    int row = 0;
    auto line = [&](const std::string& title, const std::string& name,
                    engine::Text** titleText = nullptr) {
        // For a height of 380 the first row is at 190 - 34 = 156 and the eighth at 156 - 7 * 36 =
        // -96. That row ends at -112, just above the share button, whose top is at -122. A ninth
        // row would run into it.
        const float y = size.y / 2 - 34.0f - 36.0f * static_cast<float>(row++);
        engine::Object* band = UiFactory::Centered(*o, "Row" + name, {size.x - 40, 32}, {0, y});
        EquipmentUiParts::SkinnedImage(*band, "panel_cell", true, UiPalette::Panel);
        engine::Text* t = LeftLabel(*band, "Title", {300, 30}, {-80, 0}, 20, ink, title);
        if (titleText)
            *titleText = t;
        // The value box is tied to the right edge of the band: with a width of 524 its centre is
        // at 242 - 95 = 147, and its right edge at 232 leaves a margin of 10.
        engine::Object* v =
            UiFactory::Centered(*band, name, {170, 30}, {(size.x - 40) / 2 - 95, 0});
        return UiFactory::AddLabel(*v, "", 22, ink, engine::TextAlign::MiddleRight, false);
    };
    ui->_requiredExpToNextText = line(Text("eq_pd_next_exp"), "_requiredExpToNextText");
    ui->_currentCoinText = line(Text("eq_pd_coin"), "_currentCoinText");
    ui->_atkGrowthRateText = line(Text("eq_pd_atk_growth"), "_atkGrowthRateText");
    ui->_defGrowthRateText = line(Text("eq_pd_def_growth"), "_defGrowthRateText");
    ui->_hpGrowthRateText = line(Text("eq_pd_hp_growth"), "_hpGrowthRateText");
    // This row's title is empty for now; its label is kept as well, so the text can be set later.
    ui->_infiniteTrialScoreText =
        line("", "_infiniteTrialScoreText", &ui->_infiniteTrialScoreTitleText);
    ui->_totalDefeatedMonsterCountText =
        line(Text("eq_pd_defeated"), "_totalDefeatedMonsterCountText");
    ui->_totalPlayedTimeText = line(Text("eq_pd_playing_time"), "_totalPlayedTimeText");

    const float bottom = -size.y / 2 + 40;
    ui->ShareButton = EquipmentUiParts::Button(*o, "ShareButton", {190, 56}, {120, bottom}, "blue",
                                               Text("eq_pd_share"));
    engine::Object* reward = UiFactory::Centered(*o, "_shareRewardRoot", {250, 44}, {-95, bottom});
    EquipmentUiParts::SkinnedImage(*reward, "balloon", true, UiPalette::Panel);
    ui->_shareRewardRoot = reward;
    engine::Object* rewardText = UiFactory::Stretched(*reward, "_shareRewardText", 10, 4, 10, 4);
    ui->_shareRewardText = UiFactory::AddLabel(*rewardText, "", 18, UiPalette::NoticeText,
                                               engine::TextAlign::MiddleCenter, false);
    return ui;
}

}  // namespace

// Creates the screen: one root for the model, view and presenter, another for the canvas with
// everything visible. The presenter is added before the buttons exist, so its subscriptions rely
// on running after this function has returned. Positions are offsets from the canvas centre; the
// header, at 440 with a height of 80, reaches up to 480.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("EquipmentScene", scene);
    root->AddComponent<EquipmentModel>();
    auto* view = root->AddComponent<EquipmentView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<EquipmentPresenter>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
    const engine::Color white = engine::Color::White();

    engine::Object* interior = UiFactory::Stretched(*canvas, "_interiorImage");
    // Created first, so that it lies behind the rest. The plain colour stays visible unless the
    // view's Init finds an interior sprite.
    view->_interiorImage = UiFactory::AddRect(*interior, UiPalette::TitleBand);

    // The header: back, title, tips.
    engine::Object* header = UiFactory::Centered(*canvas, "Header", {540, 80}, {0, 440});
    EquipmentUiParts::SkinnedImage(*header, "header_band", true, UiPalette::TitleBand);
    view->BackButton =
        EquipmentUiParts::Button(*header, "BackButton", {64, 64}, {-232, 0}, "back", "");
    view->_sceneTitleText =
        EquipmentUiParts::Label(*header, "_sceneTitleText", {300, 50}, {0, 0}, 32, white);
    view->OpenSceneTipsButton =
        EquipmentUiParts::Button(*header, "OpenSceneTipsButton", {56, 56}, {232, 0}, "blue", "?");

    // Coins and the storage.
    engine::Object* coin = UiFactory::Centered(*canvas, "Coin", {220, 44}, {116, 372});
    EquipmentUiParts::SkinnedImage(*coin, "panel_dark", true, UiPalette::TitleBand);
    engine::Object* coinIcon = UiFactory::Centered(*coin, "CoinIcon", {34, 34}, {-88, 0});
    auto* coinImage = coinIcon->AddComponent<engine::Image>();
    coinImage->SetRaycastTarget(false);
    coin->AddComponent<ItemIconSpriteProvider>()->SetCoinIcon(*coinImage);
    engine::Object* coinText = UiFactory::Centered(*coin, "_currentCoinText", {160, 36}, {14, 0});
    // Left empty here; the view's Init writes the amount.
    view->_currentCoinText =
        UiFactory::AddLabel(*coinText, "", 24, white, engine::TextAlign::MiddleRight, false);
    view->StorageButton =
        EquipmentUiParts::Button(*canvas, "StorageButton", {56, 56}, {244, 372}, "purple", "");
    PlainImage(view->StorageButton->GetObject(), "Icon", {40, 40}, {0, 0}, "icon_storage");
    // The storage popup belongs to its own screen; its button waits until it exists.
    view->StorageButton->GetObject().SetActive(UnbuiltScenes::IsBuilt("Storage"));

    // The avatar with the brought pet, the personality, the status.
    engine::Object* avatar =
        UiFactory::Centered(*canvas, "_playerSkeletonUi", {260, 230}, {-135, 250});
    view->_playerSkeletonUi = PlayerSkeletonUi::Create(*avatar, {-20, -100}, {80, -100}, 0.9f);
    engine::Object* plate =
        UiFactory::Centered(*canvas, "PersonalityPlate", {170, 46}, {-140, 118});
    EquipmentUiParts::SkinnedImage(*plate, "name_plate_1", true, UiPalette::Panel);
    view->_personalityNameText = EquipmentUiParts::Label(*plate, "_personalityNameText", {150, 40},
                                                         {0, 0}, 22, UiPalette::BodyText);
    view->PrevPersonalityButton = EquipmentUiParts::Button(*canvas, "PrevPersonalityButton",
                                                           {48, 48}, {-250, 118}, "blue", "");
    PlainImage(view->PrevPersonalityButton->GetObject(), "Arrow", {32, 32}, {0, 0}, "arrow_left");
    view->NextPersonalityButton = EquipmentUiParts::Button(*canvas, "NextPersonalityButton",
                                                           {48, 48}, {-30, 118}, "blue", "");
    PlainImage(view->NextPersonalityButton->GetObject(), "Arrow", {32, 32}, {0, 0}, "arrow_right");
    view->PersonalityHelpButton = EquipmentUiParts::Button(*canvas, "PersonalityHelpButton",
                                                           {40, 40}, {-56, 160}, "blue", "?");
    view->_statusUi = BuildStatus(*canvas, {140, 226});

    // The mode toggle: the label and icon of the other mode.
    engine::Text* toggleLabel = nullptr;
    view->ToggleModeButton = EquipmentUiParts::Button(*canvas, "ToggleModeButton", {190, 58},
                                                      {150, 88}, "yellow", "", &toggleLabel);
    // The button hands out its label through the last argument, because OnChangeMode changes the
    // text with the mode.
    view->_nextModeText = toggleLabel;
    // Moved right to make room for the icon at x -66.
    toggleLabel->GetObject().Transform().SetAnchoredPosition({22, 0});
    // The two icons share one place on the button, and OnChangeMode shows one and hides the other.
    view->_nextModePlayerDetailIcon =
        &PlainImage(view->ToggleModeButton->GetObject(), "_nextModePlayerDetailIcon", {36, 36},
                    {-66, 0}, "icon_settings")
             ->GetObject();
    view->_nextModeEquipmentIcon =
        &PlainImage(view->ToggleModeButton->GetObject(), "_nextModeEquipmentIcon", {36, 36},
                    {-66, 0}, "mark_selected")
             ->GetObject();

    // The four positions.
    view->CategoryWeaponButton = BuildCategoryButton(*canvas, "CategoryWeaponButton", {-195, 6});
    // The four buttons are created from left to right; the model and view find them by position,
    // so their order here affects the layout alone.
    view->CategoryShieldButton = BuildCategoryButton(*canvas, "CategoryShieldButton", {-65, 6});
    view->CategoryArmorButton = BuildCategoryButton(*canvas, "CategoryArmorButton", {65, 6});
    view->CategoryHelmButton = BuildCategoryButton(*canvas, "CategoryHelmButton", {195, 6});

    // The list and, in its place in the other mode, the detail page.
    const engine::Vec2 areaSize{524, 380};
    // The list and the detail page use the same size and place, so switching the mode swaps them
    // without moving anything else.
    const engine::Vec2 areaAt{0, -280};
    engine::Object* list = UiFactory::Centered(*canvas, "_equipmentUi", areaSize, areaAt);
    EquipmentUiParts::SkinnedImage(*list, "panel_base", true, UiPalette::Panel);
    // This panel is what OnChangeMode hides, and the scroller goes with it as its child.
    view->_equipmentUi = list;
    view->_equipmentListScroller = engine::Scroller::Create(*list, "_equipmentListScroller",
                                                            engine::ScrollDirection::Vertical);
    // The margin of 8 on each side leaves 380 - 16 = 364 of height for the list, enough for three
    // whole rows of 116.
    view->_equipmentListScroller->GetObject().Transform().StretchToParent(8, 8, 8, 8);
    // The template tells the scroller how to make a cell when it needs one. The return type is
    // spelled out because BuildCell returns the derived cell type.
    view->_cellTemplate = engine::ScrollerCellTemplate(
        "EquipmentScrollListCell", CellSize,
        [](engine::Object& parent) -> engine::ScrollerCell* { return BuildCell(parent); });
    // The view's Init uses this page unconditionally, so it is created whichever mode the screen
    // opens in.
    view->PlayerDetail = BuildPlayerDetail(*canvas, areaSize, areaAt);
}

}  // namespace quorbit::EquipmentScene
