/*
 * Builds the stage select screen and joins its model to its view. Build creates the object tree
 * and fills the view's pointers, which the Init methods use, so the tree has to be complete before
 * they run. The presenter routes taps to the model and the model's callbacks to the view; when a
 * new list arrives, the old cells are destroyed and a fresh column is laid out. Cells copy the
 * click handler they are given, so it must be bound before the first list is delivered. Without a
 * renderer the banner art is left out and flat colours remain.
 */
#include "scenes/progression/stage_select/StageSelectScene.h"

#include "core/AssetPaths.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/list/ScrollRect.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/ui/Canvas.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/records/UserItemData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/UiSkin.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/util/SpriteUtil.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::StageSelectScene {
namespace {

constexpr float kListTop = 150;        // below the header and the mode row
constexpr float kListBottomPad = 110;  // the banner advert (84) stays clear of the last cell
// Used for both the scroller's row template and the row object it creates; the two have to agree
// or rows would overlap or leave gaps.
constexpr float kResumeRowHeight = 60;

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// The Bug mode's colour change of the background.
ColorProperty BugBackground() {
    ColorProperty p;
    p.hue = 125.83f;
    p.saturation = 0.35f;
    p.value = 1;
    p.tint = engine::Color::FromBytes(0xFF, 0xBC, 0xAC);
    return p;
}

}  // namespace

// ---- header

void HeaderUi::Init() {
    // The switch is offered only to a player who owns at least one auto attack ticket. Its state
    // is set even while it is hidden.
    _autoModeUi->SetActive(
        UserData::Instance().ItemData().GetItemCount(UserItemData::AutoAttackTicketItemId) > 0);
    OnChangeIsAutoMode();
}

void HeaderUi::OnChangeIsAutoMode() {
    _autoModeToggle->SetIsOn(UserData::Instance().IsAutoModeOn());
}

// ---- one stage cell

void StageSelectStageCell::Init(const StageSelectStageCellData& data,
                                const std::function<void(std::optional<std::int32_t>)>& onClick) {
    _data = data;
    const std::optional<std::int32_t> stageId = data.StageId;
    // Both values are captured by copy, so the button keeps working after the list that was passed
    // in is gone. A handler bound to the view later does not reach cells already made.
    SelectButton->SetOnPointerClickCallback([onClick, stageId] {
        if (onClick)
            onClick(stageId);
    });
    SelectButton->SetInteractable(data.IsSelectable && stageId.has_value());
    _objectRoot->SetActive(data.IsVisible);
    // A hidden cell needs no text or art; its button was already made inert above.
    if (!data.IsVisible)
        return;
    _lockedRoot->SetActive(!data.IsSelectable);
    _unlockedRoot->SetActive(data.IsSelectable);
    _badge->SetActive(data.WithBadge);
    // Everything below needs an id.
    if (!stageId)
        return;
    // The last-played cell carries a fixed caption in place of the stage's name; its banner still
    // shows which stage it is.
    _nameText->SetText(data.CellType == StageSelectCellType::LastPlayedSelectableStage
                           ? Text("ss_last_played")
                           : LocalizeUtil::GetStageName(*stageId));
    if (_stageBannerAtlas) {
        const bool common = data.Type == StageType::Normal || data.Type == StageType::Bug;
        // Normal and Bug stages share banners by the last three digits of the id: 1005 and 2005
        // both use stage_banner_common_5, and the colour list of each row can set them apart.
        // Other types have a banner under their full id.
        const std::string sprite = common ? "stage_banner_common_" + std::to_string(*stageId % 1000)
                                          : "stage_banner_" + std::to_string(*stageId);
        const StageSettingData* row = MasterData::Instance().Stage().ByID(*stageId);
        SpriteUtil::SetColorProperty(
            *_stageImage, *_stageBannerAtlas, sprite,
            row ? row->color_property_list : std::vector<std::string>{"0", "1", "1", "#FFFFFF"});
    }
    // Plate 1 is for Normal stages, 2 for the other common cells such as Bug and dream stages, and
    // 3 for the infinite trial and the last-played cell.
    int plate = 3;
    if (data.CellType == StageSelectCellType::Common)
        plate = data.Type == StageType::Normal ? 1 : 2;
    UiSkin::Dress(*_nameBaseImage, "name_plate_" + std::to_string(plate));
}

