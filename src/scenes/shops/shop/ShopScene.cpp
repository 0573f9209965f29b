/*
 * Builds the shop's screen and connects it to the model. Build lays out the widgets and stores
 * their pointers in ShopView; the presenter sends taps, long presses and slider values to
 * ShopModel, whose callbacks bring a new list, a changed trade or a finished one back to the view.
 * A tap on a cell thus travels as an index and returns as a ShopTradeInfo that updates the cells,
 * the trade panel and the mode button. Cells are made on demand from a template that Build leaves
 * in the view, so the grid is empty until the first list arrives.
 */
#include "scenes/shops/shop/ShopScene.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "scenes/common/ScreenParts.h"
#include "scenes/shops/common/ShopArt.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"

namespace quorbit::ShopScene {

// ---- the view

void ShopView::Init() {
    _charaUi->Init();
    ApplyUserResourceImmediately();
}

void ShopView::OnInitTradableItemList(const std::vector<std::int32_t>& itemIds, ShopMode mode) {
    // A trade or a change of mode rebuilds the list: the cells built before are filled
    // again in place (each keeps its place in the grid), new ones are made only for a
    // longer list, and those past the list's end hide.
    _displayedItemUiList.clear();
    while (_builtItemUiList.size() < itemIds.size())
        _builtItemUiList.push_back(_tradeItemUiTemplate(*_tradableItemListRoot,
                                                        static_cast<int>(_builtItemUiList.size())));
    // After a list of 20, a list of 7 refills cells 0 to 6 and hides 7 to 19; a later list of 22
    // builds two more.
    for (std::size_t i = 0; i < _builtItemUiList.size(); ++i) {
        TradeItemUi* cell = _builtItemUiList[i];
        if (i >= itemIds.size()) {
            // A hidden cell answers to no item's name.
            cell->GetObject().SetName("Cell");
            cell->GetObject().SetActive(false);
            continue;
        }
        const auto index = static_cast<std::int32_t>(i);
        // BuildCell leaves a new cell inactive and a shorter list may have hidden an old one, so
        // it is woken before it is filled.
        cell->GetObject().SetActive(true);
        cell->Init(index, itemIds[i], mode, OnSelectTradeItemIndex, OnLongPressTradeItem);
        _displayedItemUiList.push_back(cell);
    }
}

void ShopView::OnChangeTradeInfo(const ShopTradeInfo& info) {
    // All displayed cells get the index, not just the newly chosen one, so that the cell selected
    // before can drop its mark. The sold-out state is renewed here as well, since a purchase may
    // have used up the room for an item.
    for (TradeItemUi* cell : _displayedItemUiList) {
        cell->OnUpdateIsSelected(info.SelectedIndex());
        cell->SetIsSoldOut(info.Mode());
    }
    _tradeUi->UpdateView(info);
    _tradeModeUi->UpdateView(info.Mode());
}

void ShopView::OnFinishTrade(ShopMode mode) {
    // The counts start from the numbers shown (read back safely by the header).
    ApplyUserResourceWithAnimation();
    _charaUi->OnFinishTrade(mode);
}

// ---- the presenter

void ShopPresenter::SubscribeModel() {
    // Each callback is a single slot: assigning it again would replace the view's listener, not
    // add a second one.
    ShopModel& model = GetModel();
    ShopView& view = GetView();
    model.OnFinishTrade = [&view](ShopMode mode) { view.OnFinishTrade(mode); };
    model.OnChangeTradeInfo = [&view](const ShopTradeInfo& info) { view.OnChangeTradeInfo(info); };
    model.OnInitTradableItemList = [&view](const std::vector<std::int32_t>& ids, ShopMode mode) {
        view.OnInitTradableItemList(ids, mode);
    };
}

void ShopPresenter::SubscribeView() {
    ShopModel& model = GetModel();
    ShopView& view = GetView();
    view.SetOnPushBackKey([&model] { model.TransitionToHome(); });
    view.BackButton->SetOnPointerClickCallback([&model] { model.TransitionToHome(); });
    view.OpenSceneTipsButton->SetOnPointerClickCallback([&model] { model.OpenSceneTips(); });
    view.StorageButton->SetOnPointerClickCallback([&model] { model.AddStorageScene(); });
    // Cells report their place in the grid, not an item id. The model looks that place up in its
    // own list, so the view must show the items in the order it received them.
    view.OnSelectTradeItemIndex = [&model](std::int32_t i) { model.SelectTradeItemIndex(i); };
    view.OnLongPressTradeItem = [&model](std::int32_t i) { model.ShowTradeItemDetail(i); };
    TradeUi& trade = *view._tradeUi;
    trade.TradeButton->SetOnPointerClickCallback([&model] { model.Trade(); });
    trade.AddTradeCountButton->SetOnPointerClickCallback([&model] { model.IncrementTradeCount(); });
    // A tap moves the count by one; a long press jumps to the end of the range.
    trade.AddTradeCountButton->SetOnLongPressCallback([&model] { model.ChangeTradeCountToMax(); });
    trade.ReduceTradeCountButton->SetOnPointerClickCallback(
        [&model] { model.DecrementTradeCount(); });
    trade.ReduceTradeCountButton->SetOnLongPressCallback(
        [&model] { model.ChangeTradeCountToMin(); });
    // The raw slider value goes through as a float; the model truncates and clamps it.
    trade.OnChangeCountSliderValue = [&model](float v) { model.OnChangeTradeCount(v); };
    view._tradeModeUi->ChangeModeButton->SetOnPointerClickCallback(
        [&model] { model.ToggleMode(); });
}

void ShopPresenter::Init() {
    // The trade panel is set up first because the list request below already reaches its
    // UpdateView through OnChangeTradeInfo.
    GetView()._tradeUi->Init();
    // SubscribeModel must have run by now: with the callbacks unset the model would build its list
    // but no cell would appear.
    GetModel().InitTradeItemList(ShopMode::Buy);
}

// ---- the layout

namespace {

// Four columns and four rows of this size take 496 by 384 units, which leaves a rim of 10 and 8
// units inside the 516 by 400 grid panel.
constexpr engine::Vec2 CellSize{124, 96};
const engine::Color Ink = UiPalette::BodyText;
const engine::Color White = engine::Color::White();

engine::Image* Picture(engine::Object& parent, const std::string& name, engine::Vec2 size,
                       engine::Vec2 offset, const std::string& sprite) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    engine::Image* image = ScreenParts::Skinned(*o, sprite, UiPalette::Panel);
    image->SetPreserveAspect(true);
    return image;
}

// A mark of the shop pictures; the returned holder is what a screen shows or hides.
engine::Object* ArtIcon(const ShopArt& art, engine::Object& parent, const std::string& name,
                        engine::Vec2 size, engine::Vec2 offset, const std::string& sprite) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    art.Picture(*o, "Picture", sprite)->SetPreserveAspect(true);
    return o;
}

