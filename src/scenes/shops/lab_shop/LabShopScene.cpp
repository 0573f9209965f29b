/*
 * Builds the object tree of the shop screen and keeps it in step with the model. Build creates the
 * components and fills their public pointers; the presenter then connects both directions. A tap,
 * long press or slider move calls the model, the model raises a callback, and the view redraws
 * cells or panel from the model's current data, so no widget decides a count or status itself. The
 * view's selection callback is copied into each shown cell when the list is drawn, so it has to be
 * assigned before the model first reloads its list.
 */
#include "scenes/shops/lab_shop/LabShopScene.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "scenes/common/ScreenParts.h"
#include "scenes/common/ClerkVoice.h"
#include "scenes/shops/common/ShopArt.h"
#include "ui/UiFactory.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/BackKeyActionRegister.h"

namespace quorbit::LabShopScene {
namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Half brightness at full opacity, for the icon of a row that is blocked by something other than a
// lack of gems.
const engine::Color Grey(0.5f, 0.5f, 0.5f, 1);

std::string MessageKey(std::int32_t n) {
    return "ls_message_" + std::to_string(n);
}

}  // namespace

// ---- a cell

void TradeItemUi::Init(std::int32_t index, const LabShopItemCellData& cellData,
                       std::function<void(std::int32_t)> onClick) {
    // The index is the cell's place in the model's list; the view later compares it with the
    // selected index to decide which cell carries the mark.
    _index = index;
    const LabShopItemSettingData& row = cellData.SettingData();
    GetObject().SetName("Cell_" + std::to_string(row.id));
    const WillPurchaseStatus status = cellData.Status();
    // Only the purchase limit earns the stamp. A row stopped by the holding limit is greyed below
    // but not stamped, because the row itself is not used up.
    _soldOutMark->SetActive(status == WillPurchaseStatus::PurchasingLimit);
    const auto type = static_cast<GlobalRewardType>(row.reward_type);
    _itemIconSpriteProvider->SetIcon(*_icon, type, row.reward_id);
    // The size is set after the icon, so the 56 by 56 box holds whatever size SetIcon leaves
    // behind.
    _icon->GetObject().Transform().SetSizeDelta({56, 56});
    // A pet slot icon keeps its 56 units; the others are enlarged to 56 * 1.2 = 67.2, slightly
    // more than their 64 unit holder.
    _icon->GetObject().Transform().SetLocalScale(type == GlobalRewardType::PetSlot ? 1.0f : 1.2f);
    // The lambda holds its own copies of the callback and index, so it stays valid after Init
    // returns. An empty callback makes the tap do nothing.
    _selectButton->SetOnPointerClickCallback([onClick, index] {
        if (onClick)
            onClick(index);
    });
    _priceText->SetText(std::to_string(row.required_gem));
    // Every reload of the list clears the mark here, so the selected cell shows it again only
    // after the next OnChangePurchaseInfo.
    _selectedMark->SetActive(false);
    // InsufficientGem is left out on purpose of the test: such a row keeps its full colour, and
    // the panel's notice tells the player why it cannot be bought.
    const bool grey = status == WillPurchaseStatus::UnavailableYet ||
                      status == WillPurchaseStatus::PurchasingLimit ||
                      status == WillPurchaseStatus::HoldingLimit;
    _icon->SetColor(grey ? Grey : engine::Color::White());
}

// Moves the icon and nothing else in the cell. Init does not touch the icon's position, so a
// reload of the list leaves the motion undisturbed.
void TradeItemUi::ApplyAnimation() {
    engine::Object& icon = _icon->GetObject();
    // Ends a tween already tied to this icon, so that a second call does not leave two tweens
    // writing the same position.
    TweenExtension::Kill(icon, false);
    // The cells bob out of step: each starts at a random point of the wave.
    constexpr float turn = 2 * std::numbers::pi_v<float>;
    // The tween runs over exactly one turn from this phase, so its last value meets its first and
    // the loop has no jump. With a phase of pi/2 the icon starts at y = 10, passes -10 and ends at
    // 10 again.
    const float phase = DataUtil::GetRandomNumber(DataUtil::CosmeticRandomGenerator(), 0.0f, turn);
    // The tween may still be called when the icon is gone, so it holds a handle and looks the
    // object up on each step instead of keeping a bare pointer.
    engine::Handle<engine::Object> target(&icon);
    auto bob = engine::Tweens::Float(phase, phase + turn, BobPeriod, [target](float t) {
        if (engine::Object* o = target.Get()) {
            // The current position is read first to keep x. The new y replaces the old one rather
            // than being added to it, so the icon cannot drift from its holder.
            engine::Vec2 at = o->Transform().AnchoredPosition();
            at.y = std::sin(t) * BobHeight;
            o->Transform().SetAnchoredPosition(at);
        }
    });
    bob->SetLoops(-1);
    TweenExtension::AddTo(bob, icon);
}

