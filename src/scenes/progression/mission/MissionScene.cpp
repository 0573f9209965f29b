/*
 * Draws the mission popup with its two tabs, its scrolling list and the receive buttons. The
 * scroller asks the view for cells, and the view fetches the model's current list through a
 * callback each time instead of keeping a copy. Clicks go through the presenter to the model,
 * which changes the player state and calls back to reload the list, the badges or the tab focus.
 * Build fills the widget pointers that the view's Init needs, while the cells are made later by
 * the template when the scroller wants one.
 */
#include "scenes/progression/mission/MissionScene.h"

#include <algorithm>

#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "player/DateUtil.h"
#include "player/UserData.h"
#include "player/records/UserMissionData.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/UiSkin.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::MissionScene {

namespace {

constexpr engine::Vec2 PanelSize{510, 860};
// The scroller's row height, the template and the built cell share this size and have to agree.
// The width matches the list area of 490 less its margins of 10 on both sides.
constexpr engine::Vec2 CellSize{470, 150};

}  // namespace

// ---- cell

void MissionScrollListCell::Init(const MissionScrollListCellData& cellData,
                                 std::function<void(int dataIndex)> onClickReceiveButton) {
    // Runs again whenever the scroller reuses a cell, so it sets texts, icon and visibility anew
    // and trusts nothing left by the former mission.
    const std::int32_t id = cellData.MissionId;
    GetObject().SetName("Mission_" + std::to_string(id));
    _onClickReceiveButton = std::move(onClickReceiveButton);
    // The index is read at the click: a recycled cell shows another mission by then.
    _receiveButton->SetOnPointerClickCallback([this] {
        if (_onClickReceiveButton)
            _onClickReceiveButton(DataIndex());
    });
    _rewardIconUi->InitWithMissionId(id);
    _rewardText->SetText(LocalizeUtil::GetMissionRewardText(id));
    _descText->SetText(LocalizeUtil::GetMissionDesc(id));

    // The parts that depend on the state go off first, and one of the three branches below turns
    // its own back on. Without this a reused cell could show the old stamp over a progress bar.
    _progressRoot->SetActive(false);
    _receivedMark->SetActive(false);
    _receiveButton->GetObject().SetActive(false);
    _receivedGrayedOutCover->SetActive(false);

    const MissionSettingData& row = MasterData::Instance().Mission().Get(id);
    const UserMissionData& missions = UserData::Instance().MissionData();
    const bool received = missions.HasReceived(id);
    const bool daily = row.group == static_cast<std::int32_t>(MissionGroup::Daily);
    // Set in both directions here, so this part needs no line in the reset above. A received daily
    // mission shows no remaining time.
    _remainDailyTimeRoot->SetActive(daily && !received);
    if (daily && !received) {
        // Measured from the opening; it does not count down while the popup stays.
        const std::int64_t remaining = DateUtil::RemainingSecToNextDay(
            DateUtil::DateFromUnixTimeWithFixedTimeZone(cellData.JudgedTime));
        _dailyRemainTimeText->SetText(LocalizedString::Instance().ReplaceWithKey(
            "mi_daily_remain", "remain",
            DateUtil::ConvertToStringWithPrecision(remaining, DateUtil::TimePrecision::Minutes)));
    }
    // Received is tested first, then receivable, and the rest is in progress; the stamp, the
    // button and the bar therefore never appear together.
    if (received) {
        _receivedMark->SetActive(true);
        _receivedGrayedOutCover->SetActive(true);
    } else if (missions.IsReceivable(id)) {
        _receiveButton->GetObject().SetActive(true);
    } else {
        _progressRoot->SetActive(true);
        const std::int64_t target = row.target_progress;
        // Progress can run past the target: 12 of 10 is shown as "10/10" with a full bar.
        const std::int64_t shown = std::min(missions.GetProgressByMissionId(id), target);
        // The range comes before the value, so the value is placed on this mission's scale and not
        // on one left in a reused cell. Setting it without notification keeps a mere redraw from
        // looking like input.
        _progressSlider->SetRange(0, static_cast<float>(target));
        _progressSlider->SetValueWithoutNotify(static_cast<float>(shown));
        _progressText->SetText(std::to_string(shown) + "/" + std::to_string(target));
    }
}

// ---- view