TradeItemUi* BuildCell(const ShopArt& art, engine::Object& parent, int index) {
    // Cells fill the rows from the left and from the top, with offsets taken from the centre of a
    // four-by-four block. Index 6 is column 2, row 1: x = -186 + 248 = 62 and y = 144 - 96 = 48.
    const int column = index % ShopView::ColumnCount;
    const int row = index / ShopView::ColumnCount;
    engine::Object* o =
        UiFactory::Centered(parent, "Cell", CellSize,
                            {-1.5f * CellSize.x + CellSize.x * static_cast<float>(column),
                             1.5f * CellSize.y - CellSize.y * static_cast<float>(row)});
    auto* cell = o->AddComponent<TradeItemUi>();
    engine::Object* select = UiFactory::Stretched(*o, "SelectButton", 3, 3, 3, 3);
    // The rectangle has zero alpha: it gives the button a target graphic over the cell without
    // being seen.
    auto* hit = UiFactory::AddRect(*select, engine::Color(1, 1, 1, 0), true);
    cell->_selectButton = select->AddComponent<VnButton>();
    cell->_selectButton->SetTargetGraphic(hit);
    cell->_selectButton->SetAnimationType(VnButton::AnimationType::Shrink);
    // The whole cell is the animation target, not the button's own object, so the icon, price and
    // marks shrink together with it.
    cell->_selectButton->SetAnimationTarget(&o->Transform());

    engine::Object* icon = UiFactory::Centered(*o, "_iconBase", {80, 72}, {0, 12});
    cell->_iconBase = icon->AddComponent<engine::CanvasGroup>();
    ScreenParts::Skinned(*icon, "icon_base", UiPalette::Panel);
    engine::Object* iconImage = UiFactory::Centered(*icon, "_icon", {60, 60}, {0, 0});
    cell->_icon = iconImage->AddComponent<engine::Image>();
    // The icon is created after the button and lies over it, so it must let taps through.
    cell->_icon->SetRaycastTarget(false);
    cell->_icon->SetPreserveAspect(true);
    cell->_itemIconSpriteProvider = o->AddComponent<ItemIconSpriteProvider>();

    engine::Object* price = UiFactory::Centered(*o, "_priceCanvasGroup", {110, 30}, {0, -34});
    cell->_priceCanvasGroup = price->AddComponent<engine::CanvasGroup>();
    cell->_priceBase = UiFactory::AddRect(*price, White);
    // Without the tag picture the plain white rectangle stays as the price's background.
    if (auto tag = art.Get("price_tag")) {
        cell->_priceBase->SetSprite(tag);
        cell->_priceBase->SetType(engine::Image::Type::Sliced);
    }
    cell->_priceText = ScreenParts::Label(*price, "_priceText", {100, 28}, {4, 0}, 19, Ink);

    // The marks are created last so that they are drawn over the icon and the price.
    cell->_selectedMark =
        &Picture(*o, "_selectedMark", {34, 34}, {44, 36}, "mark_selected")->GetObject();
    cell->_soldOutMark =
        &Picture(*o, "_soldOutMark", {118, 40}, {0, 14}, "stamp_sold_out")->GetObject();
    // A cell stays hidden until OnInitTradableItemList gives it an item.
    o->SetActive(false);
    return cell;
}