// ---- the purchase panel

void TradeUi::Init() {
    // The slider's handler looks up OnChangeCountSliderValue at each change, so the presenter may
    // assign that callback before or after this runs.
    _tradeCountSlider->OnValueChanged = [this](float value) {
        if (OnChangeCountSliderValue)
            OnChangeCountSliderValue(value);
    };
}

// The flags are nested: input counts only with main, and adjust only with both. The controls are
// siblings of _mainUi, so hiding _mainUi would not hide them, and each list must be switched with
// the full condition.
void TradeUi::Show(bool main, bool input, bool adjust) {
    _mainUi->SetActive(main);
    for (engine::Object* part : _inputParts)
        part->SetActive(main && input);
    for (engine::Object* part : _adjustParts)
        part->SetActive(main && input && adjust);
}

// Redraws the panel for the selection. Without a cell everything is hidden and the old texts stay
// in place unseen; with a cell that cannot be bought only the name, description and notice are
// renewed.
void TradeUi::UpdateView(const PurchaseInfo& info) {
    const auto& cell = info.SelectedCellData();
    const bool purchasable = cell && cell->Status() == WillPurchaseStatus::Purchasable;
    const std::int64_t max = cell ? cell->PurchasableCountMax() : 0;
    // With a maximum of 1 there is no count to choose, so the slider and its two buttons are
    // hidden while the price and purchase button stay.
    Show(cell != nullptr, purchasable, max != 1);
    if (!cell)
        return;
    const LabShopItemSettingData& row = cell->SettingData();
    _itemNameText->SetText(LocalizeUtil::GetGlobalRewardName(
        static_cast<GlobalRewardType>(row.reward_type), row.reward_id));
    // Held at 0 in case more has been bought than the limit allows: a limit of 5 with 7 bought
    // gives 0, not -2.
    const std::int64_t remain =
        std::max<std::int64_t>(0, row.purchase_limit - cell->PurchasedCount());
    // The description text is chosen by the row's id, and its "remain" placeholder receives the
    // number computed above.
    _descText->SetText(LocalizedString::Instance().ReplaceWithKey(
        "ls_item_desc_" + std::to_string(row.id), "remain", remain));
    // The notice occupies the same part of the panel as the count and purchase controls. It is
    // therefore emptied for a purchasable row and filled only for the statuses in which Show has
    // hidden those controls.
    switch (cell->Status()) {
        case WillPurchaseStatus::Purchasable:
            _noticeText->SetText("");
            break;
        case WillPurchaseStatus::InsufficientGem:
            _noticeText->SetText(Text("ls_insufficient_gem"));
            break;
        case WillPurchaseStatus::UnavailableYet:
            _noticeText->SetText(Text("ls_unavailable_yet"));
            break;
        case WillPurchaseStatus::PurchasingLimit:
            _noticeText->SetText(Text("ls_limit"));
            break;
        case WillPurchaseStatus::HoldingLimit:
            _noticeText->SetText(Text("ls_holding_limit"));
            break;
    }
    // What follows writes only to the controls that are hidden for a row that cannot be bought.
    if (!purchasable)
        return;
    if (max != 1) {
        // The range first: the slider clamps a value to the range it has.
        _tradeCountSlider->SetRange(static_cast<float>(Constant::LabShop::PurchaseCountMin),
                                    static_cast<float>(max));
        // The count comes from the model, so it is set silently. A notification would send it back
        // through OnChangeCountSliderValue to the model while the model's own change is still
        // being drawn.
        _tradeCountSlider->SetValueWithoutNotify(static_cast<float>(info.WillPurchaseCount()));
    }
    // Only the chosen count is coloured: a count of 3 with a maximum of 12 reads 3/12 with the 3
    // in green.
    _purchaseCountText->SetText("<#5FFF97>" + std::to_string(info.WillPurchaseCount()) +
                                "</color>/" + std::to_string(max));
    _priceText->SetText(std::to_string(info.Price()));
}

// ---- the clerk