void MissionView::Init() {
    // The view is its own data source. It must be registered before the presenter's Init triggers
    // the first reload, which asks for the cells.
    _missionListScroller->SetDataSource(this);
    SetOnPushBackKey([this] { PlayCloseAnimation(); });
    _closeButton->SetOnPointerClickCallback([this] { PlayCloseAnimation(); });
    _closeUnderlayButton->SetOnPointerClickCallback([this] { PlayCloseAnimation(); });
    AnimationUtil::PlayPopupShowAnimation(*this, *_popupRoot, nullptr);
}

// The back key, the close button and the underlay all end here. The flag stays set, so OnClose,
// which unloads the scene, is reached through a single animation.
void MissionView::PlayCloseAnimation() {
    if (_isClosing)
        return;
    _isClosing = true;
    AnimationUtil::PlayPopupHideAnimation(*this, *_popupRoot, [this] {
        if (OnClose)
            OnClose();
    });
}

void MissionView::OnChangeGroup(MissionGroup group) {
    // Both tabs are set on each call, so the old one loses its focus as the new one gains it.
    _dailyTab->SetFocus(group == MissionGroup::Daily);
    _totalTab->SetFocus(group == MissionGroup::Total);
}

void MissionView::OnReloadMissionList() {
    // Index 0 puts the list back at its top, after a received reward as well as after a tab
    // change.
    _missionListScroller->Reload(0);
}

void MissionView::UpdateBadge(const MissionModel::BadgeDic& badgeDic) {
    // A group without an entry counts as having no badge, so an empty dictionary hides both.
    const auto shown = [&](MissionGroup group) {
        const auto it = badgeDic.find(group);
        return it != badgeDic.end() && it->second;
    };
    _dailyListTabBadge->SetActive(shown(MissionGroup::Daily));
    _totalListTabBadge->SetActive(shown(MissionGroup::Total));
}

int MissionView::GetNumberOfCells(engine::Scroller&) {
    // Before the presenter has set the callback the count is 0, which leaves the scroller no index
    // to request from GetCellView.
    return GetMissionCellDataList ? static_cast<int>(GetMissionCellDataList().size()) : 0;
}

float MissionView::GetCellViewSize(engine::Scroller&, int) {
    return CellSize.y;
}

engine::ScrollerCell* MissionView::GetCellView(engine::Scroller& scroller, int dataIndex, int) {
    // The cast holds because the template's factory is BuildCell, which returns this cell type. A
    // new kind of cell would need its own template and its own cast.
    auto* cell = static_cast<MissionScrollListCell*>(scroller.Dequeue(_cellTemplate));
    cell->GetObject().SetActive(true);
    // The click callback is copied into the cell, and the cell passes its data index back through
    // it.
    cell->Init(GetMissionCellDataList()[static_cast<std::size_t>(dataIndex)], OnClickReceiveButton);
    return cell;
}

// ---- presenter

void MissionPresenter::SubscribeModel() {
    MissionModel& model = GetModel();
    MissionView& view = GetView();
    // These have to be set before Init calls ReloadMissionList. The model skips callbacks that are
    // unset, so a later connection would miss the first list and its badges.
    model.OnReloadMissionList = [&view] { view.OnReloadMissionList(); };
    model.OnUpdateBadgeInfo = [&view](const MissionModel::BadgeDic& badges) {
        view.UpdateBadge(badges);
    };
    model.OnChangeGroup = [&view](MissionGroup group) { view.OnChangeGroup(group); };
}

void MissionPresenter::SubscribeView() {
    MissionModel& model = GetModel();
    MissionView& view = GetView();
    view.OnClose = [&model] { model.UnloadScene(); };
    // The written return type keeps this a reference to the model's list; without it the lambda
    // would return a copy on each call.
    view.GetMissionCellDataList = [&model]() -> const std::vector<MissionScrollListCellData>& {
        return model.DisplayedMissionList();
    };
    // The index counts in the displayed list, not among the visible rows, and the model checks its
    // range.
    view.OnClickReceiveButton = [&model](int index) {
        model.OnClickReceiveSingleRewardButton(index);
    };
    view.ReceiveAllRewardButton->SetOnPointerClickCallback(
        [&model] { model.OnClickReceiveAllRewardButton(); });
    // A tap on the tab already shown reaches the model too and ends at the early return of
    // ChangeGroup.
    view.DailyListTabButton->SetOnPointerClickCallback(
        [&model] { model.ChangeGroup(MissionGroup::Daily); });
    view.TotalListTabButton->SetOnPointerClickCallback(
        [&model] { model.ChangeGroup(MissionGroup::Total); });
}

