/*
 * Shows the trade shop as a popup with one row of widgets per cell and sends taps back to the
 * model by row index. The presenter connects the two: the model's OnReloadList makes the view
 * rebuild its rows, and a tap on a trade button calls Trade, which on success reloads and so
 * rebuilds them again. Widgets are created in OnReloadList and filled by TradeItemCell::Init.
 * Build prepares the frame that holds them and must have set the list root and the points text
 * before the first reload.
 */
#include "scenes/challenge/trade_shop/ChallengeTradeShopScene.h"

#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/challenge/ChallengeShopParts.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/reward/RewardIconUi.h"
#include "ui/util/GraphicUtil.h"
#include "ui/util/SceneObjectUtil.h"

namespace quorbit::ChallengeTradeShopScene {

namespace {
constexpr engine::Color kInk = engine::Color::FromBytes(43, 43, 58);
}

// Expects a newly built cell with all its widget pointers set; it also creates the reward icon, so
// it is meant to run once per cell.
void TradeItemCell::Init(const TradeItemCellData& cellData,
                         const std::function<void(std::int32_t)>& onClickTradeButton,
                         const std::function<void(std::int32_t)>& showRewardDetailCallback) {
    const ChallengeTradeShopItemSettingData& row = cellData.SettingData();
    const std::int32_t step = row.price_increased_per_one;
    const std::int32_t index = cellData.CellIndex();
    // The notice tells how much the price rises per trade, so a row with a fixed price hides it.
    _noticeText->GetObject().SetActive(step != 0);
    if (step != 0)
        _noticeText->SetText(
            LocalizedString::Instance().ReplaceWithKey("cts_notice", "diff", step));
    // The handlers copy the callback and the index and don't capture the cell, which is a local in
    // OnReloadList and is copied into Cells afterwards.
    TradeButton->SetOnPointerClickCallback([onClickTradeButton, index] {
        if (onClickTradeButton)
            onClickTradeButton(index);
    });
    DetailButton->SetOnPointerClickCallback([showRewardDetailCallback, index] {
        if (showRewardDetailCallback)
            showRewardDetailCallback(index);
    });
    // A long press on the icon opens the same detail as a tap.
    DetailButton->SetOnLongPressCallback([showRewardDetailCallback, index] {
        if (showRewardDetailCallback)
            showRewardDetailCallback(index);
    });
    // A reward that cannot be held in full is greyed like an unaffordable one.
    const bool pressable = cellData.HasEnoughPoint() && cellData.IsTradable();
    TradeButton->SetInteractable(pressable);
    // The button and the sold-out cover share one spot and are switched by opposite conditions, so
    // exactly one of them is visible.
    TradeButton->GetObject().SetActive(cellData.IsRemaining());
    // Runs before the price colour is set below: the price label is a child of this button, and
    // its own colour has to be the last one applied.
    GraphicUtil::ChangeAllChildrenColor(
        *_tradeButtonDummyImage,
        pressable ? engine::Color::White() : engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    _completedCover->SetActive(!cellData.IsRemaining());
    std::string name = LocalizeUtil::GetGlobalRewardName(
        static_cast<GlobalRewardType>(row.reward_type), row.reward_id);
    // A single reward shows its bare name; three of them add " x3". The icon below gets its count
    // by the same rule.
    if (row.reward_count >= 2)
        name += " x" + std::to_string(row.reward_count);
    _nameText->SetText(name);
    // A sold-out row with a rising price shows "-", as there is no next trade to price. With a
    // fixed price the number stays.
    _requiredPointText->SetText(
        !cellData.IsRemaining() && step != 0 ? "-" : std::to_string(cellData.CurrentPrice()));
    // The argument is false only for a row that can still be traded but costs more than the player
    // has. A sold-out row therefore keeps the normal colour even when the points are short.
    _requiredPointText->SetColor(
        ChallengeShopParts::PriceColor(!(cellData.IsRemaining() && !cellData.HasEnoughPoint())));
    // Without a limit the count is blank and the infinity marker takes its place; a limited row
    // shows its number, 0 included.
    _remainingCountText->SetText(
        cellData.RemainingCount() ? std::to_string(*cellData.RemainingCount()) : std::string());
    _unlimitedMarker->SetActive(!cellData.RemainingCount());
    RewardIconUi* icon = RewardIconUi::Create(*_rewardIconRoot);
    icon->Init(static_cast<GlobalRewardType>(row.reward_type), row.reward_id,
               row.reward_count >= 2 ? std::optional<std::int64_t>(row.reward_count) : std::nullopt,
               false);
}

void ChallengeTradeShopView::Init() {
    PopupView::Init();
    UpdateRemainPoint();
    // Storage is another screen's; its button shows once that screen exists.
    StorageButton->GetObject().SetActive(!UnbuiltScenes::IsListed("Storage"));
}

// Called on opening and again with each reload, so the points drop together with the prices after
// a trade.
void ChallengeTradeShopView::UpdateRemainPoint() {
    _remainPointText->SetText(std::to_string(UserData::Instance().ChallengeData().Point()));
}

// Rebuilds all rows instead of updating them. Cells is cleared along with the objects because its
// entries point to widgets that have just been destroyed.
void ChallengeTradeShopView::OnReloadList(const std::vector<TradeItemCellData>& rows) {
    UpdateRemainPoint();
    SceneObjectUtil::DestroyAllChildren(*_listRoot);
    Cells.clear();
    // The running offset goes through every AddRow call and ends in FinishRows, so rows must be
    // added in display order.
    float y = 0;
    for (const TradeItemCellData& row : rows) {
        const float height = TradeItemCell::HeightFor(row) * 0.62f;
        engine::Object* o = ChallengeShopParts::AddRow(
            *_listRoot, "Cell_" + std::to_string(row.SettingData().id), height, y);
        // Row heights differ, so the main widgets are placed down from the top edge. For a height
        // of 124, top is 58, the name sits at 34 and the icon at 2. The notice is placed from the
        // bottom edge instead.
        const float top = height / 2 - 4;
        TradeItemCell cell;
        cell._rewardIconRoot = UiFactory::Centered(*o, "RewardIcon", {84, 84}, {-188, top - 56});
        // The icon is the detail button: a clear plate over it takes the taps.
        engine::Object* detail =
            UiFactory::Centered(*o, "DetailButton", {84, 84}, {-188, top - 56});
        engine::Image* plate = UiFactory::AddRect(*detail, engine::Color(0, 0, 0, 0), true);
        cell.DetailButton = detail->AddComponent<VnButton>();
        cell.DetailButton->SetTargetGraphic(plate);
        cell._nameText = ScreenParts::Label(*o, "Name", {250, 30}, {-10, top - 24}, 20, kInk,
                                            engine::TextAlign::MiddleLeft);
        engine::Object* remain = UiFactory::Centered(*o, "Remain", {150, 30}, {-30, top - 64});
        cell._remainingCountText =
            ScreenParts::Label(*remain, "_remainingCountText", {60, 30}, {40, 0}, 22, kInk);
        cell._unlimitedMarker = UiFactory::Centered(*remain, "_unlimitedMarker", {60, 30}, {40, 0});
        ScreenParts::Label(*cell._unlimitedMarker, "Infinity", {60, 30}, {0, 0}, 26, kInk)
            ->SetText("∞");
        cell._noticeText = ScreenParts::Label(*o, "_noticeText", {440, 28}, {0, -height / 2 + 22},
                                              15, engine::Color::FromBytes(214, 72, 72));
        cell.TradeButton =
            ScreenParts::Button(*o, "TradeButton", {110, 64}, {178, top - 50}, "green", "");
        cell._tradeButtonDummyImage = &cell.TradeButton->GetObject();
        cell._requiredPointText =
            ScreenParts::Label(cell.TradeButton->GetObject(), "_requiredPointText", {104, 40},
                               {0, 0}, 24, engine::Color::White());
        // A child of the row and not of the trade button, because Init deactivates that button on
        // a sold-out row and would hide the stamp with it.
        cell._completedCover =
            UiFactory::Centered(*o, "_completedCover", {120, 60}, {178, top - 50});
        ScreenParts::Skinned(*cell._completedCover, "stamp_sold_out",
                             engine::Color(0.3f, 0.3f, 0.3f, 0.7f));
        // A sold-out row keeps its price in sight beside the stamp.
        engine::Text* soldPrice =
            ScreenParts::Label(*cell._completedCover, "Price", {110, 30}, {0, -44}, 18, kInk);
        // The cell receives the callbacks as they are now, so SubscribeView must have set them
        // before the first reload.
        cell.Init(row, OnClickTradeButton, ShowRewardDetailCallback);
        // Copied after Init, which writes the price; a sold-out row with a rising price shows "-"
        // here too.
        soldPrice->SetText(cell._requiredPointText->GetText());
        // The cell holds pointers, so this copy refers to the same widgets that were just filled.
        Cells.push_back(cell);
    }
    ChallengeShopParts::FinishRows(*_listRoot, y);
}

// The view is captured by reference, which holds while model and view share one root object.
void ChallengeTradeShopPresenter::SubscribeModel() {
    ChallengeTradeShopView& view = GetView();
    GetModel().OnReloadList = [&view](const std::vector<TradeItemCellData>& rows) {
        view.OnReloadList(rows);
    };
}

void ChallengeTradeShopPresenter::SubscribeView() {
    ChallengeTradeShopModel& model = GetModel();
    ChallengeTradeShopView& view = GetView();
    view.SetOnClosePopup([&model] { model.UnloadScene(); });
    view.StorageButton->SetOnPointerClickCallback([&model] { model.AddStorageScene(); });
    // On success, this call comes back through OnReloadList and replaces the rows, including the
    // one that was tapped.
    view.OnClickTradeButton = [&model](std::int32_t index) { model.Trade(index); };
    view.ShowRewardDetailCallback = [&model](std::int32_t index) { model.ShowRewardDetail(index); };
}

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("ChallengeTradeShopScene", scene);
    root->AddComponent<ChallengeTradeShopModel>();
    auto* view = root->AddComponent<ChallengeTradeShopView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ChallengeTradeShopPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());
    // The shared frame returns the widgets this view has to fill; the storage button is added to
    // its panel here because the frame result isn't used to supply one.
    ChallengeShopParts::ShopFrame frame =
        ChallengeShopParts::BuildShopFrame(*canvasObject, *view, "cts_title", "cts_remain_point");
    view->_remainPointText = frame.remainPointText;
    view->_listRoot = frame.listRoot;
    view->StorageButton = ScreenParts::IconButton(*frame.panel, "StorageButton", {56, 56},
                                                  {-226, 406}, "icon_storage");
}

}  // namespace quorbit::ChallengeTradeShopScene