void CharaUi::Init(bool isVisible) {
    _balloonRoot->SetActive(false);
    GetObject().SetActive(isVisible);
    if (!isVisible)
        return;
    const LocalizedString& text = LocalizedString::Instance();
    // Counts the messages by asking for consecutive keys until one is absent. With keys 1, 2, 3
    // and 5 present n ends at 3 and message 5 is not used. Key 1 is taken for granted, not tested.
    std::int32_t n = 1;
    while (text.HasKey(MessageKey(n + 1)))
        ++n;
    // Emptied first, so that another Init does not enter the numbers twice.
    _randomVoiceNumberList.clear();
    for (std::int32_t i = 1; i <= n; ++i)
        _randomVoiceNumberList.push_back(i);
    _charaButton->SetOnPointerClickCallback([this] { OnClickCharaButton(); });
}

// Passes the last number shown to the pick and remembers the new one for the next tap. When the
// pick yields nothing, the text, the balloon and the remembered number are left as they were.
void CharaUi::OnClickCharaButton() {
    const auto n = ClerkVoice::PickOther(_randomVoiceNumberList, _beforeDisplayedVoiceNumber);
    if (!n)
        return;
    _beforeDisplayedVoiceNumber = n;
    _voiceText->SetText(Text(MessageKey(*n)));
    ClerkVoice::PlayBalloon(*this, *_balloonRoot, BalloonScale);
}

// ---- the view

void LabShopView::Init() {
    ApplyUserResourceImmediately();
    _finishedText->SetText("");
    for (TradeItemUi* cell : _tradeItemUiList)
        cell->ApplyAnimation();
    _charaUi->Init(UserData::Instance().IsInfiniteTrialAppeared());
}

void LabShopView::OnInitDisplayedItemList(const CellList& cells) {
    // One cell per row; the content rules keep the table exactly as long as the grid.
    for (std::size_t p = 0; p < _tradeItemUiList.size(); ++p) {
        // Cells beyond the end of the list are hidden and not initialised, which also keeps
        // cells[p] within range.
        const bool shown = p < cells.size();
        _tradeItemUiList[p]->GetObject().SetActive(shown);
        if (shown) {
            // The cell receives a copy of OnSelectWillPurchaseIndex as it is now; assigning the
            // view's callback later does not reach cells already drawn.
            _tradeItemUiList[p]->Init(static_cast<std::int32_t>(p), *cells[p],
                                      OnSelectWillPurchaseIndex);
        }
    }
}

// Runs on a change of selection or count. It also empties the finished message, so that message
// stays visible only if OnFinishPurchase comes after the last of these calls for a purchase.
void LabShopView::OnChangePurchaseInfo(const PurchaseInfo& info,
                                       std::optional<std::int32_t> selectedIndex) {
    // An empty selectedIndex clears the mark on every cell; otherwise the one whose index matches
    // gets it and the rest lose it.
    for (TradeItemUi* cell : _tradeItemUiList)
        cell->_selectedMark->SetActive(selectedIndex && *selectedIndex == cell->Index());
    _tradeUi->UpdateView(info);
    _finishedText->SetText("");
}

void LabShopView::OnFinishPurchase() {
    ApplyUserResourceWithAnimation();
    _finishedText->SetText(Text("ls_purchase_finished"));
}

// ---- the presenter

void LabShopPresenter::SubscribeModel() {
    // The callbacks capture these references, so model and view must live as long as the callbacks
    // can be raised. Build places both on the same root object.
    LabShopModel& model = GetModel();
    LabShopView& view = GetView();
    // The event carries no data: the selection and index are read from the model at the moment it
    // is raised, so the model must have updated both by then.
    model.OnChangePurchaseInfo = [&model, &view] {
        view.OnChangePurchaseInfo(model.WillPurchaseInfo(), model.SelectedIndex());
    };
    model.OnFinishPurchase = [&view] { view.OnFinishPurchase(); };
    model.OnReloadDisplayedItemList = [&view](const CellList& cells) {
        view.OnInitDisplayedItemList(cells);
    };
}

