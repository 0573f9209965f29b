/*
 * Builds the detail popup and writes a monster's panel from its master row and the player's defeat
 * count. The presenter starts the pager at the model's default index, and the view passes the
 * monster to show to UpdateMonsterId, which switches the panel and has Fill set the labels. Fill
 * keeps the finished texts of each monster and calls Write only when none match the present count.
 * The flags from MonsterDetailLines::For travel with those texts, so what was written and what is
 * shown follow the same decision.
 */
#include "scenes/progression/library/MonsterDetailScene.h"

#include <algorithm>

#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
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

namespace quorbit::MonsterDetailScene {
namespace {

constexpr engine::Vec2 PageSize{440, 330};

// Throws for an id the master data does not hold, so callers get a reference and need no null
// check.
const MonsterSettingData& Row(std::int32_t monsterId) {
    const auto* row = MasterData::Instance().Monster().ByID(monsterId);
    if (!row)
        throw engine::InvalidOperationException("No monster " + std::to_string(monsterId));
    return *row;
}

// No entry means 0 defeats, which keeps back each line whose required count is above 0.
std::int64_t DefeatedCount(std::int32_t monsterId) {
    const std::int64_t* count = UserData::Instance().DefeatedMonsterCountList().Find(monsterId);
    return count ? *count : 0;
}

void Show(engine::Object& object, bool shown) {
    if (object.ActiveSelf() != shown)
        object.SetActive(shown);
}

}  // namespace

void MonsterDetailModel::InitMonsterIdList(const std::vector<std::int32_t>& desiredMonsterIdList,
                                           std::int32_t defaultIndex) {
    _defaultSelectedIndex = defaultIndex;
    // The index is kept as it came. It still fits when a single monster is doubled: the list 7
    // becomes 7, 7 and index 0 points at the same monster.
    _monsterIdList = CollectionLists::PagerIds(desiredMonsterIdList);
}

void MonsterDetailScrollerCell::Init(std::int32_t monsterId) {
    NameAfter("MonsterPage_", monsterId);
    MonsterFigureCell::Init(monsterId);
}

MonsterDetailLines MonsterDetailLines::For(const MonsterSettingData& row,
                                           std::int64_t defeatedCount) {
    const GeneralSettingData& g = MasterData::Instance().General();
    MonsterDetailLines lines;
    // Each line has its own threshold, and none depends on another. If the description asked for
    // 1, the reward for 5 and the agility for 10, a count of 5 would show the first two and not
    // the third.
    lines.showsDesc = defeatedCount >= g.required_defeated_count_for_monster_desc;
    lines.showsReward = defeatedCount >= g.required_defeated_count_for_monster_reward;
    lines.showsAgi = defeatedCount >= g.required_defeated_count_for_monster_agi;
    // A row that drops nothing (id 0) has no drop line to show, not "item_0 (0%)".
    lines.showsDrop =
        defeatedCount >= g.required_defeated_count_for_monster_drop_item && row.drop_item_id != 0;
    return lines;
}

// ---- the panel

void MonsterDetailInfoUi::UpdateMonsterId(std::int32_t monsterId) {
    // A repeat of the same monster changes nothing, which also covers a lone monster held on two
    // pages. It follows that a new defeat count for the monster on display is not picked up until
    // another monster has been shown in between.
    if (_displayedMonsterId == monsterId)
        return;
    // Has to be read before the next line stores the id, since from then on has_value is true and
    // the first showing could not be told from a later one.
    const bool wasShown = _displayedMonsterId.has_value();
    _displayedMonsterId = monsterId;
    engine::Handle<MonsterDetailInfoUi> self(this);
    // The fill is handed over as a callback with its own copy of the id and a handle to the panel,
    // so it does nothing if the panel is gone when it is called.
    CollectionParts::SwitchDetailPanel(*this, *_infoRootCanvasGroup, wasShown, [self, monsterId] {
        if (MonsterDetailInfoUi* ui = self.GetIfExists())
            ui->Fill(monsterId);
    });
}

void MonsterDetailInfoUi::Fill(std::int32_t monsterId) {
    const MonsterSettingData& row = Row(monsterId);
    const std::int64_t count = DefeatedCount(monsterId);
    // Both id and count have to match: texts written at 4 defeats do not serve at 5, as the count
    // line differs and a threshold may have been passed.
    auto texts = std::find_if(_texts.begin(), _texts.end(), [&](const PanelTexts& t) {
        return t.monsterId == monsterId && t.defeatedCount == count;
    });
    if (texts == _texts.end()) {
        // A monster is written out once (again when its count has changed): paging through
        // the ones met already only copies their texts into the labels.
        texts = std::find_if(_texts.begin(), _texts.end(),
                             [&](const PanelTexts& t) { return t.monsterId == monsterId; });
        // A new entry is added only for a monster that has none; an outdated one is overwritten,
        // so the list holds at most one entry a monster. The iterator is taken from emplace
        // because growing the vector may invalidate the old one.
        if (texts == _texts.end())
            texts = _texts.emplace(_texts.end());
        *texts = Write(row, monsterId, count);
    }
    // The reference stays valid to the end of the method, as nothing below adds to _texts.
    const PanelTexts& t = *texts;
    _nameText->SetText(std::string_view(t.name));
    _stageNameText->SetText(std::string_view(t.stageName));
    _numberText->SetText(std::string_view(t.number));
    _attackElementTypeText->SetText(std::string_view(t.attackElement));
    _defeatedCountText->SetText(std::string_view(t.defeatedCountLine));
    // A hidden label keeps the text of an earlier monster, so its text is set whenever it is
    // shown. The drop line works the same way.
    Show(_descText->GetObject(), t.lines.showsDesc);
    if (t.lines.showsDesc)
        _descText->SetText(std::string_view(t.desc));
    // Set even when empty: this label is not hidden here, so the empty text is what clears the
    // previous monster's rewards and agility.
    _extraDescText->SetText(std::string_view(t.extra));
    Show(_dropItemText->GetObject(), t.lines.showsDrop);
    if (t.lines.showsDrop)
        _dropItemText->SetText(std::string_view(t.drop));
    // Type 4 shows both stamps, 3 only the boss stamp, 2 only the rare stamp, and other values
    // neither.
    Show(*_bossStamp, row.type == 3 || row.type == 4);
    Show(*_rareStamp, row.type == 2 || row.type == 4);
}

// Touches no label, so that Fill can store the result and use it again. Texts whose flag is off
// stay empty; once a higher count turns the flag on, Fill has the whole entry written anew.
MonsterDetailInfoUi::PanelTexts MonsterDetailInfoUi::Write(const MonsterSettingData& row,
                                                           std::int32_t monsterId,
                                                           std::int64_t count) {
    const LocalizedString& texts = LocalizedString::Instance();
    PanelTexts t;
    t.monsterId = monsterId;
    t.defeatedCount = count;
    t.lines = MonsterDetailLines::For(row, count);
    t.name = LocalizeUtil::GetMonsterName(monsterId);
    t.stageName = LocalizeUtil::GetStageName(SettingDataUtil::CalcStageId(monsterId));
    t.number = "No." + row.library_number;
    // The element's name is itself a localized text, found by a key built from the number: type 2
    // reads co_element_2.
    t.attackElement = LocalizedString::Replace(
        texts.Get("md_attack_element"), "element",
        texts.Get("co_element_" + std::to_string(row.attack_element_type)));
    t.defeatedCountLine = LocalizedString::Replace(texts.Get("md_defeated_count"), "count", count);
    if (t.lines.showsDesc)
        t.desc = LocalizeUtil::GetMonsterDesc(monsterId);
    // Reward and agility share one label, so both are appended to the same string and either can
    // stand alone. No separator is added here; a break between them has to come from the localized
    // texts.
    if (t.lines.showsReward)
        t.extra += LocalizeUtil::ReplaceCoinCount(
            LocalizedString::Replace(texts.Get("md_reward"), "exp", row.exp), row.coin);
    if (t.lines.showsAgi)
        t.extra += LocalizedString::Replace(texts.Get("md_agi"), "agi", row.agi);
    if (t.lines.showsDrop)
        t.drop = LocalizedString::Replace(
            LocalizeUtil::ReplaceItemName(texts.Get("md_drop_item"), row.drop_item_id), "percent",
            row.drop_item_percent);
    return t;
}

// ---- layout

namespace {

MonsterDetailScrollerCell* BuildPage(engine::Object& parent) {
    engine::Object* o = engine::Object::Create("MonsterPage", &parent);
    auto* cell = o->AddComponent<MonsterDetailScrollerCell>();
    cell->Build(PageSize, "_attackButton");
    return cell;
}

engine::Text* Line(engine::Object& info, const char* name, engine::Vec2 size, engine::Vec2 offset,
                   float fontSize, bool wrap = false) {
    engine::Object* o = UiFactory::Centered(info, name, size, offset);
    engine::Text* text = UiFactory::AddLabel(*o, "", fontSize, UiPalette::BodyText,
                                             engine::TextAlign::MiddleCenter, wrap);
    // Style is changed on a copy and takes effect only through SetStyle. With autoSize on, a long
    // text can shrink from the given size down to 12 to fit its box.
    engine::TextStyle style = text->Style();
    style.autoSize = true;
    style.minFontSize = 12;
    text->SetStyle(style);
    return text;
}

}  // namespace

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("MonsterDetailScene", scene);
    root->AddComponent<MonsterDetailModel>();
    auto* view = root->AddComponent<MonsterDetailView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<MonsterDetailPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    // The panel ends above the bottom band, where the library's banner advert lies.
    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", {500, 760}, false);
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    engine::Object& panel = *frame.panel;
    view->SetCloseButton(ScreenParts::IconButton(panel, "_closeButton", {56, 56}, {226, 356},
                                                 "button_close_normal"));
    // The pager covers heights 25 to 355 and the info panel below it -363 to 7, which leaves a gap
    // of 18 between them inside the panel's 380 either way.
    engine::Object* pager = UiFactory::Centered(panel, "Pager", PageSize, {0, 190});
    view->_monsterScroller = CollectionParts::AddPager(
        *pager, "_monsterScroller", "MonsterPage", PageSize,
        [](engine::Object& parent) -> engine::ScrollerCell* { return BuildPage(parent); });
    view->_showPrevButton =
        ScreenParts::IconButton(panel, "_showPrevButton", {44, 80}, {-226, 190}, "arrow_left");
    view->_showNextButton =
        ScreenParts::IconButton(panel, "_showNextButton", {44, 80}, {226, 190}, "arrow_right");
    // The arrows here have no separate picture: the button's own object serves as the image, so
    // whatever moves the image moves the hit area too.
    view->_prevArrowImage = &view->_showPrevButton->GetObject();
    view->_nextArrowImage = &view->_showNextButton->GetObject();