// ---- one resume row

void InfiniteTrialResumeCell::Init(std::optional<std::int32_t> wave, std::int32_t index,
                                   const std::function<void(std::int32_t)>& onClick) {
    _resumePointText->SetText(wave ? std::to_string(*wave) : Text("ss_resume_latest"));
    // Two empty optionals compare equal, so the latest row carries the mark when no wave is saved.
    _selectedMark->SetActive(wave == UserData::Instance().InfiniteTrialResumePoint());
    _selectButton->SetOnPointerClickCallback([onClick, index] {
        if (onClick)
            onClick(index);
    });
}

// ---- view

void StageSelectView::Init() {
    const UserData& user = UserData::Instance();
    // The mode switch stays out of sight until the player has come across the Bug stages.
    ToggleModeButton->GetObject().SetActive(user.IsBugStageAppeared());
    UpdateToggleModeBudge();
    // The back button leads to Home, so its badge gathers what may be waiting outside this screen:
    // the pet scene, a finished exploration slot, a mission reward or new equipment. One of them
    // is enough.
    _backButtonBadge->SetActive(
        user.IsShownPetSceneBadge() ||
        user.ExplorationData().IsFinishedAnySlot(ServerTime::Instance().ServerUnixTime()) ||
        user.MissionData().IsReceivableAnyMission() || !user.UnconfirmedEquipmentIdList().empty());
    SetBackground();
    OnChangeInfiniteTrialResumePoint();
    _headerUi->Init();
}