void LabShopPresenter::SubscribeView() {
    LabShopModel& model = GetModel();
    LabShopView& view = GetView();
    view.SetOnPushBackKey([&model] { model.TransitionToLabTop(); });
    view.BackButton->SetOnPointerClickCallback([&model] { model.TransitionToLabTop(); });
    view.OpenSceneTipsButton->SetOnPointerClickCallback([&model] { model.OpenSceneTips(); });
    view.StorageButton->SetOnPointerClickCallback([&model] { model.AddStorageScene(); });
    view.OnSelectWillPurchaseIndex = [&model](std::int32_t i) { model.SelectWillPurchaseIndex(i); };
    TradeUi& trade = *view._tradeUi;
    trade.PurchaseButton->SetOnPointerClickCallback([&model] { model.Purchase(); });
    // A tap on either count button moves the count one way, and a long press takes it straight to
    // the end of the range.
    trade.AddCountButton->SetOnPointerClickCallback([&model] { model.IncrementPurchaseCount(); });
    trade.AddCountButton->SetOnLongPressCallback([&model] { model.ChangePurchaseCountToMax(); });
    trade.ReduceCountButton->SetOnPointerClickCallback(
        [&model] { model.DecrementPurchaseCount(); });
    trade.ReduceCountButton->SetOnLongPressCallback([&model] { model.ChangePurchaseCountToMin(); });
    trade.OnChangeCountSliderValue = [&model](float v) { model.OnChangeTradeCountWithSlider(v); };
}

// The panel's slider is connected before the model gets its turn in InitAfterSceneInit.
void LabShopPresenter::Init() {
    GetView()._tradeUi->Init();
    GetModel().InitAfterSceneInit();
}

// ---- the layout

namespace {

constexpr engine::Vec2 CellSize{168, 84};
constexpr int ColumnCount = 3;
const engine::Color Ink = UiPalette::BodyText;
const engine::Color White = engine::Color::White();

// The size is a box within which the sprite keeps its own proportions, so the drawn mark may be
// smaller than the box.
engine::Object* Mark(engine::Object& parent, const std::string& name, engine::Vec2 size,
                     engine::Vec2 offset, const std::string& sprite) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    ScreenParts::Skinned(*o, sprite, UiPalette::Panel)->SetPreserveAspect(true);
    return o;
}

// Places cell index row by row around the grid's centre. Index 0 lies at (-168, 168), index 7 in
// the middle at (0, 0) and index 14 at (168, -168). The 1 and the 2.0 are the middle column and
// row of a grid of 3 by 5 and must change with its shape.
TradeItemUi* BuildCell(engine::Object& parent, int index) {
    const int column = index % ColumnCount;
    const int row = index / ColumnCount;
    engine::Object* o = UiFactory::Centered(parent, "Cell", CellSize,
                                            {CellSize.x * static_cast<float>(column - 1),
                                             CellSize.y * (2.0f - static_cast<float>(row))});
    auto* cell = o->AddComponent<TradeItemUi>();
    engine::Object* select = UiFactory::Stretched(*o, "SelectButton", 3, 3, 3, 3);
    engine::Image* plate = ScreenParts::Skinned(*select, "panel_cell", UiPalette::Panel);
    // The plate takes the touches for the whole cell, and the icon placed over it is set not to,
    // so a tap on the icon still selects.
    plate->SetRaycastTarget(true);
    cell->_selectButton = select->AddComponent<VnButton>();
    cell->_selectButton->SetTargetGraphic(plate);
    cell->_selectButton->SetAnimationType(VnButton::AnimationType::Shrink);
    // The icon, price and marks are siblings of the button, not its children, so the press
    // animation is aimed at the whole cell to shrink them together.
    cell->_selectButton->SetAnimationTarget(&o->Transform());
    // The holder stays still and gives the icon its own origin. ApplyAnimation writes y around 0,
    // which is then the holder's centre wherever the holder is placed.
    engine::Object* holder = UiFactory::Centered(*o, "IconHolder", {64, 64}, {-42, 0});
    engine::Object* icon = UiFactory::Centered(*holder, "_icon", {56, 56}, {0, 0});
    cell->_icon = icon->AddComponent<engine::Image>();
    cell->_icon->SetRaycastTarget(false);
    cell->_icon->SetPreserveAspect(true);
    cell->_itemIconSpriteProvider = o->AddComponent<ItemIconSpriteProvider>();
    engine::Object* price = UiFactory::Centered(*o, "Price", {78, 30}, {38, -20});
    ScreenParts::Skinned(*price, "panel_dark", UiPalette::TitleBand);
    engine::Object* gem = UiFactory::Centered(*price, "GemIcon", {22, 22}, {-26, 0});
    auto* gemImage = gem->AddComponent<engine::Image>();
    gemImage->SetRaycastTarget(false);
    cell->_itemIconSpriteProvider->SetGemIcon(*gemImage);
    // Set after SetGemIcon for the same reason as the reward icon's size in TradeItemUi::Init.
    gem->Transform().SetSizeDelta({22, 22});
    gemImage->SetPreserveAspect(true);
    cell->_priceText = ScreenParts::Label(*price, "_priceText", {50, 28}, {10, 0}, 18, White,
                                          engine::TextAlign::MiddleRight);
    // The two marks are created last so that they lie over the icon and the price.
    cell->_selectedMark = Mark(*o, "_selectedMark", {30, 30}, {66, 24}, "mark_selected");
    cell->_soldOutMark = Mark(*o, "_soldOutMark", {150, 44}, {0, 4}, "stamp_sold_out");
    return cell;
}

