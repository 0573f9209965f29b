/*
 * Builds one screen of sortable pets, a long list, a grid, a pager, two drop-downs and a slider,
 * and registers the script commands that check them. Each section is a component that creates its
 * own objects, acts as the data source or delegate of its list, and keeps its results in plain
 * fields. The scene's Build hangs a ListsState on the canvas and publishes it through g_state, and
 * the commands read the sections' fields through that pointer. Commands may be registered before
 * the scene exists, but running most of them needs a built scene. The atlas must be opened before
 * the sections are built, because they fetch their sprites while building.
 */
#include "ListsTestScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/AssetPaths.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptRunner.h"
#include "engine/core/Time.h"
#include "engine/list/ScrollRect.h"
#include "engine/list/Scroller.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/widgets/Dropdown.h"
#include "ui/UiFactory.h"
#include "ui/button/VnButton.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/list/ISortScrollListDelegate.h"
#include "ui/list/JumpableLoopScroller.h"
#include "ui/list/MultiCellScrollList.h"
#include "ui/list/SortScrollListUi.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/widgets/DropdownPositionAdjuster.h"
#include "ui/widgets/EnhancedDropdown.h"
#include "ui/widgets/ResponsiveSlider.h"

namespace quorbit::listsdemo {
namespace {

using engine::Color;
using engine::Object;
using engine::Rect;
using engine::Vec2;

const Color kBackground = Color::FromBytes(36, 42, 66);
const Color kInk = Color::FromBytes(43, 43, 58);
const Color kLight = Color::White();

// Everything the scripts ask about, kept by the scene's controller.
class ListsState;
// Set by ListsTestScene::Build and cleared by the destructor of ListsState, so it is null while no
// lists scene is loaded. State() turns that null into a script failure.
ListsState* g_state = nullptr;

// Sprites of the UI atlas, by name; a missing one draws as a solid rectangle.
class Skin {
public:
    // Without a running application or a renderer the atlas stays unset, and Get then answers null
    // for every name instead of failing.
    void Open() {
        engine::Application* app = engine::Application::Current();
        if (!app || !app->Renderer())
            return;
        engine::AtlasLoader loader(app->Renderer(), AssetPaths::Root() + "/art");
        _ui = loader.Load("ui");
    }
    std::shared_ptr<const engine::Sprite> Get(const std::string& name) const {
        return _ui ? _ui->GetSprite(name) : nullptr;
    }
    engine::Image* Sliced(Object& o, const std::string& name, Color color = Color::White()) const {
        auto* image = o.AddComponent<engine::Image>();
        image->SetSprite(Get(name));
        image->SetType(engine::Image::Type::Sliced);
        image->SetColor(color);
        return image;
    }

private:
    std::unique_ptr<engine::SpriteAtlas> _ui;
};

// Creates a child from a rectangle in world units. With anchors and pivot at the lower left, x and
// y are the rectangle's lower-left corner, whatever the parent's own position is. Callers
// therefore pass absolute coordinates even for objects inside a section.
Object* Place(Object& parent, const std::string& name, Rect world) {
    Object* o = Object::Create(name, &parent);
    o->Transform().SetAnchors({0, 0}, {0, 0});
    o->Transform().SetPivot({0, 0});
    o->Transform().SetSizeDelta({world.width, world.height});
    o->Transform().SetWorldPosition({world.x, world.y});
    return o;
}

// The text goes on a child of its own that fills the parent, so the parent stays free to carry an
// image or a button.
engine::Text* Label(Object& parent, const std::string& text, float size, Color color,
                    engine::TextAlign align = engine::TextAlign::MiddleCenter) {
    Object* o = UiFactory::Stretched(parent, "Label");
    return UiFactory::AddLabel(*o, text, size, color, align, false);
}

// ---- the sortable pets

class PetCell : public engine::ScrollerCell {
public:
    engine::CanvasGroup* group = nullptr;
    engine::SkeletonGraphic* monster = nullptr;
    engine::SkeletonGraphic* egg = nullptr;
    engine::Text* name = nullptr;
    VnButton* handle = nullptr;
    // The start value matches no entry (monsters are 0 or more, the egg is -2, the empty slot -1),
    // so the first InitCell of a new cell builds its figure.
    int shows = -100;  // the entry the figure was built for
};

// Both markers are negative, which lets the code below test for a monster with "entry >= 0".
constexpr int kEgg = -2;
constexpr int kEmpty = -1;

// The model behind the sortable row. The scroller asks it for cells, and SortScrollListUi calls it
// back to fill copies, hide cells and swap entries during a drag. The order lives in entries
// alone; cells are refilled from it by index.
class PetList : public engine::Component,
                public engine::IScrollerDataSource,
                public ISortScrollListDelegate {
public:
    // Creates the list first, then the sorter that works on it, and loads the cells last:
    // GetCellView dereferences sort, so no cell may be requested before sort is set.
    void Build(Object& section, const Skin& skin, std::vector<int> pets) {
        entries = std::move(pets);
        // The lambda keeps a reference to skin and makes cells after Build has returned as well,
        // so skin has to outlive this call. The one passed in is a member of ListsState.
        cellTemplate = engine::ScrollerCellTemplate("pet", {135, 200}, [&skin](Object& parent) {
            Object* o = Object::Create("PetCell", &parent);
            auto* cell = o->AddComponent<PetCell>();
            cell->group = o->AddComponent<engine::CanvasGroup>();
            Object* panel = UiFactory::Stretched(*o, "Panel", 4, 4, 4, 4);
            skin.Sliced(*panel, "panel_cell");
            Object* figure = Place(*o, "Monster", {0, 0, 10, 10});
            figure->Transform().SetAnchors({0.5f, 0}, {0.5f, 0});
            figure->Transform().SetAnchoredPosition({0, 40});
            figure->Transform().SetLocalScale(0.75f);
            cell->monster = figure->AddComponent<engine::SkeletonGraphic>();
            cell->monster->SetRaycastTarget(false);
            SkeletonAssetCache::Setup(*cell->monster, "monster");
            Object* eggObject = Place(*o, "Egg", {0, 0, 10, 10});
            eggObject->Transform().SetAnchors({0.5f, 0}, {0.5f, 0});
            eggObject->Transform().SetAnchoredPosition({0, 44});
            cell->egg = eggObject->AddComponent<engine::SkeletonGraphic>();
            cell->egg->SetRaycastTarget(false);
            SkeletonAssetCache::Setup(*cell->egg, "egg");
            Object* nameObject = Object::Create("Name", o);
            nameObject->Transform().SetAnchors({0, 0}, {1, 0});
            nameObject->Transform().SetPivot({0.5f, 0});
            nameObject->Transform().SetSizeDelta({-12, 30});
            nameObject->Transform().SetAnchoredPosition({0, 8});
            cell->name = UiFactory::AddLabel(*nameObject, "", 18, kInk);
            Object* handle = Object::Create("Handle", o);
            handle->Transform().SetAnchors({0.5f, 1}, {0.5f, 1});
            handle->Transform().SetPivot({0.5f, 1});
            handle->Transform().SetSizeDelta({96, 36});
            handle->Transform().SetAnchoredPosition({0, -6});
            skin.Sliced(*handle, "button_blue_normal");
            Label(*handle, "drag", 18, kLight);
            // The begin-sort button reacts to the press itself, as the pet screen's does.
            cell->handle = handle->AddComponent<VnButton>();
            return cell;
        });
        list = engine::Scroller::Create(section, "PetList", engine::ScrollDirection::Horizontal);
        PlaceAt(list->GetObject(), {0, 672, 540, 200});
        list->SetDataSource(this);
        list->SetPadding({4, 4, 0, 0});
        list->GetScrollRect().SetMovement(engine::ScrollRect::MovementType::Clamped);
        list->GetScrollRect().SetDecelerationRate(0.135f);
        // The border markers have no size; only their position counts. They lie 60 units inside
        // the two ends of the 540 wide list (60 and 540 - 60 = 480), at half its height: 672 + 200
        // / 2 = 772.
        Object* forward = Place(section, "ForwardBorder", {480, 772, 0, 0});
        Object* backward = Place(section, "BackwardBorder", {60, 772, 0, 0});
        Object* follow = Place(section, "FollowingContainer", {0, 772, 0, 0});
        // The sorter gets the same template as the list, so the cells it makes from it are
        // PetCells too, which the casts in the delegate methods rely on.
        sort = section.AddComponent<SortScrollListUi>(*list, *forward, *backward, cellTemplate,
                                                      *follow);
        sort->Init(*this);
        list->Reload(0);
    }
    // Does for an existing object what Place does for a new one. The other sections use it for
    // their lists as well, since Scroller::Create takes no rectangle.
    static void PlaceAt(Object& o, Rect world) {
        o.Transform().SetAnchors({0, 0}, {0, 0});
        o.Transform().SetPivot({0, 0});
        o.Transform().SetSizeDelta({world.width, world.height});
        o.Transform().SetWorldPosition({world.x, world.y});
    }

    int GetNumberOfCells(engine::Scroller&) override { return static_cast<int>(entries.size()); }
    float GetCellViewSize(engine::Scroller&, int) override { return cellTemplate.Size().x; }
    // A dequeued cell may have served another index, so everything that depends on the index is
    // set again here. The alpha comes from the sorter, so that a cell scrolled into view during a
    // drag stays hidden if it is the one being dragged.
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int index, int) override {
        auto* cell = static_cast<PetCell*>(scroller.Dequeue(cellTemplate));
        InitCell(*cell, index, std::nullopt);
        cell->group->SetBlocksRaycasts(true);
        cell->group->SetAlpha(sort->IsEntityCellVisible(index) ? 1 : 0);
        return cell;
    }