// Rebuilds the whole column from the list, with each cell placed by hand from the top down. It
// serves the first display and each change of mode alike.
void StageSelectView::OnReloadStageCellList(const std::vector<StageSelectStageCellData>& list) {
    // Destruction is only requested here, so the old cells can still be among the children for a
    // while; Cells() filters them out.
    for (const auto& child : _stageCellListRoot->Children())
        engine::Object::Destroy(child.get());
    // Hidden cells take no room, so the column has no gaps.
    float y = 0;
    for (const StageSelectStageCellData& data : list) {
        const std::string name = data.CellType == StageSelectCellType::LastPlayedSelectableStage
                                     ? std::string("StageCell_LastPlayed")
                                     : "StageCell_" + std::to_string(data.StageId.value_or(0));
        engine::Object* o = engine::Object::Create(name, _stageCellListRoot);
        auto& t = o->Transform();
        t.SetAnchors({0.5f, 1}, {0.5f, 1});
        t.SetPivot({0.5f, 1});
        const float height = data.IsVisible ? StageSelectStageCell::Height : 0;
        t.SetSizeDelta({470, height});
        // For a visible, a hidden and another visible cell the offsets are 0, -Height and -Height:
        // the third takes the place the hidden one would have had.
        t.SetAnchoredPosition({0, -y});
        y += height;
        auto* cell = o->AddComponent<StageSelectStageCell>();
        // Borrowed from the view, which owns the atlas. It is null when none was loaded, and the
        // cell then skips its banner art.
        cell->_stageBannerAtlas = _stageBannerAtlas.get();

        // Of fixed size (not stretched), so that a tutorial step can lift it as it stands;
        // a hidden cell's button has no size and takes no touch.
        engine::Object* select = UiFactory::Centered(*o, "SelectButton", {470, height});
        auto* hit = select->AddComponent<engine::Image>();
        // Fully transparent: this image serves just as the touch area of the button, while the
        // picture is drawn by the children.
        hit->SetColor(engine::Color(1, 1, 1, 0));
        hit->SetRaycastTarget(data.IsVisible);
        cell->SelectButton = select->AddComponent<VnButton>();
        cell->SelectButton->SetTargetGraphic(hit);
        // White in all four states means that no state tints the button; the press shows through
        // the shrink animation instead.
        cell->SelectButton->SetColors({engine::Color::White(), engine::Color::White(),
                                       engine::Color::White(), engine::Color::White()});
        cell->SelectButton->SetAnimationType(VnButton::AnimationType::Shrink);
        cell->SelectButton->SetAnimationTarget(&select->Transform());
        cell->SelectButton->ChangeSe(VnButton::SeType::Ok);

        // A child of the button object, not of the cell, so the banner, plate and badge shrink
        // together with it when pressed.
        engine::Object* root =
            UiFactory::Centered(*select, "_objectRoot", {470, StageSelectStageCell::Height});
        cell->_objectRoot = root;
        engine::Object* banner = UiFactory::Centered(*root, "_stageImage", {460, 110}, {0, 8});
        cell->_stageImage = banner->AddComponent<engine::Image>();
        // This flat colour stands in for the banner when there is no atlas, since Init then leaves
        // the image alone.
        cell->_stageImage->SetColor(engine::Color::FromBytes(143, 214, 255));
        // The pictures take no touches of their own, which leaves them to the transparent button
        // image behind.
        cell->_stageImage->SetRaycastTarget(false);
        engine::Object* plate = UiFactory::Centered(*root, "_nameBaseImage", {300, 44}, {-70, -44});
        cell->_nameBaseImage =
            ScreenParts::Skinned(*plate, "name_plate_1", engine::Color::FromBytes(255, 249, 240));
        engine::Object* nameBox = UiFactory::Stretched(*plate, "_nameText", 14, 2, 14, 2);
        cell->_nameText = UiFactory::AddLabel(*nameBox, "", 22, engine::Color::White(),
                                              engine::TextAlign::MiddleCenter, false);
        engine::TextStyle style = cell->_nameText->Style();
        // Stage names differ in length by stage and language, and the plate leaves them 300 - 14 -
        // 14 = 272 units of width.
        style.autoSize = true;
        cell->_nameText->SetStyle(style);

        // Added after the banner and the plate, so that its dark sheet and the lock lie over both.
        engine::Object* locked = UiFactory::Centered(*root, "_lockedRoot", {460, 128}, {0, -1});
        UiFactory::AddRect(*locked, engine::Color(0.05f, 0.05f, 0.1f, 0.6f));
        engine::Object* lock = UiFactory::Centered(*locked, "Lock", {56, 56}, {0, 0});
        ScreenParts::Skinned(*lock, "icon_lock", engine::Color::FromBytes(154, 163, 181));
        cell->_lockedRoot = locked;
        engine::Object* unlocked =
            UiFactory::Centered(*root, "_unlockedRoot", {48, 48}, {196, -40});
        ScreenParts::Skinned(*unlocked, "arrow_right", engine::Color::FromBytes(255, 200, 58));
        cell->_unlockedRoot = unlocked;
        cell->_badge = ScreenParts::Badge(*root, "_badge", {-210, 50});
        engine::Object* newMark = UiFactory::Centered(*cell->_badge, "New", {72, 36}, {20, 0});
        ScreenParts::Skinned(*newMark, "badge_new", engine::Color::FromBytes(255, 77, 94));

        // Has to come after all the parts above are assigned, because Init uses them without
        // checking.
        cell->Init(data, OnClickStageCell);
        o->SetActive(true);
    }
    // The scroll range follows from this height: three visible cells give 3 * Height + 110. Width
    // 0 means as wide as the viewport, as the content is stretched sideways.
    _stageCellListRoot->Transform().SetSizeDelta({0, y + kListBottomPad});
}