void BuildTradeUi(engine::Object& canvas, LabShopView& view) {
    engine::Object* o = UiFactory::Centered(canvas, "TradeUi", {520, 212}, {0, -352});
    auto* ui = o->AddComponent<TradeUi>();
    engine::Object* main = UiFactory::Stretched(*o, "_mainUi");
    ScreenParts::Skinned(*main, "panel_base", UiPalette::Panel);
    ui->_mainUi = main;
    ui->_itemNameText = ScreenParts::Label(*main, "_itemNameText", {300, 34}, {-86, 78}, 23, Ink,
                                           engine::TextAlign::MiddleLeft);
    ui->_descText = ScreenParts::Label(*main, "_descText", {470, 44}, {0, 42}, 17, Ink,
                                       engine::TextAlign::MiddleLeft);
    ui->_noticeText =
        ScreenParts::Label(*main, "_noticeText", {460, 60}, {0, -40}, 23, UiPalette::NoticeText);
    // The controls are children of the panel itself (see TradeUi::_inputParts).
    engine::Object* input = UiFactory::Centered(*o, "_inputUi", {150, 40}, {160, 78});
    ui->_inputUi = input;
    // A control that is a child of o must be entered in _inputParts or _adjustParts. One left out
    // would stay on screen when Show hides the panel.
    ui->_inputParts.push_back(input);
    engine::Object* pricePlate = UiFactory::Stretched(*input, "PricePlate");
    ScreenParts::Skinned(*pricePlate, "panel_dark", UiPalette::TitleBand);
    engine::Object* gem = UiFactory::Centered(*pricePlate, "GemIcon", {30, 30}, {-55, 0});
    auto* gemImage = gem->AddComponent<engine::Image>();
    gemImage->SetRaycastTarget(false);
    gem->AddComponent<ItemIconSpriteProvider>()->SetGemIcon(*gemImage);
    gem->Transform().SetSizeDelta({30, 30});
    gemImage->SetPreserveAspect(true);
    ui->_priceText = ScreenParts::Label(*pricePlate, "_priceText", {100, 34}, {14, 0}, 22, White,
                                        engine::TextAlign::MiddleRight);
    engine::Object* countPlate = UiFactory::Centered(*o, "CountPlate", {170, 40}, {-140, -6});
    ScreenParts::Skinned(*countPlate, "panel_dark", UiPalette::TitleBand);
    ui->_inputParts.push_back(countPlate);
    // The text is a sibling of its plate, so it is created after the plate to lie on top and needs
    // its own entry in _inputParts.
    ui->_purchaseCountText =
        ScreenParts::Label(*o, "_purchaseCountText", {160, 36}, {-140, -6}, 24, White);
    ui->_inputParts.push_back(&ui->_purchaseCountText->GetObject());
    ui->ReduceCountButton =
        ScreenParts::Button(*o, "ReduceCountButton", {56, 56}, {-220, -64}, "minus", "");
    ui->AddCountButton = ScreenParts::Button(*o, "AddCountButton", {56, 56}, {52, -64}, "plus", "");
    engine::Object* adjust = UiFactory::Centered(*o, "_adjustCountRoot", {190, 64}, {-84, -64});
    ui->_adjustCountRoot = adjust;
    // These three follow the narrower condition and are not in _inputParts: they vanish when only
    // one unit can be bought.
    ui->_adjustParts = {&ui->ReduceCountButton->GetObject(), &ui->AddCountButton->GetObject(),
                        adjust};
    engine::Object* slider = UiFactory::Centered(*adjust, "_tradeCountSlider", {190, 30}, {0, 0});
    ScreenParts::Skinned(*UiFactory::Stretched(*slider, "Track"), "slider_track",
                         UiPalette::TitleBand)
        ->SetRaycastTarget(true);
    engine::Object* fill = UiFactory::Stretched(*slider, "Fill");
    ScreenParts::Skinned(*fill, "slider_fill", UiPalette::OkButton);
    engine::Object* handleArea = UiFactory::Stretched(*slider, "HandleArea");
    engine::Object* handle = UiFactory::Centered(*handleArea, "Handle", {40, 40});
    ScreenParts::Skinned(*handle, "slider_handle", White);
    ui->_tradeCountSlider = slider->AddComponent<ResponsiveSlider>();
    // Counts are whole units, so a drag settles on whole values between the ends that UpdateView
    // sets.
    ui->_tradeCountSlider->SetWholeNumbers(true);
    ui->_tradeCountSlider->SetFillRect(fill);
    ui->_tradeCountSlider->SetHandleRect(handle);
    ui->PurchaseButton = ScreenParts::Button(*o, "PurchaseButton", {150, 84}, {168, -38}, "green",
                                             "ls_btn_purchase", 26);
    ui->_inputParts.push_back(&ui->PurchaseButton->GetObject());
    view._tradeUi = ui;
}