void MissionPresenter::Init() {
    // The first focus is set directly on the view, since ChangeGroup would return at once for the
    // group that is already current. The reload then fills the list and the badges.
    GetView().OnChangeGroup(GetModel().CurrentTabGroup());
    GetModel().ReloadMissionList();
}

// ---- layout

namespace {

// The font size is an upper bound: the text may shrink to 12 to fit its box. The description, for
// example, starts at 21.
engine::Text* Label(engine::Object& parent, const std::string& name, engine::Vec2 size,
                    engine::Vec2 offset, float fontSize, engine::Color color,
                    engine::TextAlign align = engine::TextAlign::MiddleLeft, bool wrap = false) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    engine::Text* text = UiFactory::AddLabel(*o, "", fontSize, color, align, wrap);
    engine::TextStyle style = text->Style();
    style.autoSize = true;
    style.minFontSize = 12;
    text->SetStyle(style);
    return text;
}

MissionScrollListCell* BuildCell(engine::Object& parent) {
    engine::Object* o = engine::Object::Create("Cell", &parent);
    o->Transform().SetSizeDelta(CellSize);
    auto* cell = o->AddComponent<MissionScrollListCell>();
    // The plate is 10 lower than the cell, 140 against 150, which leaves 5 free above and below
    // and so separates neighbouring rows.
    engine::Object* plate = UiFactory::Centered(*o, "Plate", {CellSize.x, CellSize.y - 10});
    ScreenParts::Skinned(*plate, "panel_cell", engine::Color::White());

    engine::Object* icon = UiFactory::Centered(*plate, "_rewardIconUi", {96, 96}, {-175, 6});
    ScreenParts::Skinned(*icon, "icon_base", UiPalette::Panel);
    engine::Object* iconInner = UiFactory::Stretched(*icon, "Icon", 8, 8, 8, 8);
    cell->_rewardIconUi = RewardIconUi::Create(*iconInner);
    cell->_rewardText = Label(*plate, "_rewardText", {120, 24}, {-175, -54}, 16,
                              UiPalette::BodyText, engine::TextAlign::MiddleCenter);

    // The box spans x -115 to 215 and so starts to the right of the icon, which ends at -127. This
    // label alone wraps, as descriptions can need more than one line.
    cell->_descText = Label(*plate, "_descText", {330, 60}, {50, 32}, 21, UiPalette::BodyText,
                            engine::TextAlign::MiddleLeft, true);

    // The clock and the time hang under one root, so a single switch in Init hides both.
    cell->_remainDailyTimeRoot =
        UiFactory::Centered(*plate, "_remainDailyTimeRoot", {160, 30}, {-40, -34});
    engine::Object* clock =
        UiFactory::Centered(*cell->_remainDailyTimeRoot, "Clock", {26, 26}, {-66, 0});
    ScreenParts::Skinned(*clock, "icon_clock", UiPalette::TitleBand);
    cell->_dailyRemainTimeText = Label(*cell->_remainDailyTimeRoot, "_dailyRemainTimeText",
                                       {126, 28}, {16, 0}, 18, UiPalette::NoticeText);

    // The progress group, the receive button and the received stamp share the centre (140, -30).
    // That works because Init shows just one of them.
    cell->_progressRoot = UiFactory::Centered(*plate, "_progressRoot", {150, 56}, {140, -30});
    engine::Object* bar =
        UiFactory::Centered(*cell->_progressRoot, "_progressSlider", {140, 22}, {0, -12});
    ScreenParts::Skinned(*bar, "bar_back", UiPalette::TitleBand);
    cell->_progressSlider = bar->AddComponent<engine::Slider>();
    // The slider serves as a display, so the player must not be able to drag it.
    cell->_progressSlider->SetInteractable(false);
    engine::Object* fillArea = UiFactory::Stretched(*bar, "FillArea", 2, 2, 2, 2);
    engine::Object* fill = UiFactory::Stretched(*fillArea, "Fill");
    ScreenParts::Skinned(*fill, "bar_mission", engine::Color::FromBytes(255, 200, 58));
    // The slider sizes this rect to show its value; the fill area around it keeps a margin of 2
    // inside the bar.
    cell->_progressSlider->SetFillRect(fill);
    cell->_progressText = Label(*cell->_progressRoot, "_progressText", {140, 26}, {0, 14}, 18,
                                UiPalette::BodyText, engine::TextAlign::MiddleCenter);

    cell->_receiveButton = ScreenParts::Button(*plate, "_receiveButton", {140, 58}, {140, -30},
                                               "green", "mi_receive", 22);
    // Created after the row's contents and before the stamp, so that in child order the cover lies
    // over the row and the stamp over the cover.
    cell->_receivedGrayedOutCover = UiFactory::Stretched(*plate, "_receivedGrayedOutCover");
    ScreenParts::Skinned(*cell->_receivedGrayedOutCover, "mission_received_cover",
                         engine::Color(0.2f, 0.2f, 0.25f, 0.45f));
    cell->_receivedMark = UiFactory::Centered(*plate, "_receivedMark", {150, 64}, {140, -30});
    ScreenParts::Skinned(*cell->_receivedMark, "stamp_received",
                         engine::Color::FromBytes(72, 209, 122));
    return cell;
}