std::vector<StageSelectStageCell*> StageSelectView::Cells() const {
    std::vector<StageSelectStageCell*> out;
    for (const auto& child : _stageCellListRoot->Children()) {
        // Right after a reload, old and new cells can be children together. Without this test a
        // tutorial step could be bound to a button about to vanish.
        if (child->IsDestroyRequested())
            continue;
        if (auto* cell = child->GetComponent<StageSelectStageCell>())
            out.push_back(cell);
    }
    return out;
}

// Only the surroundings change here; the model sends the new list of cells right after this
// callback.
void StageSelectView::OnToggleMode() {
    UpdateToggleModeBudge();
    SetBackground();
}

void StageSelectView::UpdateToggleModeBudge() {
    _toggleModeButtonBadge->SetActive(!UserData::Instance().HasToggledModeOnStageSelect());
}

// Brings the colours and the mode button in line with the saved mode. Also run from Init, so a
// screen opened in Bug mode starts out right.
void StageSelectView::SetBackground() {
    const bool bug = UserData::Instance().StageData().SelectMode() == StageSelectMode::Bug;
    _sceneCamera->SetColor(bug ? BugCameraColor : NormalCameraColor);
    if (_stageBannerAtlas) {
        SpriteUtil::SetColorProperty(*_background, *_stageBannerAtlas, "stage_select_bg",
                                     bug ? BugBackground() : ColorProperty{});
    }
    // The button shows where it leads, not where the player is: in Normal mode it carries the hard
    // icon and text, in Bug mode the normal ones.
    _modeHardIcon->SetActive(!bug);
    _modeNormalIcon->SetActive(bug);
    _nextModeText->SetText(Text(bug ? "ss_mode_btn_normal" : "ss_mode_btn_hard"));
}

// Reads the saved point itself instead of taking it as an argument, so the same method serves Init
// and the model's change callback.
void StageSelectView::OnChangeInfiniteTrialResumePoint() {
    const auto& point = UserData::Instance().InfiniteTrialResumePoint();
    _infiniteTrialResumePointText->SetText(
        point ? LocalizedString::Instance().ReplaceWithKey("ss_resume", "resume", *point)
              : Text("ss_resume_latest"));
}

// Needs GetResumePointList to be bound already. The row count is fixed here, while the content of
// a row is fetched from the model's list when the row is bound.
void StageSelectView::OnInitResumePointList() {
    const InfiniteTrialResumePointList& list = GetResumePointList();
    // The drop-down sits on the canvas, not on the view's object, so its callbacks hold a handle
    // and do nothing once the view is gone.
    const engine::Handle<StageSelectView> self(this);
    _resumePointDropdown->Init(list.Count(), [self](engine::ScrollerCell& cell, engine::Scroller&,
                                                    std::int32_t dataIndex, std::int32_t) {
        StageSelectView* view = self.GetIfExists();
        if (!view)
            return;
        // The cast is unchecked. It holds because the row template in Build creates nothing but
        // InfiniteTrialResumeCell.
        auto& row = static_cast<InfiniteTrialResumeCell&>(cell);
        row.Init(view->GetResumePointList().At(dataIndex), dataIndex, [self](std::int32_t i) {
            if (StageSelectView* v = self.GetIfExists())
                v->OnSelectResumePoint(i);
        });
    });
    // The list has at least the latest entry, so it cannot tell whether the trial is known to the
    // player; the user data decides whether the button shows.
    OpenDropdownListButton->GetObject().SetActive(UserData::Instance().IsInfiniteTrialAppeared());
}

// The index is the row of the saved point, or -1 when that point is not in the list.
void StageSelectView::ShowResumeDropdown(std::int32_t index) {
    _resumePointDropdown->ShowDropdown(index);
}

void StageSelectView::OnSelectResumePoint(std::int32_t index) {
    // Closed first, so the list is gone whether or not the model accepts the index. The text on
    // the button changes only through the model's callback.
    _resumePointDropdown->CloseDropdown();
    if (OnSelectResumePointIndex)
        OnSelectResumePointIndex(index);
}