    // Fills both the list's cells and the sorter's floating copies. The order matters: the figure
    // is built first, with a random animation time, and a status passed in is applied last so that
    // it replaces that time.
    void InitCell(engine::ScrollerCell& c, std::int32_t index,
                  const AnimationData& status) override {
        auto& cell = static_cast<PetCell&>(c);
        const int entry = entries[static_cast<std::size_t>(index)];
        // The callback holds the index by value, so it has to be replaced each time the cell is
        // filled for another position; an old one would start the sort at the wrong entry.
        cell.handle->SetOnPointerDownCallback(
            [this, index](engine::PointerEventData& e) { BeginSort(index, e.position); });
        // A copy of a cell floats above the list and must not catch a press (the list's
        // own cells take presses again in GetCellView).
        if (!cell.IsInList())
            cell.group->SetBlocksRaycasts(false);
        // The label shows the last three digits of the entry as a number without leading zeros:
        // 12007 % 1000 is 7, which reads "pet 7".
        cell.name->SetText(entry == kEmpty ? "empty"
                           : entry == kEgg ? "egg"
                                           : "pet " + std::to_string(entry % 1000));
        // A cell refilled with the entry it already shows keeps its figure, so its animation runs
        // on instead of starting again.
        if (cell.shows != entry) {
            cell.shows = entry;
            cell.monster->GetObject().SetActive(entry >= 0);
            cell.egg->GetObject().SetActive(entry == kEgg);
            if (entry >= 0) {
                SkeletonExtension::ReloadMonsterSkin(*cell.monster, entry);
                SkeletonExtension::PlayAnimation(*cell.monster, "wait", true);
                SkeletonExtension::SetCurrentAnimationTrackTimeRateRandomly(*cell.monster);
            } else if (entry == kEgg) {
                SkeletonExtension::PlayAnimationWithInterval(*cell.egg, "shake", 0, 1, 1, 3);
            }
        }
        if (status)
            SetCurrentAnimationStatus(cell, *status);
    }
    // An index outside the view has no cell and needs nothing here: GetCellView asks the sorter
    // about visibility when that cell is next requested.
    void SetEntityCellVisibility(std::int32_t index, bool visible) override {
        if (auto* cell = static_cast<PetCell*>(list->GetCellViewAtDataIndex(index))) {
            cell->group->SetAlpha(visible ? 1 : 0);
        }
    }
    // Picks the skeleton by what the cell shows, so InitCell must have set shows before. An empty
    // slot has no figure and is left alone.
    void SetCurrentAnimationStatus(engine::ScrollerCell& c,
                                   const SortScrollListCellAnimationBaseData& data) override {
        auto& cell = static_cast<PetCell&>(c);
        if (cell.shows >= 0) {
            SkeletonExtension::SetAnimationDataForScrollListCell(*cell.monster, data);
        } else if (cell.shows == kEgg) {
            // A missing rate and a rate of 0 are both passed on as nullopt, while a rate such as
            // 0.25 goes through unchanged.
            const auto rate = data.AnimationTimeRate();
            SkeletonExtension::PlayAnimationWithInterval(*cell.egg, "shake", 0, 1, 1, 3,
                                                         rate && *rate != 0 ? rate : std::nullopt);
        }
    }
    AnimationData GetCurrentAnimationStatus(engine::ScrollerCell& c) override {
        auto& cell = static_cast<PetCell&>(c);
        if (cell.shows >= 0)
            return SkeletonExtension::GetAnimationDataForScrollListCell(*cell.monster);
        if (cell.shows == kEgg)
            return SkeletonExtension::GetAnimationDataForScrollListCell(*cell.egg);
        // An empty slot answers with a status whose two parts are unset. InitCell still passes
        // such a status on, and SetCurrentAnimationStatus ignores it for an empty slot.
        return SortScrollListCellAnimationBaseData(std::nullopt, std::nullopt);
    }
    // Exchanges the two entries, notes the swap for expect-swaps and hides the cell at the new
    // place, which now belongs to the dragged entry. From the entries A, B, C, SwapCell(0, 1)
    // makes B, A, C and records 0>1.
    void SwapCell(std::int32_t before, std::int32_t after) override {
        std::swap(entries[static_cast<std::size_t>(before)],
                  entries[static_cast<std::size_t>(after)]);
        swaps.emplace_back(before, after);
        SetEntityCellVisibility(after, false);
    }
    void OnFinishSort() override { ++finishedSorts; }