void BuildTradeUi(const ShopArt& art, engine::Object& canvas, ShopView& view) {
    // The panel reaches from -213 down to -393. Its upper edge meets the grid, which ends at -14 -
    // 200 = -214, and a move downwards would bring it nearer the band kept for the banner.
    engine::Object* o = UiFactory::Centered(canvas, "TradeUi", {520, 180}, {0, -303});
    auto* ui = o->AddComponent<TradeUi>();
    engine::Object* main = UiFactory::Stretched(*o, "_mainUi");
    ScreenParts::Skinned(*main, "panel_base", UiPalette::Panel);
    ui->_mainUi = main;
    ui->_itemNameText = ScreenParts::Label(*main, "_itemNameText", {300, 36}, {-86, 60}, 24, Ink,
                                           engine::TextAlign::MiddleLeft);
    ui->_noticeText =
        ScreenParts::Label(*main, "_noticeText", {460, 60}, {0, -10}, 24, UiPalette::NoticeText);
    // The controls are children of the panel itself (see TradeUi::_inputParts).
    engine::Object* input = UiFactory::Centered(*o, "_inputUi", {150, 40}, {160, 60});
    ui->_inputUi = input;
    ui->_inputParts.push_back(input);
    engine::Object* pricePlate = UiFactory::Stretched(*input, "PricePlate");
    ScreenParts::Skinned(*pricePlate, "panel_dark", UiPalette::TitleBand);
    engine::Object* coin = UiFactory::Centered(*pricePlate, "CoinIcon", {30, 30}, {-55, 0});
    auto* coinImage = coin->AddComponent<engine::Image>();
    coinImage->SetRaycastTarget(false);
    coin->AddComponent<ItemIconSpriteProvider>()->SetCoinIcon(*coinImage);
    // The size is set once more after the icon, so the coin ends at 30 by 30 whatever setting the
    // sprite did to it.
    coin->Transform().SetSizeDelta({30, 30});
    coinImage->SetPreserveAspect(true);
    ui->_priceText = ScreenParts::Label(*pricePlate, "_priceText", {100, 34}, {14, 0}, 22, White,
                                        engine::TextAlign::MiddleRight);

    engine::Object* countPlate = UiFactory::Centered(*o, "CountPlate", {170, 40}, {-140, 14});
    ScreenParts::Skinned(*countPlate, "panel_dark", UiPalette::TitleBand);
    // The count plate, the count text and the trade button are siblings of _inputUi, not its
    // children. Each has to be entered in _inputParts, because switching _inputUi alone would not
    // reach them.
    ui->_inputParts.push_back(countPlate);
    // Created after the plate at the same centre, so the number is drawn on top of it.
    ui->_tradeCountText =
        ScreenParts::Label(*o, "_tradeCountText", {160, 36}, {-140, 14}, 24, White);
    ui->_inputParts.push_back(&ui->_tradeCountText->GetObject());

    ui->ReduceTradeCountButton =
        ScreenParts::Button(*o, "ReduceTradeCountButton", {56, 56}, {-220, -46}, "minus", "");
    ui->AddTradeCountButton =
        ScreenParts::Button(*o, "AddTradeCountButton", {56, 56}, {52, -46}, "plus", "");
    // The slider's root spans -179 to 11, between the minus button ending at -192 and the plus
    // button starting at 24: a gap of 13 units on both sides.
    engine::Object* adjust = UiFactory::Centered(*o, "_adjustCountRoot", {190, 64}, {-84, -46});
    ui->_adjustCountRoot = adjust;
    // The two buttons and the slider's root share no parent of their own below the panel, so they
    // are listed one by one.
    ui->_adjustParts = {&ui->ReduceTradeCountButton->GetObject(),
                        &ui->AddTradeCountButton->GetObject(), adjust};
    engine::Object* slider = UiFactory::Centered(*adjust, "_tradeCountSlider", {190, 30}, {0, 0});
    // The track takes pointer events itself, so a press beside the handle is received too.
    ScreenParts::Skinned(*UiFactory::Stretched(*slider, "Track"), "slider_track",
                         UiPalette::TitleBand)
        ->SetRaycastTarget(true);
    // Track, fill and handle are created in drawing order, with the handle on top.
    engine::Object* fill = UiFactory::Stretched(*slider, "Fill");
    ScreenParts::Skinned(*fill, "slider_fill", UiPalette::OkButton);
    engine::Object* handleArea = UiFactory::Stretched(*slider, "HandleArea");
    engine::Object* handle = UiFactory::Centered(*handleArea, "Handle", {40, 40});
    ScreenParts::Skinned(*handle, "slider_handle", White);
    ui->_tradeCountSlider = slider->AddComponent<ResponsiveSlider>();
    // Whole steps keep the handle on real counts; the model still truncates what it receives.
    ui->_tradeCountSlider->SetWholeNumbers(true);
    ui->_tradeCountSlider->SetFillRect(fill);
    ui->_tradeCountSlider->SetHandleRect(handle);

    ui->TradeButton = ScreenParts::Button(*o, "TradeButton", {150, 84}, {168, -24}, "green", "");
    ui->_inputParts.push_back(&ui->TradeButton->GetObject());
    ui->_tradeButtonImage = ui->TradeButton->GetObject().GetComponent<engine::Image>();
    engine::Object& tb = ui->TradeButton->GetObject();
    // Both icons occupy the same spot because one button serves both modes, so just one of them
    // should be visible at a time.
    ui->_buyButtonIcon = ArtIcon(art, tb, "_buyButtonIcon", {44, 44}, {-42, 4}, "icon_buy");
    ui->_sellButtonIcon = ArtIcon(art, tb, "_sellButtonIcon", {44, 44}, {-42, 4}, "icon_sell");
    ui->_tradeButtonModeText =
        ScreenParts::Label(tb, "_tradeButtonModeText", {90, 50}, {20, 4}, 28, White);
    view._tradeUi = ui;
}