void StageSelectView::BeginTutorialIfNeeded() {
    const UserData& user = UserData::Instance();
    // Just for a player who has cleared nothing yet. Once a stage is cleared, the tutorial goes on
    // through ResumeTutorial after that stage's guide.
    if (!user.HasFinishedInitialTutorial() && user.StageData().ClearedStageIds().empty())
        BeginTutorialWhenFirstBattle();
}

void StageSelectView::BeginTutorialWhenFirstBattle() {
    // The first cell the player can start: locked and hidden cells are inert.
    VnButton* first = nullptr;
    // Cells come in the order of the column, so this is the topmost playable one.
    for (StageSelectStageCell* cell : Cells()) {
        if (cell->Data().IsSelectable && cell->Data().StageId && cell->Data().IsVisible) {
            first = cell->SelectButton;
            break;
        }
    }
    if (!first) {
        engine::Log::Error("stage select: no stage can be started, so no tutorial step is bound");
        return;
    }
    // A reload may destroy the cell while the popups are open, hence a handle and not the bare
    // pointer.
    const engine::Handle<VnButton> button(first);
    // Two popups in a row, and only when the second closes is the button highlighted, so the
    // player reads both texts before being led to tap.
    FrontCanvas::OpenTipsPopup(
        Text("tu_ss_1_1"), PopupType::OkOnly, std::nullopt, std::nullopt, [button] {
            FrontCanvas::OpenMessagePopup(
                std::nullopt, Text("tu_ss_1_2"), std::nullopt, std::nullopt, [button] {
                    if (VnButton* b = button.GetIfExists())
                        FrontCanvas::SetTutorialButton(
                            *b, TutorialLayer::TutorialButtonGuidePosition::Bottom);
                });
        });
}

// The step after the first clear: one tip, then the back button is highlighted to lead the player
// Home. Does nothing once the tutorial is finished, so a late call is harmless.
void StageSelectView::ResumeTutorial() {
    if (UserData::Instance().HasFinishedInitialTutorial())
        return;
    const engine::Handle<VnButton> button(BackButton);
    FrontCanvas::OpenTipsPopup(
        Text("tu_ss_2_1"), PopupType::OkOnly, std::nullopt, std::nullopt, [button] {
            if (VnButton* b = button.GetIfExists())
                FrontCanvas::SetTutorialButton(*b, TutorialLayer::TutorialButtonGuidePosition::Top);
        });
}

// ---- presenter

void StageSelectPresenter::Init() {
    // The model's and the view's callbacks must be bound before this runs: the reload reaches the
    // view through one, and the resume list is read through another.
    GetModel().ReloadStageList();
    GetView().OnInitResumePointList();
    StageSelectView& view = GetView();
    // Waits for the first frame, by which time the cells from the reload above exist to be
    // searched.
    ScreenParts::AfterFirstFrame(view, [&view] { view.BeginTutorialIfNeeded(); });
    // Hands over a step that the guides may have asked for before the callback was bound.
    GetModel().DeliverPendingTutorial();
}

// The lambdas hold plain references. Model, view and presenter are components of one root object,
// see Build, so they are expected to live and end together; code that moves one elsewhere must
// revisit this.
void StageSelectPresenter::SubscribeModel() {
    StageSelectModel& model = GetModel();
    StageSelectView& view = GetView();
    model.OnReloadStageCellList = [&view](const std::vector<StageSelectStageCellData>& list) {
        view.OnReloadStageCellList(list);
    };
    model.OnChangeModeCallback = [&view] { view.OnToggleMode(); };
    model.OnBeginSelectResumePoint = [&view](std::int32_t index) {
        view.ShowResumeDropdown(index);
    };
    model.OnChangeInfiniteTrialResumePoint = [&view] { view.OnChangeInfiniteTrialResumePoint(); };
    model.ResumeTutorial = [&view] { view.ResumeTutorial(); };
    model.OnChangeIsAutoMode = [&view] { view._headerUi->OnChangeIsAutoMode(); };
}