    // Hides the pressed cell and shows the other active ones before the sorter takes over with the
    // press position. Only active cells are touched here; those that come into view later get
    // their alpha in GetCellView.
    void BeginSort(std::int32_t index, Vec2 at) {
        for (engine::ScrollerCell* c : list->ActiveCells()) {
            static_cast<PetCell*>(c)->group->SetAlpha(c->DataIndex() == index ? 0 : 1);
        }
        sort->BeginSort(at, index);
    }

    std::vector<int> entries;
    // The order at the start, which SwapCell leaves alone. The slot numbers of expect-sort-order
    // refer to it.
    std::vector<int> initial;
    // Index pairs in the order the swaps happened; expect-swaps empties the list each time it
    // reads it.
    std::vector<std::pair<int, int>> swaps;
    // A running total over the life of the scene, not reset by wait-sorts: after a second drag a
    // script waits for 2.
    int finishedSorts = 0;
    engine::ScrollerCellTemplate cellTemplate;
    engine::Scroller* list = nullptr;
    SortScrollListUi* sort = nullptr;
};

// ---- the long list and the grid

class RowCell : public engine::ScrollerCell {
public:
    // Pages of the pager and rows of the resume drop-down use this cell type too. There the
    // background is an inner card or plate, not the cell's own object.
    engine::Image* background = nullptr;
    engine::Text* text = nullptr;
};

// Ten thousand rows served from recycled cells. The row number is worked out from the index on
// request, so no data is stored.
class LongList : public engine::Component, public engine::IScrollerDataSource {
public:
    void Build(Object& section) {
        rowTemplate = engine::ScrollerCellTemplate("row", {255, 40}, [](Object& parent) {
            Object* o = Object::Create("Row", &parent);
            auto* cell = o->AddComponent<RowCell>();
            cell->background = UiFactory::AddRect(*o, kLight);
            Object* t = UiFactory::Stretched(*o, "Text", 12, 0, 12, 0);
            cell->text =
                UiFactory::AddLabel(*t, "", 20, kInk, engine::TextAlign::MiddleLeft, false);
            return cell;
        });
        list = engine::Scroller::Create(section, "LongList", engine::ScrollDirection::Vertical);
        PetList::PlaceAt(list->GetObject(), {10, 360, 255, 262});
        list->SetDataSource(this);
        // With a spacing of 2, a row starts every 42 units. At the top, the 262 high list shows
        // six full rows (252 units) and 10 units of the seventh.
        list->SetSpacing(2);
        list->Reload(0);
    }
    int GetNumberOfCells(engine::Scroller&) override { return 10000; }
    float GetCellViewSize(engine::Scroller&, int) override { return 40; }
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int index, int) override {
        auto* cell = static_cast<RowCell*>(scroller.Dequeue(rowTemplate));
        // The stripe follows the data index, not the cell object, so a row keeps its colour
        // whichever recycled cell shows it.
        cell->background->SetColor(index % 2 ? Color::FromBytes(236, 232, 224)
                                             : Color::FromBytes(250, 247, 240));
        cell->text->SetText("Row " + std::to_string(index + 1) + " of 10,000");
        return cell;
    }
    engine::ScrollerCellTemplate rowTemplate;
    engine::Scroller* list = nullptr;
};