void BuildClerk(engine::Object& canvas, ShopView& view) {
    engine::Object* o = UiFactory::Centered(canvas, "CharaUi", {180, 170}, {-160, 266});
    auto* ui = o->AddComponent<CharaUi>();
    const ScreenParts::Clerk clerk = ScreenParts::ClerkFigure(
        *o, "shop_clerk", canvas, {{250, 80}, {-75, 276}, 16, 22, 16, 10, 18, 12});
    ui->_charaSkeleton = clerk.figure;
    ui->_charaButton = clerk.button;
    ui->_balloonRoot = clerk.balloon;
    ui->_voiceText = clerk.voice;
    // ShopView::Init calls the clerk through this pointer, so it has to be set before the view is
    // initialised.
    view._charaUi = ui;
}

}  // namespace

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("ShopScene", scene);
    root->AddComponent<ShopModel>();
    auto* view = root->AddComponent<ShopView>();
    root->AddComponent<BackKeyActionRegister>();
    // The view's widget pointers are still null at this point. The presenter's subscriptions
    // dereference them, so they may run only after Build has finished.
    root->AddComponent<ShopPresenter>();
    const ShopArt& art = *ShopArt::Attach(*root);
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());

    engine::Object* background = UiFactory::Stretched(*canvas, "_background");
    UiFactory::AddRect(*background, engine::Color::FromBytes(255, 236, 205));
    art.Picture(*background, "Picture", "shop_bg");

    const ScreenParts::HeaderBand header =
        ScreenParts::Header(*canvas, {.titleKey = "sh_title", .tips = true});
    view->BackButton = header.back;
    view->OpenSceneTipsButton = header.tips;

    view->_userResourceUi = ScreenParts::ResourceHeader(*canvas);
    // The view base gets the header as well, since the resource updates in Init and OnFinishTrade
    // are called without naming a widget.
    view->SetUserResourceUi(view->_userResourceUi);

    BuildClerk(*canvas, *view);

    view->StorageButton = ScreenParts::StorageButton(*canvas, {60, 60}, {232, 300});

    engine::Object* mode = UiFactory::Centered(*canvas, "TradeModeUi", {190, 56}, {150, 222});
    auto* modeUi = mode->AddComponent<TradeModeUi>();
    modeUi->ChangeModeButton =
        ScreenParts::Button(*mode, "ChangeModeButton", {190, 56}, {0, 0}, "yellow", "");
    engine::Object& modeButton = modeUi->ChangeModeButton->GetObject();
    // As on the trade button, the two mode icons share one place and are alternatives.
    modeUi->_modeBuyIcon = ArtIcon(art, modeButton, "_modeBuyIcon", {40, 40}, {-68, 0}, "icon_buy");
    modeUi->_modeSellIcon =
        ArtIcon(art, modeButton, "_modeSellIcon", {40, 40}, {-68, 0}, "icon_sell");
    modeUi->_nextModeText =
        ScreenParts::Label(modeButton, "_nextModeText", {130, 44}, {18, 0}, 20, White);
    view->_tradeModeUi = modeUi;

    engine::Object* grid = UiFactory::Centered(*canvas, "Grid", {516, 400}, {0, -14});
    ScreenParts::Skinned(*grid, "panel_cell", UiPalette::Panel)
        ->SetColor(engine::Color(1, 1, 1, 0.82f));
    // The root measures exactly four by four cells, the block BuildCell centres its offsets on. A
    // change to ColumnCount or CellSize must be carried through to the factors here and to the 1.5
    // there.
    view->_tradableItemListRoot = UiFactory::Centered(*grid, "_tradableItemListRoot",
                                                      {CellSize.x * 4, CellSize.y * 4}, {0, 0});
    // The template outlives this function and is called whenever a longer list needs cells, so it
    // carries its own pointer to the art. That component is attached to the same root as the view.
    view->_tradeItemUiTemplate = [artPtr = &art](engine::Object& parent, int index) {
        return BuildCell(*artPtr, parent, index);
    };

    BuildTradeUi(art, *canvas, *view);
    // The bottom band (84 units) stays empty: the banner advert lies over it.
}

}  // namespace quorbit::ShopScene