// Builds one tab and returns its focus switch. The button and the badge come back through the two
// out pointers, which are written without a test and so must not be null.
SelectableTab* BuildTab(engine::Object& parent, const std::string& name, engine::Vec2 offset,
                        const std::string& textKey, VnButton** button, engine::Object** badge) {
    engine::Object* o = UiFactory::Centered(parent, name, {220, 56}, offset);
    // One image has three uses: it takes the taps, it is the button's graphic, and SelectableTab
    // swaps its skin between on and off. It starts as off until the presenter sets the first
    // focus.
    engine::Image* base = ScreenParts::Skinned(*o, "tab_off", UiPalette::TitleBand);
    base->SetRaycastTarget(true);
    *button = o->AddComponent<VnButton>();
    (*button)->SetTargetGraphic(base);
    (*button)->ChangeSe(VnButton::SeType::Common);
    engine::Object* text = UiFactory::Stretched(*o, "Text", 10, 6, 10, 6);
    UiFactory::AddLabel(*text, "", 24, engine::Color::White(), engine::TextAlign::MiddleCenter,
                        false);
    LocalizedText::Attach(*text, textKey);
    *badge = ScreenParts::Badge(*o, "Badge", {100, 20});
    return o->AddComponent<SelectableTab>(**button, *base, UiSkin::Get("tab_on"),
                                          UiSkin::Get("tab_off"));
}

}  // namespace

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("MissionScene", scene);
    root->AddComponent<MissionModel>();
    auto* view = root->AddComponent<MissionView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<MissionPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", PanelSize, true);
    // Home shows dimmed through the underlay.
    frame.blur->GetObject().SetActive(false);
    // With this the area around the panel becomes a close button, which the view's Init connects.
    view->_closeUnderlayButton = frame.underlay;
    view->_popupRoot = frame.animationRoot;
    LocalizedText::Attach(frame.title->GetObject(), "mi_title");
    engine::Object& panel = *frame.panel;
    view->_closeButton = ScreenParts::Button(
        panel, "_closeButton", {56, 56}, {PanelSize.x / 2 - 36, PanelSize.y / 2 - 32}, "close", "");

    // The tabs are 220 wide at -116 and 116, so they span -226 to -6 and 6 to 226 with a gap of
    // 12.
    view->_dailyTab = BuildTab(panel, "DailyListTabButton", {-116, 330}, "mi_tab_daily",
                               &view->DailyListTabButton, &view->_dailyListTabBadge);
    view->_totalTab = BuildTab(panel, "TotalListTabButton", {116, 330}, "mi_tab_total",
                               &view->TotalListTabButton, &view->_totalListTabBadge);

    // At a height of 610 and an offset of -5 the area spans -310 to 300. It fits between the tabs,
    // which end at 302, and the receive-all button, which begins at -335.
    engine::Object* listArea = UiFactory::Centered(panel, "ListArea", {490, 610}, {0, -5});
    ScreenParts::Skinned(*listArea, "panel_dark", UiPalette::TitleBand);
    view->_missionListScroller = engine::Scroller::Create(*listArea, "_missionListScroller",
                                                          engine::ScrollDirection::Vertical);
    view->_missionListScroller->GetObject().Transform().StretchToParent(10, 10, 10, 10);
    // The factory captures nothing, so the scroller can call it long after Build has returned.
    view->_cellTemplate = engine::ScrollerCellTemplate(
        "MissionScrollListCell", CellSize,
        [](engine::Object& parent) -> engine::ScrollerCell* { return BuildCell(parent); });

    view->ReceiveAllRewardButton = ScreenParts::Button(panel, "ReceiveAllRewardButton", {300, 70},
                                                       {0, -370}, "yellow", "mi_receive_all", 26);
}

}  // namespace quorbit::MissionScene