class GridCell : public MultiCellScrollListSubCell {
public:
    engine::Image* icon = nullptr;
    engine::Text* text = nullptr;
};

// The delegate of a grid whose scroller rows each hold several sub-cells. It gives the counts and
// fills one sub-cell at a time, while MultiCellScrollList deals with the scroller.
class Grid : public engine::Component, public IMultiCellScrollListDelegate {
public:
    void Build(Object& section, const Skin& skin) {
        engine::Scroller* scroller =
            engine::Scroller::Create(section, "Grid", engine::ScrollDirection::Vertical);
        PetList::PlaceAt(scroller->GetObject(), {275, 360, 255, 262});
        // Five sub-cells of 51 make 255, exactly the width of the list. Changing the sub-cell
        // width or the number per row means changing the other, or the list's width, to match.
        MultiCellScrollListSubCell::Template sub{
            {51, 56}, [&skin](Object& parent) {
                Object* o = Object::Create("Sub", &parent);
                auto* cell = o->AddComponent<GridCell>();
                Object* frame = UiFactory::Stretched(*o, "Frame", 2, 2, 2, 2);
                skin.Sliced(*frame, "icon_base");
                Object* icon = UiFactory::Centered(*o, "Icon", {28, 28}, {0, 6});
                cell->icon = icon->AddComponent<engine::Image>();
                cell->icon->SetRaycastTarget(false);
                Object* t = Object::Create("Count", o);
                t->Transform().SetAnchors({0, 0}, {1, 0});
                t->Transform().SetPivot({0.5f, 0});
                t->Transform().SetSizeDelta({0, 20});
                t->Transform().SetAnchoredPosition({0, 4});
                cell->text = UiFactory::AddLabel(*t, "", 14, kInk);
                return cell;
            }};
        grid = scroller->GetObject().AddComponent<MultiCellScrollList>(*scroller, sub, true);
        // Must be filled before the first sub-cell is updated, because UpdateSubCell takes the
        // index modulo the size of this vector. A sprite missing from the atlas leaves a null
        // element, which still counts.
        icons = {skin.Get("icon_coin"), skin.Get("icon_gem"), skin.Get("star_on"),
                 skin.Get("icon_clock")};
        grid->Init(*this);
        scroller->Reload(0);
    }
    // 23 is not a multiple of 5: the grid has four full rows and a fifth with three sub-cells,
    // leaving two places with no data.
    std::int32_t NumberOfTotalSubCells() override { return 23; }
    std::int32_t NumberOfSubCellsPerParentCell() override { return 5; }
    void UpdateSubCell(MultiCellScrollListSubCell& c) override {
        auto& cell = static_cast<GridCell&>(c);
        // The icons repeat every four sub-cells: index 5 takes 5 % 4 = 1, the gem, under the
        // number 6.
        cell.icon->SetSprite(icons[static_cast<std::size_t>(cell.SubCellIndex()) % icons.size()]);
        cell.text->SetText(std::to_string(cell.SubCellIndex() + 1));
    }
    // Switches the whole object off, so a hidden place shows neither its frame nor its icon.
    void SetSubCellVisibility(MultiCellScrollListSubCell& cell, bool visible) override {
        cell.GetObject().SetActive(visible);
    }
    MultiCellScrollList* grid = nullptr;
    std::vector<std::shared_ptr<const engine::Sprite>> icons;
};

// ---- the pager