void StageSelectPresenter::SubscribeView() {
    StageSelectModel& model = GetModel();
    StageSelectView& view = GetView();
    // The back key and the back button take the same way out, so the leaderboard scores are sent
    // on both.
    view.SetOnPushBackKey([&model] { model.TransitionToHome(); });
    view.BackButton->SetOnPointerClickCallback([&model] { model.TransitionToHome(); });
    view.ToggleModeButton->SetOnPointerClickCallback([&model] { model.ToggleStageMode(); });
    // The current row is worked out at the tap, so the drop-down opens at the latest choice.
    view.OpenDropdownListButton->SetOnPointerClickCallback([&model] {
        if (model.OnBeginSelectResumePoint)
            model.OnBeginSelectResumePoint(model.SelectedResumePointIndex());
    });
    view.OnSelectResumePointIndex = [&model](std::int32_t index) {
        model.SetInfiniteTrialResumePoint(index);
    };
    view.OnClickStageCell = [&model](std::optional<std::int32_t> id) {
        model.OnClickStageCell(id);
    };
    // The explicit return type matters: without it the lambda would return a copy, and the view
    // would hold a reference to a temporary in place of the model's list.
    view.GetResumePointList = [&model]() -> const InfiniteTrialResumePointList& {
        return model.InfiniteTrialResumePoints();
    };
    view._headerUi->AutoModeToggleButton->SetOnPointerClickCallback(
        [&model] { model.ToggleIsAutoMode(); });
    // The storage popup is not built yet: its button stays hidden and unbound until it is.
    if (UnbuiltScenes::IsBuilt("Storage"))
        view._headerUi->StorageButton->SetOnPointerClickCallback(
            [&model] { model.AddStorageScene(); });
}

