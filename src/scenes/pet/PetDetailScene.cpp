/*
 * Builds the detail popup and fills its text panel with the data of the monster on the current
 * page. The model keeps the id list and the start index, and the presenter passes that index to
 * the view, which hands the panel an id whenever a page is to be shown. The panel ignores an id it
 * already has, and otherwise lets a shared helper switch the panel and call back to refill it.
 * Names and types come from the master data, while two of the stamps come from the player's own
 * lists.
 */
#include "scenes/pet/PetDetailScene.h"

#include <algorithm>

#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "player/UserData.h"
#include "scenes/common/CollectionLists.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"

namespace quorbit::PetDetailScene {
namespace {

constexpr engine::Vec2 PageSize{440, 330};

// The result is a reference to the row held by the master data. An id without a row throws here,
// so callers need no null test.
const MonsterSettingData& Row(std::int32_t monsterId) {
    const auto* row = MasterData::Instance().Monster().ByID(monsterId);
    if (!row)
        throw engine::InvalidOperationException("No monster " + std::to_string(monsterId));
    return *row;
}

bool Holds(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

void PetDetailModel::InitMonsterIdList(const std::vector<std::int32_t>& monsterIds,
                                       std::int32_t defaultIndex) {
    // The index is stored as given, without a range check, and it refers to the list after
    // PagerIds has prepared it.
    _defaultSelectedIndex = defaultIndex;
    _monsterIdList = CollectionLists::PagerIds(monsterIds);
}

// ---- the panel

void PetDetailInfoUi::UpdateMonsterId(std::int32_t monsterId) {
    if (_displayedMonsterId == monsterId)
        return;
    // Read before the id is overwritten, because it tells the helper whether an earlier monster
    // was on the panel. On the first call the optional is empty, so even id 0 gets past the
    // comparison above.
    const bool wasShown = _displayedMonsterId.has_value();
    _displayedMonsterId = monsterId;
    engine::Handle<PetDetailInfoUi> self(this);
    // The callback carries its own copy of the id and looks the panel up through the handle, so a
    // panel destroyed before it runs is left alone.
    CollectionParts::SwitchDetailPanel(*this, *_infoRootCanvasGroup, wasShown, [self, monsterId] {
        if (PetDetailInfoUi* ui = self.GetIfExists())
            ui->Fill(monsterId);
    });
}

void PetDetailInfoUi::Fill(std::int32_t monsterId) {
    // Fetched first, so an unknown id throws before a label or stamp has changed.
    const MonsterSettingData& row = Row(monsterId);
    _nameText->SetText(LocalizeUtil::GetMonsterName(monsterId));
    _numberText->SetText("No." + row.library_number);
    const UserData& user = UserData::Instance();
    _getStamp->SetActive(Holds(user.PetData().HatchedMonsterIdList(), monsterId));
    _challengeStamp->SetActive(
        Holds(user.ChallengeData().ChallengeCompletedMonsterIdList(), monsterId));
    // Type 4 lights both stamps: type 2 gives rare alone, 3 gives boss alone, 4 gives the two
    // together, and other values give neither.
    _bossStamp->SetActive(row.type == 3 || row.type == 4);
    _rareStamp->SetActive(row.type == 2 || row.type == 4);
}

// ---- layout

namespace {

PetDetailScrollerCell* BuildPage(engine::Object& parent) {
    engine::Object* o = engine::Object::Create("PetDetailPage", &parent);
    auto* cell = o->AddComponent<PetDetailScrollerCell>();
    cell->Build(PageSize, "AttackButton");
    return cell;
}

}  // namespace

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("PetDetailScene", scene);
    root->AddComponent<PetDetailModel>();
    auto* view = root->AddComponent<PetDetailView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<PetDetailPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", {500, 640}, false);
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    engine::Object& panel = *frame.panel;
    view->SetCloseButton(
        ScreenParts::IconButton(panel, "CloseButton", {56, 56}, {226, 296}, "button_close_normal"));
    engine::Object* pager = UiFactory::Centered(panel, "Pager", PageSize, {0, 90});
    view->_monsterScroller = CollectionParts::AddPager(
        *pager, "MonsterScroller", "PetDetailPage", PageSize,
        [](engine::Object& parent) -> engine::ScrollerCell* { return BuildPage(parent); });
    view->_showPrevButton =
        ScreenParts::IconButton(panel, "ShowPrevButton", {44, 80}, {-226, 90}, "arrow_left");
    view->_showNextButton =
        ScreenParts::IconButton(panel, "ShowNextButton", {44, 80}, {226, 90}, "arrow_right");
    view->_prevArrowImage = &view->_showPrevButton->GetObject();
    view->_nextArrowImage = &view->_showNextButton->GetObject();

    // Centred at -190 and 200 high, the panel spans -290 to -90; the pager above spans -75 to 255,
    // which leaves 15 units between them.
    engine::Object* info = UiFactory::Centered(panel, "Info", {440, 200}, {0, -190});
    auto* infoUi = info->AddComponent<PetDetailInfoUi>();
    infoUi->_infoRootCanvasGroup = info->AddComponent<engine::CanvasGroup>();
    ScreenParts::Skinned(*UiFactory::Stretched(*info, "Base"), "panel_cell", engine::Color::White())
        ->SetType(engine::Image::Type::Sliced);
    infoUi->_numberText = ScreenParts::Label(*info, "NumberText", {200, 36}, {-100, 66}, 22,
                                             UiPalette::BodyText, engine::TextAlign::MiddleLeft);
    infoUi->_nameText =
        ScreenParts::Label(*info, "NameText", {400, 48}, {0, 20}, 30, UiPalette::BodyText);
    // Stamps are 96 wide and their centres 100 apart, so the four stand in a row with gaps of 4.
    // Fill decides which of them show.
    const auto stamp = [&](const char* name, const char* sprite, float x) {
        engine::Object* o = UiFactory::Centered(*info, name, {96, 48}, {x, -52});
        ScreenParts::Skinned(*o, sprite, UiPalette::NoticeText);
        return o;
    };
    infoUi->_bossStamp = stamp("BossStamp", "mark_boss", -150);
    infoUi->_rareStamp = stamp("RareStamp", "mark_rare", -50);
    infoUi->_getStamp = stamp("GetStamp", "stamp_new", 50);
    infoUi->_challengeStamp = stamp("ChallengeStamp", "stamp_clear", 150);
    view->_petDetailInfoUi = infoUi;
}

}  // namespace quorbit::PetDetailScene
