/*
 * Builds the collection popup and connects its view to the model. Build creates the objects and
 * stores the widget pointers; the presenter gives the view its page source and click handlers, and
 * its Init fills the pager and the count plate. A page the scroller asks for goes through the
 * pager callback to the list cell and on to its icon slots, while a tap travels back with its page
 * and slot index to the model. SubscribeView has to run before InitPageScroller, which calls
 * GetPageCellDataList straight away.
 */
#include "scenes/progression/library/MonsterCollectionScene.h"

#include <cstdio>
#include <string_view>

#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "scenes/common/ScreenParts.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"

namespace quorbit::MonsterCollection {
namespace {

// Five columns of 88 take 440 of the 450 in width, and the four rows that 20 icons need take 448
// of the 470 in height. A change to the slot size, the columns or the icons per page has to keep
// this fit.
constexpr engine::Vec2 PageSize{450, 470};
constexpr int Columns = 5;
constexpr engine::Vec2 IconSlot{88, 112};

}  // namespace

// ---- icon and page

void MonsterCollectionIconUi::Init(std::int32_t pageIndex, std::int32_t monsterIndexInPage,
                                   const MonsterCollectionIconData& iconData,
                                   const OnClick& onClickSelectButton) {
    // Written in place: the slot's name keeps its room from one fill to the next.
    char name[32];
    // The prefix has 12 characters and a 32-bit number at most 11, so 23 and the terminator fit in
    // the 32 bytes and n is the real length, not that of a cut text.
    const int n =
        std::snprintf(name, sizeof name, "MonsterIcon_%d", static_cast<int>(iconData.MonsterId));
    // snprintf reports an error with a negative value; that becomes an empty name, where a plain
    // cast would give a huge length.
    GetObject().SetName(std::string_view(name, static_cast<std::size_t>(n > 0 ? n : 0)));
    // Stored on every fill and read only at the click, so the handler wired once reports the page
    // the slot shows now, not the one it was first filled for.
    _pageIndex = pageIndex;
    _monsterIndexInPage = monsterIndexInPage;
    // Only the first fill's handler is kept. A different one passed on a later fill would have no
    // effect.
    if (!_isWired) {
        _isWired = true;
        _onClick = onClickSelectButton;
        engine::Handle<MonsterCollectionIconUi> self(this);
        _selectButton->SetOnPointerClickCallback([self] {
            if (MonsterCollectionIconUi* icon = self.GetIfExists(); icon && icon->_onClick)
                icon->_onClick(icon->_pageIndex, icon->_monsterIndexInPage);
        });
    }
    // Outside the wiring guard, because a refill may bring another monster or another known state.
    Dress(iconData.MonsterId, iconData.IsMonsterVisible);
}

void MonsterCollectionListCell::Init(std::int32_t pageIndex,
                                     const MonsterCollectionPageCellData& pageCellData,
                                     const MonsterCollectionIconUi::OnClick& onClickMonsterCell) {
    // The page's slots are refilled in place; those past the page's end are hidden.
    const auto& icons = pageCellData.MonsterIconDataList;
    // On a last page of 7 icons, slots 0 to 6 are filled and 7 to 19 hidden. The slots bound the
    // loop, so a page with more icons than slots would leave the rest out.
    for (std::size_t i = 0; i < _icons.size(); ++i) {
        const bool used = i < icons.size();
        if (_icons[i]->GetObject().ActiveSelf() != used)
            _icons[i]->GetObject().SetActive(used);
        if (used)
            _icons[i]->Init(pageIndex, static_cast<std::int32_t>(i), icons[i], onClickMonsterCell);
    }
}

// ---- view

void MonsterCollectionView::InitPageScroller() {
    const auto& pages = GetPageCellDataList();
    BuildPageDots(pages.size());
    // The known monsters' pictures on later pages are decoded while the popup opens, so
    // that the turn to them does not decode their sheet's page.
    if (SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance()) {
        const std::int32_t personality = UserData::Instance().Personality();
        std::vector<std::string> names;
        for (const auto& page : pages) {
            for (const auto& icon : page.MonsterIconDataList) {
                const auto* row = MasterData::Instance().Monster().ByID(icon.MonsterId);
                // Unknown monsters and ids without a master row add no name, and with no names at
                // all nothing is loaded ahead.
                if (icon.IsMonsterVisible && row)
                    names.push_back(CollectionParts::MonsterIconName(*row, personality));
            }
        }
        if (!names.empty())
            _iconsAhead = holder->LoadAhead(SpriteAtlasHolder::Sheet::MonsterIcon, names);
    }
    // The scroller and the slots keep the callbacks made below, so these look the view up through
    // a handle on each call and do nothing once it is gone.
    engine::Handle<MonsterCollectionView> self(this);
    // Made once: every fill of a page hands the same handler to its slots.
    MonsterCollectionIconUi::OnClick onClickMonsterCell = [self](std::int32_t p, std::int32_t i) {
        if (MonsterCollectionView* owner = self.GetIfExists(); owner && owner->OnClickMonsterCell)
            owner->OnClickMonsterCell(p, i);
    };
    _scroller->Init(
        0, static_cast<std::int32_t>(pages.size()),
        [self](std::int32_t index) {
            if (MonsterCollectionView* v = self.GetIfExists())
                v->OnChangePageIndex(index);
        },
        [self, onClickMonsterCell](engine::ScrollerCell& cell, engine::Scroller&,
                                   std::int32_t dataIndex, std::int32_t) {
            // A wrong cell type means the pager was built with another page factory, so it throws;
            // a view that is gone is no error and just ends the fill.
            auto* page = dynamic_cast<MonsterCollectionListCell*>(&cell);
            if (!page)
                throw engine::InvalidOperationException(
                    "A monster collection page is not a MonsterCollectionListCell");
            MonsterCollectionView* v = self.GetIfExists();
            if (!v)
                return;
            // The pages are fetched again on each fill instead of being captured, and at() throws
            // for an index outside them.
            const auto& pages = v->GetPageCellDataList();
            cell.GetObject().SetActive(true);
            page->Init(dataIndex, pages.at(static_cast<std::size_t>(dataIndex)),
                       onClickMonsterCell);
        });
}

void MonsterCollectionView::InitCountInfo(MonsterCollectionType collectionType,
                                          std::int32_t totalMonsterCount,
                                          std::int32_t visibleMonsterCount) {
    const bool bug = collectionType == MonsterCollectionType::Bug;
    const std::string text = CollectionLists::CountText(visibleMonsterCount, totalMonsterCount);
    SetCount(bug ? HardCollectionCountBaseColor : NormalCollectionCountBaseColor, text);
    // The same text goes into both labels: the outline is a second label set 2 to the right and 2
    // down, so text changed in only one of them would no longer line up.
    _countTextOutline->SetText(text);
    _countTextOutline->SetColor(bug ? HardCountOutlineColor : NormalCountOutlineColor);
}

// ---- presenter

void MonsterCollectionPresenter::SubscribeModel() {
    // Model and view sit on the same root object, so plain references are captured here, unlike
    // the handles in the scroller's callbacks.
    MonsterCollectionView& view = GetView();
    GetModel().OnAddScene = [&view] { view.SetGuideVisibility(false); };
    GetModel().OnReturnToScene = [&view] { view.SetGuideVisibility(true); };
}

void MonsterCollectionPresenter::SubscribeView() {
    MonsterCollectionModel& model = GetModel();
    MonsterCollectionView& view = GetView();
    view.SetOnClosePopup([&model] { model.UnloadScene(); });
    view.OnClickMonsterCell = [&model](std::int32_t p, std::int32_t i) {
        model.ShowMonsterDetail(p, i);
    };
    // The return type must be spelled out. Without it the lambda would return a copy of the pages,
    // and the caller would be left with a reference to a destroyed temporary.
    view.GetPageCellDataList = [&model]() -> const std::vector<MonsterCollectionPageCellData>& {
        return model.PageCellDataList();
    };
}

// The model's InitMonsterList has to come before this; otherwise the pager starts with no pages
// and both counts are 0.
void MonsterCollectionPresenter::Init() {
    MonsterCollectionView& view = GetView();
    view.InitPageScroller();
    const MonsterCollectionModel& model = GetModel();
    view.InitCountInfo(model.CollectionType(), model.TotalMonsterCount(),
                       model.VisibleMonsterCount());
}

// ---- layout

namespace {

MonsterCollectionListCell* BuildPage(engine::Object& parent) {
    engine::Object* o = engine::Object::Create("MonsterCollectionPage", &parent);
    o->Transform().SetSizeDelta(PageSize);
    auto* cell = o->AddComponent<MonsterCollectionListCell>();
    for (std::size_t i = 0; i < MonsterCollectionModel::MonsterCountMaxPerPage; ++i) {
        // Slots run left to right, then down, and their order in _icons is the index within the
        // page. Slot 7 is column 2, row 1, at (0, 58); slot 19 is column 4, row 3, at (176, -166).
        // The 2 taken from the column centres a row of five and has to change along with Columns.
        const int col = static_cast<int>(i) % Columns;
        const int row = static_cast<int>(i) / Columns;
        engine::Object* slot = UiFactory::Centered(*o, "MonsterIcon", IconSlot,
                                                   {(static_cast<float>(col) - 2) * IconSlot.x,
                                                    170 - static_cast<float>(row) * IconSlot.y});
        auto* icon = slot->AddComponent<MonsterCollectionIconUi>();
        icon->Build("_selectButton");
        cell->_icons.push_back(icon);
    }
    return cell;
}

// An arrow: the button's hit area stays put while its picture sways inside it.
VnButton* Arrow(engine::Object& panel, const char* name, const char* imageName, float x,
                const char* sprite, engine::Object*& image) {
    engine::Object* o = UiFactory::Centered(panel, name, {56, 96}, {x, -10});
    // The fully clear rect is the button's target. It is larger than the picture by 6 on the left
    // and right and by 8 above and below.
    auto* hit = UiFactory::AddRect(*o, engine::Color(1, 1, 1, 0), true);
    auto* button = o->AddComponent<VnButton>();
    button->SetTargetGraphic(hit);
    image = UiFactory::Centered(*o, imageName, {44, 80}, {0, 0});
    // The picture takes no raycasts, so the hit area alone decides where a tap counts, wherever
    // the picture has swayed to.
    ScreenParts::Skinned(*image, sprite, UiPalette::BodyText)->SetRaycastTarget(false);
    return button;
}

}  // namespace

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("MonsterCollectionScene", scene);
    root->AddComponent<MonsterCollectionModel>();
    auto* view = root->AddComponent<MonsterCollectionView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<MonsterCollectionPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    // The panel ends above the bottom band, where the library's banner advert lies.
    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", {510, 720}, true);
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    frame.title->SetText(LocalizedString::Instance().Get("mc_title"));
    engine::Object& panel = *frame.panel;
    // Centred at 231 and 336 with a half size of 28, the button reaches 259 and 364, which is 4
    // past the panel's edges at 255 and 360.
    view->SetCloseButton(ScreenParts::IconButton(panel, "_closeButton", {56, 56}, {231, 336},
                                                 "button_close_normal"));
    engine::Object* count = UiFactory::Centered(panel, "_countBase", {200, 48}, {0, 262});
    // Plate and outline start in the Normal colours; InitCountInfo sets them again for whichever
    // collection is open.
    view->_countBase = ScreenParts::Skinned(*count, "name_plate_1",
                                            MonsterCollectionView::NormalCollectionCountBaseColor);
    view->_countBase->SetType(engine::Image::Type::Sliced);
    view->_countTextOutline =
        ScreenParts::Label(*count, "_countTextOutline", {190, 44}, {2, -2}, 28,
                           MonsterCollectionView::NormalCountOutlineColor);
    view->_countText =
        ScreenParts::Label(*count, "_countText", {190, 44}, {0, 0}, 28, engine::Color::White());

    engine::Object* pager = UiFactory::Centered(panel, "Pager", PageSize, {0, -10});
    // The factory returns the base cell type the pager works with, and the fill callback in
    // InitPageScroller casts it back to MonsterCollectionListCell.
    view->_scroller = CollectionParts::AddPager(
        *pager, "_scroller", "MonsterCollectionPage", PageSize,
        [](engine::Object& parent) -> engine::ScrollerCell* { return BuildPage(parent); });
    view->_showPrevButton = Arrow(panel, "_showPrevButton", "_prevArrowImage", -226, "arrow_left",
                                  view->_prevArrowImage);
    view->_showNextButton = Arrow(panel, "_showNextButton", "_nextArrowImage", 226, "arrow_right",
                                  view->_nextArrowImage);
    view->_pageIndexObjectRoot =
        UiFactory::Centered(panel, "_pageIndexObjectRoot", {440, 30}, {0, -286});
}

}  // namespace quorbit::MonsterCollection