// ---- layout

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("StageSelectScene", scene);
    // These components are added before the objects they use exist. The rest of this function
    // fills the view's pointers, and Init must not run earlier.
    root->AddComponent<StageSelectModel>();
    auto* view = root->AddComponent<StageSelectView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<StageSelectPresenter>();

    // With no application or no renderer the atlas stays empty, and the view and cells test for
    // that before using art.
    if (engine::Application* app = engine::Application::Current(); app && app->Renderer()) {
        view->_stageBannerAtlas =
            engine::AtlasLoader(app->Renderer(), AssetPaths::Root() + "/art").Load("stage_banners");
    }

    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    // A full-screen rectangle that plays the part of the camera's clear colour. It is the first
    // child, so everything else is drawn over it.
    engine::Object* camera = UiFactory::Stretched(*canvasObject, "_sceneCamera");
    view->_sceneCamera = UiFactory::AddRect(*camera, StageSelectView::NormalCameraColor);
    engine::Object* background = UiFactory::Stretched(*canvasObject, "_background");
    view->_background = background->AddComponent<engine::Image>();
    // Transparent as long as there is no art, so that the mode's camera colour behind it shows;
    // made opaque below once an atlas is present.
    view->_background->SetColor(engine::Color(1, 1, 1, 0));
    view->_background->SetRaycastTarget(false);
    if (view->_stageBannerAtlas)
        view->_background->SetColor(engine::Color::White());

    // The column of cells, scrolled by drag.
    engine::Object* viewport =
        UiFactory::Stretched(*canvasObject, "StageCellList", 0, 0, 0, kListTop);
    // Invisible but open to touches, so a drag that starts beside or below the cells still scrolls
    // the list.
    UiFactory::AddRect(*viewport, engine::Color(0, 0, 0, 0), true);
    // Cuts off cells that scroll past the viewport, which keeps them from showing behind the
    // header and the mode row.
    viewport->AddComponent<engine::RectMask>();
    view->_stageCellScrollRect = viewport->AddComponent<engine::ScrollRect>();
    view->_stageCellScrollRect->SetHorizontal(false);
    view->_stageCellScrollRect->SetMovement(engine::ScrollRect::MovementType::Elastic);
    engine::Object* content = engine::Object::Create("_stageCellListRoot", viewport);
    // Anchored and pivoted at the top edge, so the content grows downwards when its height is set,
    // and a cell's negative offset counts from the top.
    content->Transform().SetAnchors({0, 1}, {1, 1});
    content->Transform().SetPivot({0.5f, 1});
    content->Transform().SetSizeDelta({0, 0});
    content->Transform().SetAnchoredPosition({0, -8});
    view->_stageCellScrollRect->SetContent(content);
    view->_stageCellListRoot = content;

    // The header: back, the auto switch and the storage.
    const ScreenParts::HeaderBand band = ScreenParts::RouteHeader(*canvasObject);
    engine::Object* header = band.root;
    view->_headerUi = header->AddComponent<HeaderUi>();
    view->BackButton = band.back;
    view->_backButtonBadge =
        ScreenParts::Badge(view->BackButton->GetObject(), "_backButtonBadge", {24, 24});
    engine::Object* autoUi = UiFactory::Centered(*header, "_autoModeUi", {200, 64}, {60, 0});
    view->_headerUi->_autoModeUi = autoUi;
    engine::Text* autoLabel =
        ScreenParts::Label(*autoUi, "Label", {100, 40}, {-50, 0}, 22, engine::Color::White());
    (void)autoLabel;
    LocalizedText::Attach(autoLabel->GetObject(), "ss_auto");
    view->_headerUi->AutoModeToggleButton =
        ScreenParts::IconButton(*autoUi, "AutoModeToggleButton", {100, 52}, {50, 0}, "toggle_off");
    engine::Object& toggle = view->_headerUi->AutoModeToggleButton->GetObject();
    // Both pictures fill the same area, and the toggle component shows one of them according to
    // the saved switch.
    engine::Object* on = UiFactory::Stretched(toggle, "On", 6, 6, 6, 6);
    ScreenParts::Skinned(*on, "toggle_on", engine::Color::FromBytes(72, 209, 122));
    engine::Object* off = UiFactory::Stretched(toggle, "Off", 6, 6, 6, 6);
    ScreenParts::Skinned(*off, "toggle_off", engine::Color::FromBytes(154, 163, 181));
    // The button comes with an icon of its own, which would show through behind the on and off
    // pictures.
    if (engine::Object* icon = toggle.Find("Icon"))
        icon->SetActive(false);
    view->_headerUi->_autoModeToggle = header->AddComponent<ToggleableObject>(on, off);
    view->_headerUi->StorageButton = ScreenParts::StorageButton(*header, {64, 64}, {228, 0});

    // The mode toggle and where the infinite trial starts.
    view->ToggleModeButton = ScreenParts::Button(*canvasObject, "ToggleModeButton", {230, 58},
                                                 {-128, 365}, "purple", "", 20);
    engine::Object& toggleMode = view->ToggleModeButton->GetObject();
    // Shifted right to make room for the icon: the text spans -63 to 107, and the icon, centred at
    // -88, spans -106 to -70.
    view->_nextModeText = ScreenParts::Label(toggleMode, "_nextModeText", {170, 50}, {22, 0}, 20,
                                             engine::Color::White());
    // The two icons share one place; SetBackground shows one and hides the other.
    view->_modeHardIcon = UiFactory::Centered(toggleMode, "_modeHardIcon", {36, 36}, {-88, 0});
    ScreenParts::Skinned(*view->_modeHardIcon, "element_6", engine::Color::FromBytes(91, 74, 138));
    view->_modeNormalIcon = UiFactory::Centered(toggleMode, "_modeNormalIcon", {36, 36}, {-88, 0});
    ScreenParts::Skinned(*view->_modeNormalIcon, "element_4",
                         engine::Color::FromBytes(255, 216, 74));
    view->_toggleModeButtonBadge =
        ScreenParts::Badge(toggleMode, "_toggleModeButtonBadge", {106, 22});

    view->OpenDropdownListButton = ScreenParts::Button(*canvasObject, "OpenDropdownListButton",
                                                       {230, 58}, {128, 365}, "blue", "", 20);
    // Shifted left to clear the caret: the text spans -104 to 68, and the caret, centred at 92,
    // begins at 78.
    view->_infiniteTrialResumePointText = ScreenParts::Label(
        view->OpenDropdownListButton->GetObject(), "_infiniteTrialResumePointText", {172, 50},
        {-18, 0}, 20, engine::Color::White());
    {
        engine::TextStyle style = view->_infiniteTrialResumePointText->Style();
        // The text ranges from a short word to a translated phrase with a wave number, so its size
        // adapts to the 172 units available.
        style.autoSize = true;
        view->_infiniteTrialResumePointText->SetStyle(style);
    }
    engine::Object* caret =
        UiFactory::Centered(view->OpenDropdownListButton->GetObject(), "Caret", {28, 22}, {92, 0});
    ScreenParts::Skinned(*caret, "dropdown_caret", engine::Color::White());

    // The resume drop-down: a screen-wide underlay and a list of rows.
    engine::Object* underlay = UiFactory::Stretched(*canvasObject, "ResumeDropdownUnderlay");
    engine::Image* underlayImage = UiFactory::AddRect(*underlay, UiPalette::Underlay, true);
    auto* underlayButton = underlay->AddComponent<VnButton>();
    underlayButton->SetTargetGraphic(underlayImage);
    engine::Scroller* list = engine::Scroller::Create(*canvasObject, "ResumeDropdownList",
                                                      engine::ScrollDirection::Vertical);
    {
        auto& t = list->GetObject().Transform();
        t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        t.SetPivot({0.5f, 0.5f});
        t.SetSizeDelta({280, 480});
        // The top edge is at 92 + 480 / 2 = 332, just under the button, whose lower edge is at 365
        // - 58 / 2 = 336. Move the two together.
        t.SetAnchoredPosition({118, 92});
    }
    // The box itself takes touches, otherwise a tap between the rows would fall through to the
    // underlay.
    ScreenParts::Skinned(list->GetObject(), "dropdown_box", UiPalette::Panel)
        ->SetRaycastTarget(true);
    // The side paddings leave 280 - 6 - 6 = 268, the width given to the row object below.
    list->SetPadding({6, 6, 8, 8});
    // Makes an empty row only; its wave, mark and click handler are set when it is bound in
    // OnInitResumePointList, which relies on the exact cell type returned here.
    engine::ScrollerCellTemplate row("resume", {280, kResumeRowHeight}, [](engine::Object& parent) {
        engine::Object* o = engine::Object::Create("InfiniteTrialResumeCell", &parent);
        o->Transform().SetSizeDelta({268, kResumeRowHeight});
        auto* cell = o->AddComponent<InfiniteTrialResumeCell>();
        engine::Object* button = UiFactory::Stretched(*o, "_selectButton", 4, 3, 4, 3);
        engine::Image* plate = ScreenParts::Skinned(*button, "dropdown_row", UiPalette::Panel);
        plate->SetRaycastTarget(true);
        cell->_selectButton = button->AddComponent<VnButton>();
        cell->_selectButton->SetTargetGraphic(plate);
        cell->_selectButton->ChangeSe(VnButton::SeType::Common);
        engine::Object* mark = UiFactory::Centered(*button, "_selectedMark", {36, 36}, {-100, 0});
        ScreenParts::Skinned(*mark, "mark_selected", engine::Color::FromBytes(95, 255, 151));
        cell->_selectedMark = mark;
        cell->_resumePointText = ScreenParts::Label(*button, "_resumePointText", {200, 44}, {10, 0},
                                                    22, UiPalette::BodyText);
        return cell;
    });
    // The drop-down gets references to the underlay button and the list, which stay owned by the
    // canvas tree, while the row template is moved into it.
    view->_resumePointDropdown =
        canvasObject->AddComponent<EnhancedDropdown>(*underlayButton, *list, std::move(row));
}

}  // namespace quorbit::StageSelectScene