class Pager : public engine::Component {
public:
    void Build(Object& section, const Skin& skin) {
        engine::Scroller* scroller =
            engine::Scroller::Create(section, "Pager", engine::ScrollDirection::Horizontal);
        PetList::PlaceAt(scroller->GetObject(), {0, 170, 540, 150});
        // A local array, so the cell callback below captures it by copy; it is called after Build
        // has returned too. It needs one colour for each page, as the page index is used without a
        // check.
        const Color colors[3] = {Color::FromBytes(91, 203, 61), Color::FromBytes(80, 150, 230),
                                 Color::FromBytes(240, 170, 60)};
        engine::ScrollerCellTemplate page("page", {540, 150}, [&skin](Object& parent) {
            Object* o = Object::Create("Page", &parent);
            auto* cell = o->AddComponent<RowCell>();
            Object* card = UiFactory::Stretched(*o, "Card", 70, 10, 70, 10);
            cell->background = skin.Sliced(*card, "panel_base");
            cell->text = Label(*card, "", 34, kInk);
            return cell;
        });
        pager = scroller->GetObject().AddComponent<JumpableLoopScroller>(*scroller, page);
        pager->Init(
            0, 3, [this](std::int32_t shown) { ShowDots(shown); },
            [colors](engine::ScrollerCell& c, engine::Scroller&, std::int32_t data, std::int32_t) {
                auto& cell = static_cast<RowCell&>(c);
                cell.background->SetColor(colors[data]);
                cell.text->SetText("Page " + std::to_string(data + 1) + " of 3");
            });
        for (int i = 0; i < 3; ++i) {
            // The dots start at 234, 262 and 290 and the last ends at 306, which centres the row
            // on 270, the middle of the 540 wide screen.
            Object* dot = Place(section, "Dot", {234.0f + 28 * i, 178, 16, 16});
            dots.push_back(dot->AddComponent<engine::Image>());
        }
        on = skin.Get("page_dot_on");
        off = skin.Get("page_dot_off");
        // The arrows are 48 high from 221, so their middle is at 245, level with the middle of the
        // pager (170 + 75). Both keep 14 units to the screen's edge.
        MakeArrow(section, skin, "arrow_left", {14, 221, 48, 48},
                  [this] { pager->ShowPrevIndex(); });
        MakeArrow(section, skin, "arrow_right", {478, 221, 48, 48},
                  [this] { pager->ShowNextIndex(); });
    }
    // The sprite's name also becomes the object's name. The click goes through the pager field
    // when it happens, so pager must be set before an arrow can be pressed.
    void MakeArrow(Object& section, const Skin& skin, const char* sprite, Rect at,
                   std::function<void()> onClick) {
        Object* o = Place(section, sprite, at);
        auto* image = o->AddComponent<engine::Image>();
        image->SetSprite(skin.Get(sprite));
        auto* button = o->AddComponent<VnButton>();
        button->SetTargetGraphic(image);
        button->SetOnPointerClickCallback(std::move(onClick));
    }
    // Keeps the page, counted from 0, for expect-pager-page and lights the dot with the same
    // index.
    void ShowDots(std::int32_t shown) {
        page = shown;
        for (std::size_t i = 0; i < dots.size(); ++i)
            dots[i]->SetSprite(static_cast<int>(i) == shown ? on : off);
    }
    JumpableLoopScroller* pager = nullptr;
    std::vector<engine::Image*> dots;
    std::shared_ptr<const engine::Sprite> on, off;
    // Stays -1 until the pager first reports a page; the script check would call that page 0.
    int page = -1;
};

// ---- the drop-downs and the slider