    engine::Object* info =
        UiFactory::Centered(panel, "_monsterDetailInfoUi", {460, 370}, {0, -178});
    auto* infoUi = info->AddComponent<MonsterDetailInfoUi>();
    // The group governs the whole info panel. MonsterDetailInfoUi::Init sets its alpha to 0, so
    // the empty labels are not seen before the first monster is filled in.
    infoUi->_infoRootCanvasGroup = info->AddComponent<engine::CanvasGroup>();
    ScreenParts::Skinned(*UiFactory::Stretched(*info, "Base"), "panel_cell", engine::Color::White())
        ->SetType(engine::Image::Type::Sliced);
    infoUi->_numberText = ScreenParts::Label(*info, "_numberText", {200, 32}, {-110, 160}, 20,
                                             UiPalette::BodyText, engine::TextAlign::MiddleLeft);
    const auto stamp = [&](const char* name, const char* sprite, float x) {
        engine::Object* o = UiFactory::Centered(*info, name, {84, 42}, {x, 160});
        ScreenParts::Skinned(*o, sprite, UiPalette::NoticeText);
        return o;
    };
    // Each stamp has its own place, since a monster of type 4 shows both at once.
    infoUi->_bossStamp = stamp("_bossStamp", "mark_boss", 110);
    infoUi->_rareStamp = stamp("_rareStamp", "mark_rare", 186);
    infoUi->_nameText = Line(*info, "_nameText", {420, 42}, {0, 118}, 30);
    infoUi->_stageNameText = Line(*info, "_stageNameText", {420, 28}, {0, 82}, 20);
    infoUi->_attackElementTypeText = Line(*info, "_attackElementTypeText", {420, 28}, {0, 52}, 20);
    infoUi->_defeatedCountText = Line(*info, "_defeatedCountText", {420, 28}, {0, 22}, 20);
    // The description and the extra line wrap in taller boxes; the other lines stay on one row and
    // rely on shrinking alone.
    infoUi->_descText = Line(*info, "_descText", {424, 96}, {0, -46}, 18, true);
    infoUi->_extraDescText = Line(*info, "_extraDescText", {424, 56}, {0, -120}, 18, true);
    infoUi->_dropItemText = Line(*info, "_dropItemText", {424, 30}, {0, -162}, 18);
    view->_monsterDetailInfoUi = infoUi;
}

}  // namespace quorbit::MonsterDetailScene
