/*
 * Draws the pet collection as a pager of reusable pages. Build lays out the popup and gives the
 * scroller a factory for page cells, and the presenter binds the view to the model before the
 * pages and the count are filled. When the scroller needs a page, its fill callback looks up that
 * page's data in the model and the cell rewrites its icon slots. Taps travel the other way, from
 * the icon through OnClickPetCell to ShowPetDetail, as a page index and a position in the page.
 */
#include "scenes/pet/PetCollectionScene.h"

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"

namespace quorbit::PetCollectionScene {
namespace {

// Five columns of 88 take 440 of the 450 width, and four rows of 112 take 448 of the 470 height. A
// change to the page's icon count, the columns or the slot size has to keep this fit.
constexpr engine::Vec2 PageSize{450, 470};
constexpr int Columns = 5;
constexpr engine::Vec2 IconSlot{88, 112};

// Accepts null, and skips SetActive when the object is already in the wanted state, which is
// common when pages are refilled.
void Show(engine::Object* object, bool shown) {
    if (object && object->ActiveSelf() != shown)
        object->SetActive(shown);
}

}  // namespace

// ---- icon and page

void PetCollectionIconUi::Init(std::int32_t pageIndex, std::int32_t indexInPage,
                               const PetCollectionIconData& data, const OnClick& onClick) {
    // The handler is replaced on each refill because the slot may now stand for another page. It
    // captures the callback by value, since the reference passed in need not outlive this call.
    _selectButton->SetOnPointerClickCallback([onClick, pageIndex, indexInPage] {
        if (onClick)
            onClick(pageIndex, indexInPage);
    });
    // The mark follows the challenge flag alone, and has to be hidden explicitly because the slot
    // may still show it from its previous monster.
    Show(_challengeMark, data.IsVisibleChallengeClearedMark);
    Dress(data.MonsterId, data.IsIconVisible);
}

void PetCollectionListCell::Init(std::int32_t pageIndex, const PetCollectionPageCellData& page,
                                 const PetCollectionIconUi::OnClick& onClick) {
    // The page's slots are refilled in place; those past the page's end are hidden.
    const auto& icons = page.PetIconDataList;
    for (std::size_t i = 0; i < _icons.size(); ++i) {
        // On a last page with 5 icons, slots 0 to 4 are filled and 5 to 19 are hidden. A hidden
        // slot keeps its old contents until it is used again.
        const bool used = i < icons.size();
        Show(&_icons[i]->GetObject(), used);
        if (used)
            _icons[i]->Init(pageIndex, static_cast<std::int32_t>(i), icons[i], onClick);
    }
}

// ---- view

void PetCollectionView::InitPageScroller() {
    // GetPageCellDataList must be bound by now, as calling an empty std::function throws.
    // SubscribeView does the binding.
    const auto& pages = GetPageCellDataList();
    BuildPageDots(pages.size());
    // The scroller keeps these callbacks, so they hold a handle and do nothing once the view is
    // gone.
    engine::Handle<PetCollectionView> self(this);
    _scroller->Init(
        0, static_cast<std::int32_t>(pages.size()),
        [self](std::int32_t index) {
            if (PetCollectionView* v = self.GetIfExists())
                v->OnChangePageIndex(index);
        },
        [self](engine::ScrollerCell& cell, engine::Scroller&, std::int32_t dataIndex,
               std::int32_t) {
            PetCollectionView* v = self.GetIfExists();
            auto* page = dynamic_cast<PetCollectionListCell*>(&cell);
            if (!v || !page)
                return;
            // By reference: a page turn copies no list.
            const auto& pages = v->GetPageCellDataList();
            // The negative test comes before the cast to an unsigned type, so an index outside the
            // list is dropped before it is used.
            if (dataIndex < 0 || static_cast<std::size_t>(dataIndex) >= pages.size())
                return;
            // Activated before filling, in case the cell comes back from the scroller inactive.
            cell.GetObject().SetActive(true);
            page->Init(dataIndex, pages[static_cast<std::size_t>(dataIndex)],
                       [self](std::int32_t p, std::int32_t i) {
                           if (PetCollectionView* owner = self.GetIfExists();
                               owner && owner->OnClickPetCell)
                               owner->OnClickPetCell(p, i);
                       });
        });
}

void PetCollectionView::InitCountInfo(PetCollectionType type, std::int32_t totalCount,
                                      std::int32_t visibleCount) {
    // Replaces the Normal colour that Build gave the count's base, so the collection type is what
    // decides it.
    SetCount(type == PetCollectionType::Hard ? HardCollectionCountBaseColor
                                             : NormalCollectionCountBaseColor,
             PetCollectionModel::CountText(visibleCount, totalCount));
}

// ---- presenter

void PetCollectionPresenter::SubscribeModel() {
    PetCollectionView& view = GetView();
    // The guide is hidden while the detail scene lies on top and shown again on return.
    GetModel().OnAddScene = [&view] { view.SetGuideVisibility(false); };
    GetModel().OnReturnToScene = [&view] { view.SetGuideVisibility(true); };
}

void PetCollectionPresenter::SubscribeView() {
    PetCollectionModel& model = GetModel();
    PetCollectionView& view = GetView();
    view.SetOnClosePopup([&model] { model.UnloadScene(); });
    view.OnClickPetCell = [&model](std::int32_t p, std::int32_t i) { model.ShowPetDetail(p, i); };
    // The return type is written out because a lambda would otherwise return a copy, and the
    // reference handed on by std::function would then point to a destroyed list.
    view.GetPageCellDataList = [&model]() -> const std::vector<PetCollectionPageCellData>& {
        return model.PageCellDataList();
    };
}

// Reads pages and counts as they are at this moment, so InitPetList must have run on the model
// before; otherwise the popup shows no pages and a count of zero.
void PetCollectionPresenter::Init() {
    PetCollectionView& view = GetView();
    view.InitPageScroller();
    const PetCollectionModel& model = GetModel();
    view.InitCountInfo(model.CollectionType(), model.TotalPetCount(), model.VisiblePetCount());
}

// ---- layout

namespace {

// Makes one page with its full set of 20 slots. They are appended in index order, so _icons[i] is
// the place of the page's i-th icon.
PetCollectionListCell* BuildPage(engine::Object& parent) {
    engine::Object* o = engine::Object::Create("PetCollectionPage", &parent);
    o->Transform().SetSizeDelta(PageSize);
    auto* cell = o->AddComponent<PetCollectionListCell>();
    for (std::size_t i = 0; i < PetCollectionModel::PetCountMaxPerPage; ++i) {
        const int col = static_cast<int>(i) % Columns;
        const int row = static_cast<int>(i) / Columns;
        // Subtracting 2 centres the five columns, with x running from -176 to 176, and the rows go
        // down from 170 to -166. Slot 7 is column 2, row 1, and lands at x 0, y 58.
        engine::Object* slot = UiFactory::Centered(*o, "PetIcon_" + std::to_string(i), IconSlot,
                                                   {(static_cast<float>(col) - 2) * IconSlot.x,
                                                    170 - static_cast<float>(row) * IconSlot.y});
        auto* icon = slot->AddComponent<PetCollectionIconUi>();
        icon->Build("Frame");
        icon->_challengeMark =
            &ScreenParts::Skinned(*UiFactory::Centered(*slot, "ChallengeMark", {30, 30}, {30, 38}),
                                  "mark_selected", engine::Color::White())
                 ->GetObject();
        cell->_icons.push_back(icon);
    }
    return cell;
}

}  // namespace

// Sets up the frame, the pager and the references the view needs; no monster data is read here.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("PetCollectionScene", scene);
    root->AddComponent<PetCollectionModel>();
    auto* view = root->AddComponent<PetCollectionView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<PetCollectionPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", {510, 720}, true);
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    frame.title->SetText(LocalizedString::Instance().Get("pet_collection_title"));
    engine::Object& panel = *frame.panel;
    view->SetCloseButton(
        ScreenParts::IconButton(panel, "CloseButton", {56, 56}, {231, 336}, "button_close_normal"));
    engine::Object* count = UiFactory::Centered(panel, "CountBase", {180, 48}, {0, 262});
    view->_countBase =
        UiFactory::AddRect(*count, PetCollectionView::NormalCollectionCountBaseColor);
    view->_countText =
        ScreenParts::Label(*count, "CountText", {170, 44}, {0, 0}, 28, engine::Color::White());

    engine::Object* pager = UiFactory::Centered(panel, "Pager", PageSize, {0, -10});
    // The factory must return a PetCollectionListCell, because the fill callback casts to that
    // type and skips other cells.
    view->_scroller = CollectionParts::AddPager(
        *pager, "PageScroller", "PetCollectionPage", PageSize,
        [](engine::Object& parent) -> engine::ScrollerCell* { return BuildPage(parent); });
    view->_showPrevButton =
        ScreenParts::IconButton(panel, "ShowPrevButton", {44, 80}, {-232, -10}, "arrow_left");
    view->_showNextButton =
        ScreenParts::IconButton(panel, "ShowNextButton", {44, 80}, {232, -10}, "arrow_right");
    // The arrow images are the buttons' own objects, so hiding one takes its touch area away as
    // well.
    view->_prevArrowImage = &view->_showPrevButton->GetObject();
    view->_nextArrowImage = &view->_showNextButton->GetObject();
    // An empty holder for now: the number of dots is known only when InitPageScroller passes the
    // page count to BuildPageDots.
    view->_pageIndexObjectRoot = UiFactory::Centered(panel, "PageDots", {400, 30}, {0, -286});
}

}  // namespace quorbit::PetCollectionScene
