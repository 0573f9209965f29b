/*
 * Builds the ability shop's screen and joins it to its model. Build creates the objects and fills
 * the view's pointers, and the presenter then links both sides: button clicks go to the model, and
 * each rebuilt list comes back through OnReloadList. The view keeps no copy of the balance but
 * reads it from the user data whenever a list arrives. The pointers and callbacks have to be in
 * place before the first list is loaded, since rows copy the trade callback when they are made.
 */
#include "scenes/challenge/ability_shop/ChallengeAbilityShopScene.h"

#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizeUtil.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "scenes/challenge/ChallengeShopParts.h"
#include "scenes/common/ScreenParts.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/tutorial/AdditionalTutorial.h"
#include "ui/util/SceneObjectUtil.h"

namespace quorbit::ChallengeAbilityShopScene {

namespace {
constexpr engine::Color kInk = engine::Color::FromBytes(43, 43, 58);
constexpr float kRowHeight = 120;
}  // namespace

// Fills one row from its cell data. The widget pointers must already be set, as ReloadList does,
// because they are used without a null check.
void AbilityItemCell::Init(const AbilityItemCellData& cellData,
                           const std::function<void(std::int32_t)>& onClickTradeButton) {
    // The click handler captures the index and the callback by value, since cellData belongs to a
    // list that the next reload replaces. It holds no pointer to this cell, so the cell can be
    // copied into Cells afterwards.
    const std::int32_t index = cellData.CellIndex();
    TradeButton->SetOnPointerClickCallback([onClickTradeButton, index] {
        if (onClickTradeButton)
            onClickTradeButton(index);
    });
    const bool max = cellData.Status() == TradeItemStatus::LevelMax;
    _maxLevelCover->SetActive(max);
    const std::int32_t id = cellData.SettingData().id;
    // Without an atlas holder or a sprite for this id, the icon stays the plain white rectangle
    // made in ReloadList.
    if (SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance()) {
        if (auto sprite = holder->GetChallengeAbilityIconSprite(id))
            _iconImage->SetSprite(sprite);
    }
    _nameText->SetText(LocalizeUtil::GetChallengeAbilityName(id));
    // The last argument is true while a further level is on sale; at the maximum the target equals
    // the current level and it is false.
    _effectText->SetText(LocalizeUtil::GetChallengeAbilityEffectText(
        id, cellData.TargetLevel(), cellData.CurrentLevel() != cellData.TargetLevel()));
    // A maxed row shows a dash instead of the price of the level it already has, and takes the
    // same colour as an affordable one.
    _requiredPointText->SetText(max ? "-" : std::to_string(cellData.RequiredPoint()));
    _requiredPointText->SetColor(
        ChallengeShopParts::PriceColor(cellData.Status() != TradeItemStatus::InsufficientPoint));
    const std::int32_t maxLevel = cellData.MaxLevel();
    // The share of levels owned becomes the right anchor of the fill, so level 3 of 5 covers 0.6
    // of the gauge. A maximum of 0 gives an empty gauge instead of a division by zero.
    const float rate =
        maxLevel > 0 ? static_cast<float>(cellData.CurrentLevel()) / static_cast<float>(maxLevel)
                     : 0;
    _progressSlider->GetObject().Transform().SetAnchors({0, 0}, {rate, 1});
    _currentLevelText->SetText(std::to_string(cellData.CurrentLevel()));
    _maxLevelText->SetText(std::to_string(maxLevel));
}

// The base popup is set up first; the points and the withdraw cover are then right even before a
// list arrives.
void ChallengeAbilityShopView::Init() {
    PopupView::Init();
    UpdateRemainPoint();
}

// A purchase or withdrawal changes the balance as well as the rows, so both are refreshed
// together.
void ChallengeAbilityShopView::OnReloadList(const std::vector<AbilityItemCellData>& rows) {
    UpdateRemainPoint();
    ReloadList(rows);
}

// The cover over the withdraw button follows HasAnyAbility, the same test that
// OnClickWithdrawButton makes before it asks for confirmation.
void ChallengeAbilityShopView::UpdateRemainPoint() {
    const UserChallengeAbilityData& abilities = UserData::Instance().ChallengeData().AbilityData();
    _remainPointText->SetText(std::to_string(abilities.AbilityPoint()));
    _withdrawUnavailableCover->SetActive(!abilities.HasAnyAbility());
}

// Rebuilds every row from scratch instead of updating the existing ones. Cells is emptied along
// with the children because its entries point at their widgets.
void ChallengeAbilityShopView::ReloadList(const std::vector<AbilityItemCellData>& rows) {
    SceneObjectUtil::DestroyAllChildren(*_listRoot);
    Cells.clear();
    float y = 0;
    for (const AbilityItemCellData& row : rows) {
        engine::Object* o = ChallengeShopParts::AddRow(
            *_listRoot, "Cell_" + std::to_string(row.SettingData().id), kRowHeight, y);
        AbilityItemCell cell;
        engine::Object* icon = UiFactory::Centered(*o, "Icon", {72, 72}, {-192, 6});
        cell._iconImage = UiFactory::AddRect(*icon, engine::Color::White());
        cell._nameText = ScreenParts::Label(*o, "Name", {250, 30}, {-20, 32}, 22, kInk,
                                            engine::TextAlign::MiddleLeft);
        cell._effectText = ScreenParts::Label(*o, "Effect", {270, 44}, {-10, -4}, 16, kInk,
                                              engine::TextAlign::MiddleLeft);
        engine::Object* gauge = UiFactory::Centered(*o, "Gauge", {170, 12}, {-60, -40});
        UiFactory::AddRect(*gauge, engine::Color::FromBytes(210, 205, 196));
        // Only the fill is kept in the cell, since its anchors change with the level while the
        // gauge behind it stays the same.
        engine::Object* fill = UiFactory::Stretched(*gauge, "Fill", 1, 1, 1, 1);
        cell._progressSlider = UiFactory::AddRect(*fill, engine::Color::FromBytes(72, 160, 230));
        cell._currentLevelText =
            ScreenParts::Label(*o, "CurrentLevel", {40, 24}, {45, -40}, 18, kInk);
        cell._maxLevelText = ScreenParts::Label(*o, "MaxLevel", {40, 24}, {85, -40}, 18, kInk);
        // The slash is the same for every row, so its label is not kept in the cell.
        ScreenParts::Label(*o, "Slash", {20, 24}, {65, -40}, 18, kInk)->SetText("/");
        cell.TradeButton = ScreenParts::Button(*o, "TradeButton", {100, 64}, {180, 0}, "green", "");
        cell._requiredPointText =
            ScreenParts::Label(cell.TradeButton->GetObject(), "_requiredPointText", {96, 40},
                               {0, 0}, 26, engine::Color::White());
        // Centred on the trade button and 4 units larger in each direction (104 by 68 against 100
        // by 64), so it spans the whole button when Init activates it.
        cell._maxLevelCover = UiFactory::Centered(*o, "_maxLevelCover", {104, 68}, {180, 0});
        ScreenParts::Skinned(*cell._maxLevelCover, "stamp_clear",
                             engine::Color(0.2f, 0.2f, 0.2f, 0.6f));
        // Runs after all the widgets exist, and hands over the trade callback as it is now; a
        // callback assigned later reaches only rows built after that.
        cell.Init(row, OnClickTradeButton);
        Cells.push_back(cell);
    }
    ChallengeShopParts::FinishRows(*_listRoot, y);
}

// Must run before InitList, or the first list is built with no listener and the screen stays
// without rows. The model has a single callback slot, so assigning it replaces an earlier
// listener.
void ChallengeAbilityShopPresenter::SubscribeModel() {
    ChallengeAbilityShopView& view = GetView();
    GetModel().OnReloadList = [&view](const std::vector<AbilityItemCellData>& rows) {
        view.OnReloadList(rows);
    };
}

// Has to run before the first list is loaded as well, because each row copies OnClickTradeButton
// while it is built.
void ChallengeAbilityShopPresenter::SubscribeView() {
    ChallengeAbilityShopModel& model = GetModel();
    ChallengeAbilityShopView& view = GetView();
    view.SetOnClosePopup([&model] { model.UnloadScene(); });
    view.OpenSceneTipsButton->SetOnPointerClickCallback([&model] {
        model.ShowAdditionalTutorial(
            static_cast<std::int32_t>(AdditionalTutorial::Type::ChallengeAbilityShop));
    });
    view.WithdrawButton->SetOnPointerClickCallback([&model] { model.OnClickWithdrawButton(); });
    view.OnClickTradeButton = [&model](std::int32_t index) { model.Trade(index); };
}

// The view's widget pointers are null until the assignments further down, so its Init and the
// presenter's subscriptions must not run before this function has filled them.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("ChallengeAbilityShopScene", scene);
    root->AddComponent<ChallengeAbilityShopModel>();
    auto* view = root->AddComponent<ChallengeAbilityShopView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ChallengeAbilityShopPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());
    ChallengeShopParts::ShopFrame frame =
        ChallengeShopParts::BuildShopFrame(*canvasObject, *view, "cas_title", "cas_remain_point");
    view->_remainPointText = frame.remainPointText;
    view->_listRoot = frame.listRoot;
    view->OpenSceneTipsButton = ScreenParts::IconButton(*frame.panel, "OpenSceneTipsButton",
                                                        {56, 56}, {-226, 406}, "icon_tips");
    view->WithdrawButton = ScreenParts::Button(*frame.panel, "WithdrawButton", {240, 70}, {0, -370},
                                               "purple", "cas_withdraw", 22);
    // A child of the withdraw button that fills its area; UpdateRemainPoint shows it while the
    // player owns no ability.
    view->_withdrawUnavailableCover =
        UiFactory::Stretched(view->WithdrawButton->GetObject(), "_withdrawUnavailableCover");
    UiFactory::AddRect(*view->_withdrawUnavailableCover, engine::Color(0.25f, 0.25f, 0.3f, 0.5f));
}

}  // namespace quorbit::ChallengeAbilityShopScene