class Controls : public engine::Component {
public:
    // Needs the canvas besides its section: the underlay of the resume drop-down has to stretch
    // over the whole screen, and the list that opens reaches beyond the section's top.
    void Build(Object& canvasObject, Object& section, const Skin& skin) {
        // The engine drop-down with the adjuster.
        Object* box = Place(section, "Dropdown", {16, 70, 250, 56});
        skin.Sliced(*box, "dropdown_box");
        dropdown = box->AddComponent<engine::Dropdown>();
        Object* caption = UiFactory::Stretched(*box, "Caption", 18, 0, 48, 0);
        dropdown->SetCaption(
            UiFactory::AddLabel(*caption, "", 22, kInk, engine::TextAlign::MiddleLeft, false));
        std::vector<std::string> options;
        for (int i = 1; i <= 12; ++i)
            options.push_back("Option " + std::to_string(i));
        dropdown->SetOptions(options);
        // The value is an index from 0, so 8 selects "Option 9". The options have to be there
        // first.
        dropdown->SetValueWithoutNotify(8);
        engine::Dropdown::Look look;
        // Twelve items of 44 need 528 units, more than the 220 allowed, so the open list shows
        // five at a time and has to scroll.
        look.itemHeight = 44;
        look.maxListHeight = 220;
        look.fontSize = 22;
        dropdown->SetLook(look);
        DropdownPositionAdjuster::AttachTo(*dropdown);

        // The game's drop-down: rows of a recycling list over an underlay.
        Object* openButton = Place(section, "ResumeButton", {280, 70, 244, 56});
        skin.Sliced(*openButton, "button_purple_normal");
        resumeLabel = Label(*openButton, "", 22, kLight);
        auto* open = openButton->AddComponent<VnButton>();
        Object* underlayObject = UiFactory::Stretched(canvasObject, "ResumeUnderlay");
        UiFactory::AddRect(*underlayObject, Color(0.05f, 0.06f, 0.12f, 0.45f), true);
        auto* underlay = underlayObject->AddComponent<VnButton>();
        engine::Scroller* rows =
            engine::Scroller::Create(canvasObject, "ResumeList", engine::ScrollDirection::Vertical);
        // The button ends at 70 + 56 = 126, so the list opens 4 units above it and reaches up to
        // 380.
        PetList::PlaceAt(rows->GetObject(), {280, 130, 244, 250});
        skin.Sliced(rows->GetObject(), "panel_dark");
        rows->SetPadding({0, 0, 8, 8});
        engine::ScrollerCellTemplate row("resume", {244, 48}, [&skin](Object& parent) {
            Object* o = Object::Create("ResumeRow", &parent);
            auto* cell = o->AddComponent<RowCell>();
            Object* plate = UiFactory::Stretched(*o, "Plate", 8, 3, 8, 3);
            cell->background = skin.Sliced(*plate, "dropdown_row");
            cell->text = Label(*plate, "", 20, kInk);
            plate->AddComponent<VnButton>();
            return cell;
        });
        resume = rows->GetObject().AddComponent<EnhancedDropdown>(*underlay, *rows, row);
        // The 20 rows are resume points 0 to 19: 0 is the latest wave and any other stands for ten
        // times its number, up to wave 190. The selected row is marked when a cell is filled, by
        // comparing with resumePoint at that moment.
        resume->Init(20, [this, &skin](engine::ScrollerCell& c, engine::Scroller&,
                                       std::int32_t data, std::int32_t) {
            auto& cell = static_cast<RowCell&>(c);
            cell.text->SetText(data == 0 ? "latest wave" : "wave " + std::to_string(data * 10));
            cell.background->SetSprite(
                skin.Get(data == resumePoint ? "dropdown_row_selected" : "dropdown_row"));
            // The button was added to the plate, the object that also carries the background
            // image, so it is found through that image. Its callback is replaced on each fill
            // because the row may have shown another point before.
            auto* button = cell.background->GetObject().GetComponent<VnButton>();
            button->SetOnPointerClickCallback([this, data] {
                resume->CloseDropdown();
                SetResumePoint(data);
            });
        });
        open->SetOnPointerClickCallback([this] { resume->ShowDropdown(resumePoint); });
        // Also writes the first button text, "resume: wave 120", so resumeLabel must exist by now.
        SetResumePoint(12);

        // The slider, reporting its value when let go.
        Object* track = Place(section, "Slider", {40, 16, 360, 36});
        skin.Sliced(*track, "slider_track");
        slider = track->AddComponent<ResponsiveSlider>();
        Object* fill = Object::Create("Fill", track);
        fill->Transform().SetAnchors({0, 0}, {0, 1});
        fill->Transform().SetSizeDelta({0, 0});
        // The fill and the knob let presses through, so that they reach the track, which holds the
        // slider component.
        skin.Sliced(*fill, "slider_fill")->SetRaycastTarget(false);
        Object* handle = Object::Create("Handle", track);
        handle->Transform().SetSizeDelta({40, 40});
        auto* knob = handle->AddComponent<engine::Image>();
        knob->SetSprite(skin.Get("slider_handle"));
        knob->SetRaycastTarget(false);
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        slider->SetRange(0, 10);
        slider->SetWholeNumbers(true);
        Object* valueObject = Place(section, "SliderValue", {410, 16, 110, 36});
        sliderText = UiFactory::AddLabel(*valueObject, "", 22, kLight);
        // The value text starts empty and is written only here, so the callback is attached before
        // SetValue(4) below.
        slider->OnValueChanged = [this](float v) {
            sliderText->SetText(std::to_string(static_cast<int>(v)) + " / 10");
        };
        // Counts releases of the pointer, not changes of the value, so one long drag over several
        // values adds one.
        slider->OnPointerUpCallback = [this](engine::PointerEventData&) { ++sliderReleases; };
        slider->SetValue(4);
    }
    void SetResumePoint(int point) {
        resumePoint = point;
        resumeLabel->SetText(point == 0 ? "resume: latest"
                                        : "resume: wave " + std::to_string(point * 10));
    }
    engine::Dropdown* dropdown = nullptr;
    EnhancedDropdown* resume = nullptr;
    engine::Text* resumeLabel = nullptr;
    int resumePoint = 0;
    ResponsiveSlider* slider = nullptr;
    engine::Text* sliderText = nullptr;
    int sliderReleases = 0;
};

class ListsState : public engine::Component {
public:
    // Clears the pointer only if it still refers to this object: a scene built again may have
    // published its own state before the old one is destroyed.
    ~ListsState() override {
        if (g_state == this)
            g_state = nullptr;
    }
    // Kept here and not in a local of Build because the cell templates and callbacks of the
    // sections hold references to it.
    Skin skin;
    PetList* pets = nullptr;
    LongList* longList = nullptr;
    Pager* pager = nullptr;
    Controls* controls = nullptr;
};

