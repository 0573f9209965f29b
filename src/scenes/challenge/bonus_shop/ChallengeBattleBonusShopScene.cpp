/*
 * Builds the shop popup, draws its offers and turns clicks into calls on the model. A click runs
 * through a callback set by the presenter into the model, which reports back through OnBuyItem or
 * OnRefillItem, and the view then redraws from the model's current cell list. The coin and restock
 * counters are read afresh at each redraw instead of being passed along. Build fills the view's
 * pointers, and Init and the subscriptions dereference them, so the layout has to be complete
 * first. Purchases go by CellIndex while redraws go by list position, so the two must agree.
 */
#include "scenes/challenge/bonus_shop/ChallengeBattleBonusShopScene.h"

#include <algorithm>
#include <string>

#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "player/UserData.h"
#include "scenes/common/ScreenParts.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/PopupFrame.h"
#include "ui/util/SceneObjectUtil.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::ChallengeBattleBonusShopScene {

namespace {

constexpr engine::Color kInk = engine::Color::FromBytes(43, 43, 58);

// Accepts null, so a part that was not built is skipped.
void SetShown(engine::Object* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// Reads a counter back from its own label, which makes the label the start point of the next
// count. Only leading digits are taken, so the text must be a plain number.
std::int64_t ShownNumber(const engine::Text& text) {
    try {
        return std::stoll(text.GetText());
    } catch (const std::exception&) {
        // stoll throws for text without a number as well as for one out of range; both start the
        // count at 0.
        return 0;
    }
}

std::int32_t Coins() {
    return UserData::Instance().ChallengeData().BattleData().GainedChallengeCoin();
}

}  // namespace

// ---- one offer

void BonusShopItemUi::Init(const BonusShopItemCellData& cell,
                           const std::function<void(std::int32_t)>& onClickBuyButton) {
    const std::int32_t index = cell.CellIndex;
    // The index and the callback are captured by value because the click comes long after the
    // references passed here have ended. UpdateView leaves this callback alone, so a restocked
    // cell goes on reporting the same index.
    _buyButton->SetOnPointerClickCallback([onClickBuyButton, index] {
        if (onClickBuyButton)
            onClickBuyButton(index);
    });
    const auto* effect =
        MasterData::Instance().ChallengeContinuousEffectType().ByID(cell.SettingData().effect_type);
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    // Without the effect row, the loaded sheet or the sprite, the icon keeps the flat tint from
    // MakeItem. White replaces that tint so that the sprite shows in its own colours.
    if (effect && holder && holder->HasSheet(SpriteAtlasHolder::Sheet::ChallengeEffectIcon)) {
        if (auto sprite = holder->GetChallengeEffectIconSprite(effect->icon_type)) {
            _effectIcon->SetSprite(sprite);
            _effectIcon->SetColor(engine::Color::White());
        }
    }
    UpdateView(cell);
}

// Redraws what can change during the shop's life; the icon is not among it and stays as Init set
// it.
void BonusShopItemUi::UpdateView(const BonusShopItemCellData& cell) {
    _priceText->SetText(std::to_string(cell.SettingData().price));
    _descText->SetText(
        LocalizeUtil::GetChallengeBonusEffectText(cell.BonusSettingId, cell.Level, true));
    // Being bought is what locks the button. An offer that costs too much merely gets a red price,
    // and its click still reaches the model's Buy.
    _buyButton->SetInteractable(!cell.HasBought);
    SetShown(_soldOutRoot, cell.HasBought);
    SetShown(_grayedOutCover, cell.HasBought);
    _priceText->SetColor(cell.HasEnoughCoin ? engine::Color::White() : engine::Color(1, 0, 0, 1));
}

// Collapses the cell to nothing, then fades it in while it grows from zero height. The hidden
// state is applied at once, before the delay, so a waiting cell is not visible. With a delay of
// 0.2 the cell starts at 0.2 s and is complete at 0.6 s.
std::shared_ptr<engine::Sequence> BonusShopItemUi::CreateShowSequence(float delay) {
    // Ends a show still running on this cell, which would otherwise write alpha and scale against
    // the new one.
    TweenExtension::Kill(*_root);
    _animationRoot->SetAlpha(0);
    engine::RectTransform& shape = _animationRoot->GetObject().Transform();
    shape.SetLocalScale(engine::Vec2{1, 0});
    auto sequence = TweenExtension::CreateSequenceWithAddTo(*_root);
    if (delay > 0)
        sequence->AppendInterval(delay);
    auto fade = engine::Tweens::Fade(*_animationRoot, 1, ShowDuration);
    fade->SetEase(engine::Ease::OutSine);
    // The tween may outlive the cell, since the list can be rebuilt in the middle of it; the
    // handle then yields null and the step does nothing.
    const engine::Handle<engine::Object> root(&_animationRoot->GetObject());
    auto grow = engine::Tweens::Float(0, 1, ShowDuration, [root](float k) {
        if (engine::Object* o = root.GetIfExists())
            o->Transform().SetLocalScale(engine::Vec2{1, k});
    });
    grow->SetEase(engine::Ease::OutSine);
    // Append places the fade after the interval, and Join starts the growth together with it.
    sequence->Append(fade).Join(grow);
    return sequence;
}

std::shared_ptr<engine::Sequence> BonusShopItemUi::ShowRefilledAnimation(
    const BonusShopItemCellData& cell) {
    // The new offer is written before the cell is hidden and shown again, so the old text does not
    // reappear in the animation.
    UpdateView(cell);
    return CreateShowSequence(0);
}

// ---- the view

void ChallengeBattleBonusShopView::Init() {
    // The confirm popup and the hide animation both call back later, so they hold a handle and
    // look the view up again instead of keeping a bare pointer.
    const engine::Handle<ChallengeBattleBonusShopView> self(this);
    _closeButton->SetOnPointerClickCallback([self] {
        FrontCanvas::OpenConfirmPopup(
            {}, LocalizedString::Instance().Get("cbs_close_confirm"), {}, {}, {}, {}, [self] {
                ChallengeBattleBonusShopView* view = self.GetIfExists();
                // A second confirmation during the hide animation ends here, so the animation and
                // OnClose are not started twice.
                if (!view || view->_closing)
                    return;
                view->_closing = true;
                // OnClose waits for the animation to end, because the presenter uses it to unload
                // the scene.
                AnimationUtil::PlayPopupHideAnimation(*view, *view->_popupRoot, [self] {
                    if (auto* v = self.GetIfExists(); v && v->OnClose)
                        v->OnClose();
                });
            });
    });
    // Written directly, without counting. It also gives UpdateCounters a number to start from; an
    // empty label would count up from 0.
    _coinCountText->SetText(std::to_string(Coins()));
    AnimationUtil::PlayPopupShowAnimation(*this, *_popupRoot, {});
}

// Builds one cell and returns its pointers by value. The struct owns nothing: the objects belong
// to the list root, so copies are cheap but go stale once that root's children are destroyed.
// Offers 0, 1 and 2 sit at y 150, 10 and -130, which leaves 12 between cells 128 high.
BonusShopItemUi ChallengeBattleBonusShopView::MakeItem(std::int32_t index) {
    BonusShopItemUi ui;
    engine::Object* root =
        UiFactory::Centered(*_shopItemUiListRoot, "BonusShopItemUi_" + std::to_string(index),
                            {440, 128}, {0, 150.0f - 140.0f * index});
    ui._root = root;
    engine::Object* shape = UiFactory::Stretched(*root, "_animationRoot");
    ui._animationRoot = shape->AddComponent<engine::CanvasGroup>();
    ScreenParts::Skinned(*shape, "panel_base", engine::Color::FromBytes(255, 249, 240));
    engine::Object* icon = UiFactory::Centered(*shape, "_effectIcon", {72, 72}, {-172, 0});
    ui._effectIcon = icon->AddComponent<engine::Image>();
    // The icon takes no pointer hits.
    ui._effectIcon->SetRaycastTarget(false);
    ui._effectIcon->SetPreserveAspect(true);
    ui._effectIcon->SetColor(engine::Color::FromBytes(143, 176, 204));
    ui._descText = ScreenParts::Label(*shape, "_descText", {210, 110}, {-20, 0}, 19, kInk,
                                      engine::TextAlign::MiddleLeft);
    engine::TextStyle style = ui._descText->Style();
    style.wrap = true;
    ui._descText->SetStyle(style);
    // The button's own caption is empty, as the coin and the price added below take its place.
    ui._buyButton =
        ScreenParts::Button(*shape, "_buyButton", {120, 70}, {150, 0}, "yellow", "", 20);
    engine::Object* coin =
        UiFactory::Centered(ui._buyButton->GetObject(), "Coin", {28, 28}, {-34, 0});
    ScreenParts::Skinned(*coin, "icon_coin", engine::Color::FromBytes(255, 210, 58));
    ui._priceText = ScreenParts::Label(ui._buyButton->GetObject(), "_priceText", {80, 40}, {14, 0},
                                       26, engine::Color::White());
    ui._grayedOutCover = UiFactory::Stretched(*shape, "_grayedOutCover");
    UiFactory::AddRect(*ui._grayedOutCover, engine::Color(0.2f, 0.2f, 0.25f, 0.5f));
    ui._soldOutRoot = UiFactory::Centered(*shape, "_soldOutRoot", {200, 56}, {60, 0});
    UiFactory::AddRect(*ui._soldOutRoot, engine::Color::FromBytes(214, 72, 72));
    engine::Text* soldOut =
        ScreenParts::Label(*ui._soldOutRoot, "Text", {200, 56}, {0, 0}, 28, engine::Color::White());
    LocalizedText::Attach(soldOut->GetObject(), "cbs_sold_out");
    return ui;
}

// Rebuilds the list from nothing and plays the staggered entrance behind a blocker.
// OnClickBuyButton must be set by now, because each cell copies it here and would not notice a
// later assignment.
void ChallengeBattleBonusShopView::ApplyShopItemList(
    const std::vector<BonusShopItemCellData>& cells) {
    SceneObjectUtil::DestroyAllChildren(*_shopItemUiListRoot);
    // The old entries point into the children just destroyed, so they have to go with them.
    _itemUiList.clear();
    FrontCanvas::AddBlocker();
    // The blocker is counted up once and must come down once. Both the final callback and the kill
    // handler lower it, as the sequence may finish or be cut short; the shared flag lets whichever
    // comes first do it and turns the other into nothing.
    auto lowered = std::make_shared<bool>(false);
    auto lower = [lowered] {
        if (!*lowered) {
            *lowered = true;
            FrontCanvas::ReduceBlocker();
        }
    };
    auto sequence = TweenExtension::CreateSequenceWithAddTo(*_shopItemUiListRoot);
    sequence->OnKill(lower);
    for (const BonusShopItemCellData& cell : cells) {
        BonusShopItemUi ui = MakeItem(cell.CellIndex);
        ui.Init(cell, OnClickBuyButton);
        // The cells are joined, not appended, so their own delays do the staggering: 0, 0.1 and
        // 0.2 s for three offers, with the last one complete at 0.6 s.
        sequence->Join(ui.CreateShowSequence(ShowInterval * static_cast<float>(cell.CellIndex)));
        _itemUiList.push_back(ui);
    }
    sequence->AppendCallback(lower);
    UpdateCounters();
}

// Every cell is redrawn, not just the bought one, since spending coins can turn the other prices
// red.
void ChallengeBattleBonusShopView::OnBuyItem(const std::vector<BonusShopItemCellData>& cells) {
    for (std::size_t i = 0; i < _itemUiList.size() && i < cells.size(); ++i)
        _itemUiList[i].UpdateView(cells[i]);
    UpdateCounters();
}

void ChallengeBattleBonusShopView::OnRefillItem(const std::vector<BonusShopItemCellData>& cells,
                                                const std::vector<std::int32_t>& indices) {
    // Same once-only blocker as in ApplyShopItemList, but the cells are kept and the sequence is
    // tied to the view's own object.
    FrontCanvas::AddBlocker();
    auto lowered = std::make_shared<bool>(false);
    auto lower = [lowered] {
        if (!*lowered) {
            *lowered = true;
            FrontCanvas::ReduceBlocker();
        }
    };
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    sequence->OnKill(lower);
    for (const std::int32_t index : indices) {
        // An index must fit both the built cells and the model's list; one that does not is
        // skipped.
        if (index >= 0 && static_cast<std::size_t>(index) < _itemUiList.size() &&
            static_cast<std::size_t>(index) < cells.size())
            sequence->Join(_itemUiList[static_cast<std::size_t>(index)].ShowRefilledAnimation(
                cells[static_cast<std::size_t>(index)]));
    }
    sequence->AppendCallback(lower);
    // Cells that were not restocked keep their state; the others were updated above.
    for (std::size_t i = 0; i < _itemUiList.size() && i < cells.size(); ++i) {
        if (std::find(indices.begin(), indices.end(), static_cast<std::int32_t>(i)) ==
            indices.end())
            _itemUiList[i].UpdateView(cells[i]);
    }
    UpdateCounters();
}

void ChallengeBattleBonusShopView::UpdateCounters() {
    const std::int32_t remaining = ChallengeBattleBonusShopModel::RemainingRefillCount();
    _remainReloadCountText->SetText(
        std::to_string(remaining) + "/" +
        std::to_string(ChallengeBattleBonusShopModel::RefillableCount()));
    SetShown(_reloadButtonGrayedOutCover, remaining <= 0);
    // The count runs from the number on the label to the current coins: with 500 shown and 380
    // left it goes down from 500 to 380 in 0.3 s.
    AnimationUtil::DOCount(*_coinCountText, ShownNumber(*_coinCountText), Coins(), 0.3f);
}

// ---- presenter

void ChallengeBattleBonusShopPresenter::SubscribeModel() {
    ChallengeBattleBonusShopModel& model = GetModel();
    ChallengeBattleBonusShopView& view = GetView();
    // The model sends only the indices. The list is fetched at the moment of the call, so the view
    // gets the cells as they are after the restock.
    model.OnRefillItem = [&model, &view](const std::vector<std::int32_t>& indices) {
        view.OnRefillItem(model.CellDataList(), indices);
    };
    model.OnBuyItem = [&model, &view] { view.OnBuyItem(model.CellDataList()); };
}

void ChallengeBattleBonusShopPresenter::SubscribeView() {
    ChallengeBattleBonusShopModel& model = GetModel();
    ChallengeBattleBonusShopView& view = GetView();
    // Reached after the confirmation and the hide animation, not directly from the close button.
    view.OnClose = [&model] { model.UnloadSceneWithTransitionToNext(); };
    view.OpenSceneTipsButton->SetOnPointerClickCallback([&model] { model.ShowTips(); });
    view.AddInventorySceneButton->SetOnPointerClickCallback(
        [&model] { model.AddInventoryScene(); });
    view.OnClickBuyButton = [&model](std::int32_t index) { model.Buy(index); };
    view.RefillButton->SetOnPointerClickCallback([&model] { model.RefillShopItemList(); });
    // The shop's register does nothing: the back key neither closes it nor reaches below.
    view.SetOnPushBackKey([] {});
}

// Relies on the model having its cells ready and on SubscribeView having set the buy callback that
// the cells copy.
void ChallengeBattleBonusShopPresenter::Init() {
    GetView().ApplyShopItemList(GetModel().CellDataList());
}

// ---- layout

void Build(engine::Scene& scene) {
    // Model, view, back key register and presenter share one object, while the visible parts hang
    // under a separate canvas root.
    engine::Object* root = engine::Object::CreateRoot("ChallengeBattleBonusShopScene", scene);
    root->AddComponent<ChallengeBattleBonusShopModel>();
    auto* view = root->AddComponent<ChallengeBattleBonusShopView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ChallengeBattleBonusShopPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", {500, 760}, true);
    view->_popupRoot = frame.animationRoot;
    LocalizedText::Attach(frame.title->GetObject(), "cbs_title");
    engine::Object& panel = *frame.panel;
    view->OpenSceneTipsButton =
        ScreenParts::IconButton(panel, "OpenSceneTipsButton", {52, 52}, {205, 340}, "icon_tips");
    engine::Object* coins = UiFactory::Centered(panel, "Coins", {220, 44}, {-120, 270});
    engine::Object* coinIcon = UiFactory::Centered(*coins, "CoinIcon", {34, 34}, {-90, 0});
    ScreenParts::Skinned(*coinIcon, "icon_coin", engine::Color::FromBytes(255, 210, 58));
    view->_coinCountText = ScreenParts::Label(*coins, "_coinCountText", {160, 40}, {20, 0}, 28,
                                              kInk, engine::TextAlign::MiddleLeft);
    view->_shopItemUiListRoot =
        UiFactory::Centered(panel, "_shopItemUiListRoot", {460, 440}, {0, 40});
    view->RefillButton = ScreenParts::Button(panel, "RefillButton", {200, 64}, {-110, -250}, "blue",
                                             "cbs_refill", 22);
    // The count hangs just below the button: the button reaches down to -32 and the text spans -32
    // to -56. The grey cover, stretched over the button, therefore leaves it readable.
    view->_remainReloadCountText = ScreenParts::Label(
        view->RefillButton->GetObject(), "_remainReloadCountText", {80, 24}, {0, -44}, 18, kInk);
    view->_reloadButtonGrayedOutCover =
        UiFactory::Stretched(view->RefillButton->GetObject(), "_reloadButtonGrayedOutCover");
    UiFactory::AddRect(*view->_reloadButtonGrayedOutCover, engine::Color(0.2f, 0.2f, 0.25f, 0.55f));
    view->AddInventorySceneButton = ScreenParts::Button(panel, "AddInventorySceneButton", {200, 64},
                                                        {110, -250}, "green", "cb_inventory", 22);
    view->_closeButton =
        ScreenParts::Button(panel, "CloseButton", {240, 60}, {0, -330}, "red", "cbs_close", 22);
}

}  // namespace quorbit::ChallengeBattleBonusShopScene
