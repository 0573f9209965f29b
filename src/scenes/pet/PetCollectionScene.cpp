#include "scenes/pet/PetCollectionScene.h"

#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "scenes/common/ScreenParts.h"
#include "services/audio/AudioManager.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/UiSkin.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"

namespace quorbit::PetCollectionScene {
namespace {

constexpr engine::Vec2 PageSize{450, 470};
constexpr int Columns = 5;
constexpr engine::Vec2 IconSlot{88, 112};

void Show(engine::Object* object, bool shown) {
    if (object && object->ActiveSelf() != shown)
        object->SetActive(shown);
}

}  // namespace

// ---- icon and page

void PetCollectionIconUi::Init(std::int32_t pageIndex, std::int32_t indexInPage,
                               const PetCollectionIconData& data, const OnClick& onClick) {
    _selectButton->SetOnPointerClickCallback([onClick, pageIndex, indexInPage] {
        if (onClick)
            onClick(pageIndex, indexInPage);
    });
    _selectButton->SetInteractable(data.IsIconVisible);
    Show(_challengeMark, data.IsVisibleChallengeClearedMark);
    const auto* row = MasterData::Instance().Monster().ByID(data.MonsterId);
    const std::int32_t type = row ? row->type : 1;
    // Mob 1, RareMob 2, Boss 3, RareBoss 4: the rare ones share the rare look.
    const int look = type == 2 || type == 4 ? 2 : type == 3 ? 3 : 1;
    UiSkin::Dress(*_frame, "frame_monster_" + std::to_string(look));
    Show(&_base->GetObject(), data.IsIconVisible);
    Show(&_icon->GetObject(), data.IsIconVisible);
    if (!data.IsIconVisible)
        return;
    std::string name = "monster_icon_" + std::to_string(data.MonsterId);
    if (row && row->is_player_spine == 1)
        name += "_" + std::to_string(UserData::Instance().Personality());
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    _icon->SetSprite(holder ? holder->Find(SpriteAtlasHolder::Sheet::MonsterIcon, name) : nullptr);
}

void PetCollectionListCell::Init(std::int32_t pageIndex, const PetCollectionPageCellData& page,
                                 const PetCollectionIconUi::OnClick& onClick) {
    // The page's slots are refilled in place; those past the page's end are hidden.
    const auto& icons = page.PetIconDataList;
    for (std::size_t i = 0; i < _icons.size(); ++i) {
        const bool used = i < icons.size();
        Show(&_icons[i]->GetObject(), used);
        if (used)
            _icons[i]->Init(pageIndex, static_cast<std::int32_t>(i), icons[i], onClick);
    }
}

// ---- view

void PetCollectionView::Init() {
    engine::Handle<PetCollectionView> self(this);
    _showPrevButton->SetOnPointerClickCallback([self] {
        if (PetCollectionView* v = self.GetIfExists())
            v->_scroller->ShowPrevIndex();
    });
    _showNextButton->SetOnPointerClickCallback([self] {
        if (PetCollectionView* v = self.GetIfExists())
            v->_scroller->ShowNextIndex();
    });
    AnimationUtil::PlayYoyoMove(_showPrevButton->Transform(), {-25, 0}, 0.5f);
    AnimationUtil::PlayYoyoMove(_showNextButton->Transform(), {25, 0}, 0.5f);
    PopupView::Init();
}

void PetCollectionView::InitPageScroller() {
    for (engine::Image* dot : _pageIndexObjectList)
        engine::Object::Destroy(&dot->GetObject());
    _pageIndexObjectList.clear();
    const auto& pages = GetPageCellDataList();
    const float width = 28.0f * static_cast<float>(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        engine::Object* dot =
            UiFactory::Centered(*_pageIndexObjectRoot, "PageDot_" + std::to_string(i), {24, 24},
                                {-width / 2 + 14 + 28.0f * static_cast<float>(i), 0});
        _pageIndexObjectList.push_back(
            ScreenParts::Skinned(*dot, "page_dot_off", engine::Color::White()));
    }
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
            const auto& pages =
                v ? v->GetPageCellDataList() : std::vector<PetCollectionPageCellData>{};
            if (!v || !page || dataIndex < 0 || static_cast<std::size_t>(dataIndex) >= pages.size())
                return;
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
    _countBase->SetColor(type == PetCollectionType::Hard ? HardCollectionCountBaseColor
                                                         : NormalCollectionCountBaseColor);
    _countText->SetText(PetCollectionModel::CountText(visibleCount, totalCount));
}

void PetCollectionView::SetGuideVisibility(bool visible) {
    Show(&_showPrevButton->GetObject(), visible);
    Show(&_showNextButton->GetObject(), visible);
}

void PetCollectionView::OnChangePageIndex(std::int32_t pageIndex) {
    if (_currentPageIndex == pageIndex)
        return;
    _currentPageIndex = pageIndex;
    for (std::size_t i = 0; i < _pageIndexObjectList.size(); ++i)
        UiSkin::Dress(*_pageIndexObjectList[i],
                      static_cast<std::int32_t>(i) == pageIndex ? "page_dot_on" : "page_dot_off");
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayBookSwitchPageSe();
}

// ---- presenter

void PetCollectionPresenter::SubscribeModel() {
    PetCollectionView& view = GetView();
    GetModel().OnAddScene = [&view] { view.SetGuideVisibility(false); };
    GetModel().OnReturnToScene = [&view] { view.SetGuideVisibility(true); };
}

void PetCollectionPresenter::SubscribeView() {
    PetCollectionModel& model = GetModel();
    PetCollectionView& view = GetView();
    view.SetOnClosePopup([&model] { model.UnloadScene(); });
    view.OnClickPetCell = [&model](std::int32_t p, std::int32_t i) { model.ShowPetDetail(p, i); };
    view.GetPageCellDataList = [&model]() -> const std::vector<PetCollectionPageCellData>& {
        return model.PageCellDataList();
    };
}

void PetCollectionPresenter::Init() {
    PetCollectionView& view = GetView();
    view.InitPageScroller();
    const PetCollectionModel& model = GetModel();
    view.InitCountInfo(model.CollectionType(), model.TotalPetCount(), model.VisiblePetCount());
}

// ---- layout

namespace {

PetCollectionListCell* BuildPage(engine::Object& parent) {
    engine::Object* o = engine::Object::Create("PetCollectionPage", &parent);
    o->Transform().SetSizeDelta(PageSize);
    auto* cell = o->AddComponent<PetCollectionListCell>();
    const engine::Color ink = UiPalette::BodyText;
    for (std::size_t i = 0; i < PetCollectionModel::PetCountMaxPerPage; ++i) {
        const int col = static_cast<int>(i) % Columns;
        const int row = static_cast<int>(i) / Columns;
        engine::Object* slot = UiFactory::Centered(*o, "PetIcon_" + std::to_string(i), IconSlot,
                                                   {(static_cast<float>(col) - 2) * IconSlot.x,
                                                    170 - static_cast<float>(row) * IconSlot.y});
        auto* icon = slot->AddComponent<PetCollectionIconUi>();
        engine::Object* base = UiFactory::Centered(*slot, "Base", {80, 80}, {0, 8});
        icon->_base = ScreenParts::Skinned(*base, "icon_base", engine::Color::White());
        icon->_base->SetType(engine::Image::Type::Sliced);
        engine::Object* picture = UiFactory::Centered(*slot, "Icon", {68, 68}, {0, 8});
        icon->_icon = picture->AddComponent<engine::Image>();
        icon->_icon->SetRaycastTarget(false);
        icon->_icon->SetPreserveAspect(true);
        engine::Object* frame = UiFactory::Centered(*slot, "Frame", {84, 84}, {0, 8});
        icon->_frame = ScreenParts::Skinned(*frame, "frame_monster_1", ink);
        icon->_frame->SetType(engine::Image::Type::Sliced);
        icon->_frame->SetRaycastTarget(true);
        icon->_selectButton = frame->AddComponent<VnButton>();
        icon->_selectButton->SetTargetGraphic(icon->_frame);
        icon->_challengeMark =
            &ScreenParts::Skinned(*UiFactory::Centered(*slot, "ChallengeMark", {30, 30}, {30, 38}),
                                  "mark_selected", engine::Color::White())
                 ->GetObject();
        cell->_icons.push_back(icon);
    }
    return cell;
}

}  // namespace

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
    engine::Scroller* list =
        engine::Scroller::Create(*pager, "PageScroller", engine::ScrollDirection::Horizontal);
    list->GetObject().Transform().StretchToParent();
    view->_scroller = pager->AddComponent<JumpableLoopScroller>(
        *list, engine::ScrollerCellTemplate("PetCollectionPage", PageSize,
                                            [](engine::Object& parent) -> engine::ScrollerCell* {
                                                return BuildPage(parent);
                                            }));
    view->_showPrevButton =
        ScreenParts::IconButton(panel, "ShowPrevButton", {44, 80}, {-232, -10}, "arrow_left");
    view->_showNextButton =
        ScreenParts::IconButton(panel, "ShowNextButton", {44, 80}, {232, -10}, "arrow_right");
    view->_pageIndexObjectRoot = UiFactory::Centered(panel, "PageDots", {400, 30}, {0, -286});
}

}  // namespace quorbit::PetCollectionScene