// Creates a section with its title along the top edge. For the pets, 668 + 240 = 908 is the top,
// so the 28 high title runs from 878 to 906, clear of the list, which ends at 872.
Object* Section(Object& canvas, const std::string& title, Rect world, const Skin& skin) {
    Object* section = Place(canvas, title, world);
    Object* band = Place(*section, "Title", {world.x + 8, world.YMax() - 30, 300, 28});
    UiFactory::AddLabel(*band, title, 20, kLight, engine::TextAlign::MiddleLeft, false);
    (void)skin;
    return section;
}

}  // namespace

// Publishes the state and opens the skin before any section is made. The sections are stacked from
// the header at the top (910 to 960) down to the controls at 0, all in absolute units.
void ListsTestScene::Build(engine::Scene& scene) {
    Object* canvasObject = Object::CreateRoot("Canvas", scene);
    canvasObject->AddComponent<engine::Canvas>()->SetSortOrder(1000);
    UiFactory::AddRect(*canvasObject, kBackground);
    auto* state = canvasObject->AddComponent<ListsState>();
    g_state = state;
    state->skin.Open();
    const Skin& skin = state->skin;

    Object* header = Place(*canvasObject, "Header", {0, 910, 540, 50});
    skin.Sliced(*header, "header_band", Color::FromBytes(61, 90, 152));
    Label(*header, "Lists, skeletons and widgets", 26, kLight);

    Object* pets =
        Section(*canvasObject, "Sortable pets (drag the blue handle)", {0, 668, 540, 240}, skin);
    state->pets = pets->AddComponent<PetList>();
    // Monsters of the art build's skeleton, with an egg and an empty slot among them.
    std::vector<int> entries;
    for (const auto& s : SkeletonAssetCache::Data("monster")->Skins()) {
        // Takes the number after "/monster_", which is 9 characters long. In "x/monster_12007" the
        // match is at 1, so the text from 10 on gives 12007. Skins without that part are skipped,
        // and after six monsters no more are added.
        const auto at = s->Name().find("/monster_");
        if (at != std::string::npos && entries.size() < 6)
            entries.push_back(std::stoi(s->Name().substr(at + 9)));
    }
    // Needs at least two monsters in the list. With six, the slots are two monsters, the egg, four
    // monsters and the empty slot. These eight cells of 135 make 1080 units, twice the list's
    // width, so the pets can scroll.
    entries.insert(entries.begin() + 2, kEgg);
    entries.push_back(kEmpty);
    state->pets->initial = entries;
    state->pets->Build(*pets, skin, entries);

    Object* lists = Section(*canvasObject, "10,000 rows  |  grid of 5", {0, 360, 540, 298}, skin);
    state->longList = lists->AddComponent<LongList>();
    state->longList->Build(*lists);
    lists->AddComponent<Grid>()->Build(*lists, skin);

    Object* pager = Section(*canvasObject, "Pager of 3", {0, 170, 540, 182}, skin);
    state->pager = pager->AddComponent<Pager>();
    state->pager->Build(*pager, skin);

    Object* controls = Section(*canvasObject, "Drop-downs and slider", {0, 0, 540, 162}, skin);
    state->controls = controls->AddComponent<Controls>();
    state->controls->Build(*canvasObject, *controls, skin);
}

namespace {

// Writes the pairs without spaces so that they compare with a single script argument: (0, 1) and
// (1, 2) give "0>1,1>2".
std::string Join(const std::vector<std::pair<int, int>>& swaps) {
    if (swaps.empty())
        return "none";
    std::string out;
    for (const auto& [b, a] : swaps)
        out += (out.empty() ? "" : ",") + std::to_string(b) + ">" + std::to_string(a);
    return out;
}

// Looks the state up anew on each call. The reference is good for the current check only, since
// the scene may be unloaded between frames.
ListsState& State(const engine::ScriptRunner::Line& line) {
    if (!g_state)
        throw engine::ScriptFailure("line " + std::to_string(line.number) +
                                    ": the lists scene is not loaded");
    return *g_state;
}

// The argument i must exist, because the failure message quotes it too. A number too large for an
// int is reported like text that is no number.
int Int(const engine::ScriptRunner::Line& line, std::size_t i) {
    try {
        return std::stoi(line.args.at(i));
    } catch (...) {
        throw engine::ScriptFailure("line " + std::to_string(line.number) + ": '" +
                                    line.args.at(i) + "' is not a number");
    }
}

// Does not return: the exception ends the command, so code after a call runs only when the check
// held.
void Fail(const engine::ScriptRunner::Line& line, const std::string& what) {
    throw engine::ScriptFailure("line " + std::to_string(line.number) + ": " + what);
}

// A check that may need a few frames: it passes as soon as it holds, fails after 5 s.
engine::ScriptRunner::Handler Eventually(
    std::function<std::optional<std::string>(const engine::ScriptRunner::Line&)> failure) {
    // The failure function answers nullopt when the check holds, otherwise the text to report. One
    // handler serves every script line with its command, so the clock restarts at frame 0 of each.
    // The check runs before the time limit is tested: started at 2.0, it may still pass on the
    // first frame after 7.0. Unscaled time keeps the limit independent of the game's time scale.
    return [failure, start = 0.0](const engine::ScriptRunner::Line& line, int frame) mutable {
        if (frame == 0)
            start = engine::Time::UnscaledTime();
        const auto why = failure(line);
        if (!why)
            return engine::ScriptRunner::Status::Done;
        if (engine::Time::UnscaledTime() - start > 5.0)
            Fail(line, *why);
        return engine::ScriptRunner::Status::Continue;
    };
}

}  // namespace