void BuildClerk(engine::Object& canvas, LabShopView& view) {
    engine::Object* o = UiFactory::Centered(canvas, "CharaUi", {180, 170}, {-160, 266});
    auto* ui = o->AddComponent<CharaUi>();
    // The balloon belongs to the clerk, so it goes with her when she is hidden.
    const ScreenParts::Clerk clerk =
        ScreenParts::ClerkFigure(*o, "lab_clerk", *o, {{180, 66}, {110, -6}, 12, 16, 12, 6, 13, 9});
    ui->_charaSkeleton = clerk.figure;
    ui->_charaButton = clerk.button;
    ui->_balloonRoot = clerk.balloon;
    ui->_voiceText = clerk.voice;
    view._charaUi = ui;
}

}  // namespace

// The presenter is added after the model and view it joins. The view's buttons and panels are
// filled in further down, so the presenter's subscriptions, which dereference them, may run only
// once Build has finished.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("LabShopScene", scene);
    root->AddComponent<LabShopModel>();
    auto* view = root->AddComponent<LabShopView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<LabShopPresenter>();
    const ShopArt& art = *ShopArt::Attach(*root);
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());

    engine::Object* background = UiFactory::Stretched(*canvas, "_background");
    // A flat colour beneath the picture, seen wherever the picture does not cover the screen.
    UiFactory::AddRect(*background, engine::Color::FromBytes(58, 72, 110));
    art.Picture(*background, "Picture", "lab_bg");

    const ScreenParts::HeaderBand header =
        ScreenParts::Header(*canvas, {.titleKey = "ls_title", .tips = true});
    view->BackButton = header.back;
    view->OpenSceneTipsButton = header.tips;

    view->_userResourceUi = ScreenParts::ResourceHeader(*canvas);
    // The inherited setter is given the same counts that the view keeps in its own field, for the
    // inherited calls that refresh them in Init and OnFinishPurchase.
    view->SetUserResourceUi(view->_userResourceUi);

    BuildClerk(*canvas, *view);
    view->StorageButton = ScreenParts::StorageButton(*canvas, {60, 60}, {232, 290});

    // Three columns by five rows plus a border of 6 on each side, 516 by 432. The 3 and 5 are
    // written out here, so a change of ColumnCount or CellCount has to be carried over.
    engine::Object* grid =
        UiFactory::Centered(*canvas, "Grid", {CellSize.x * 3 + 12, CellSize.y * 5 + 12}, {0, -22});
    ScreenParts::Skinned(*grid, "panel_dark", UiPalette::TitleBand)
        ->SetColor(engine::Color(1, 1, 1, 0.55f));
    // The cells are appended in index order, which is what lets the view pair entry p of this list
    // with row p of the model's list.
    for (int i = 0; i < Constant::LabShop::CellCount; ++i)
        view->_tradeItemUiList.push_back(BuildCell(*grid, i));

    engine::Object* finished = UiFactory::Centered(*canvas, "_finishedText", {480, 60}, {0, -320});
    view->_finishedText = UiFactory::AddLabel(*finished, "", 30, Constant::Ui::HighlightColor,
                                              engine::TextAlign::MiddleCenter, false);
    BuildTradeUi(*canvas, *view);
}

}  // namespace quorbit::LabShopScene