void ListsTestScene::RegisterScriptCommands(engine::ScriptRunner& script) {
    using Line = engine::ScriptRunner::Line;
    using Status = engine::ScriptRunner::Status;
    // The pets' order as slots of the initial list: "expect-sort-order 1 0 2 ...".
    script.Register("expect-sort-order", -1, [](const Line& line, int) {
        // Turns the slot numbers into entries and compares those. If the pets began as A, B, C,
        // then "1 0 2" expects B, A, C.
        const PetList& pets = *State(line).pets;
        std::vector<int> expected;
        for (std::size_t i = 0; i < line.args.size(); ++i) {
            const int slot = Int(line, i);
            if (slot < 0 || slot >= static_cast<int>(pets.initial.size()))
                Fail(line, "no slot " + line.args[i]);
            expected.push_back(pets.initial[static_cast<std::size_t>(slot)]);
        }
        // The lengths are compared too, so a script has to name every slot and not just the first
        // few.
        if (expected != pets.entries) {
            std::string now;
            for (int e : pets.entries) {
                // Translates each entry back to its first slot in the initial order, so the
                // message uses the same numbers as the script. This is exact as long as no entry
                // occurs twice.
                const auto it = std::find(pets.initial.begin(), pets.initial.end(), e);
                now += std::to_string(it - pets.initial.begin()) + " ";
            }
            Fail(line, "the pets are in the order " + now);
        }
        return Status::Done;
    });
    // Every SwapCell since the last check, as "before>after" joined by commas, or "none".
    script.Register("expect-swaps", 1, [](const Line& line, int) {
        PetList& pets = *State(line).pets;
        const std::string now = Join(pets.swaps);
        // Emptied once the text is made and before the comparison, so the next check sees just the
        // swaps that follow.
        pets.swaps.clear();
        if (now != line.args[0])
            Fail(line, "the swaps were " + now);
        return Status::Done;
    });
    script.Register("wait-sorts", 1, Eventually([](const Line& line) -> std::optional<std::string> {
                        const int finished = State(line).pets->finishedSorts;
                        // Compared for equality, so a count that has already gone past the number
                        // never passes and runs into the time limit.
                        if (finished == Int(line, 0))
                            return std::nullopt;
                        return "OnFinishSort ran " + std::to_string(finished) + " times";
                    }));
    // Checked once, on the frame the line runs, with no waiting. It reads a global counter and so
    // needs no lists scene.
    script.Register("expect-blocker", 1, [](const Line& line, int) {
        const int count = TouchBlockerCounter::BlockingCount();
        if (count != Int(line, 0))
            Fail(line, "the touch blocker is at " + std::to_string(count));
        return Status::Done;
    });
    script.Register("expect-pager-page", 1,
                    Eventually([](const Line& line) -> std::optional<std::string> {
                        const Pager& pager = *State(line).pager;
                        // The page alone is not enough: the check also waits until the scroller
                        // has stopped jumping, so the next script line starts from a resting
                        // pager.
                        const bool resting = !pager.pager->Scroller().IsJumping();
                        if (resting && pager.page == Int(line, 0) - 1)
                            return std::nullopt;
                        return "the pager shows page " + std::to_string(pager.page + 1);
                    }));
    script.Register("expect-dropdown-value", 1, [](const Line& line, int) {
        // Scripts count options from 1, as the option texts do: index 8 is checked as 9.
        const int value = State(line).controls->dropdown->Value() + 1;
        if (value != Int(line, 0))
            Fail(line, "the drop-down shows option " + std::to_string(value));
        return Status::Done;
    });
    script.Register("expect-resume-point", 1, [](const Line& line, int) {
        // Compares the index of the resume point, not the wave: the starting "wave 120" is checked
        // as 12.
        const int point = State(line).controls->resumePoint;
        if (point != Int(line, 0))
            Fail(line, "the resume point is " + std::to_string(point));
        return Status::Done;
    });
    script.Register("expect-slider", 2, [](const Line& line, int) {
        const Controls& c = *State(line).controls;
        // Both numbers must match. The releases are counted since the scene was built, so a script
        // adds up all its earlier drags.
        if (static_cast<int>(c.slider->Value()) != Int(line, 0) ||
            c.sliderReleases != Int(line, 1)) {
            Fail(line, "the slider is at " + std::to_string(c.slider->Value()) + " after " +
                           std::to_string(c.sliderReleases) + " releases");
        }
        return Status::Done;
    });
    script.Register("expect-first-row", 1,
                    Eventually([](const Line& line) -> std::optional<std::string> {
                        // Counts from 1 to match the text "Row 1 of 10,000". It is retried because
                        // the list may still be moving when the line starts.
                        const int first = State(line).longList->list->StartDataIndex() + 1;
                        if (first == Int(line, 0))
                            return std::nullopt;
                        return "the first row in view is " + std::to_string(first);
                    }));
}

}  // namespace quorbit::listsdemo
