/*
 * Builds the two redraw popups and fills them with a pet's current values. Each builder first has
 * BuildFrame create the scene's root with model, view and presenter, then the canvas and the
 * shared parts, and adds its own value texts to the returned panel. Later UpdateView looks the pet
 * up by id, lets UpdateCost set the shared parts for the next price, and writes the popup's own
 * values. The view fields must therefore be filled by the builders before any update runs.
 */
#include "scenes/pet/RedrawPopupScenes.h"

#include <string>

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "player/pet/UserPetUnitData.h"
#include "scenes/common/ScreenParts.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"
#include "ui/reward/UserResourceUi.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::PetScene {
namespace {

// Gives null when the holder does not exist or lacks the sheet, and the callers pass that on to
// SetSprite. The coin and video icons are looked up once, while the popup is built, so a sheet
// that arrives later does not reach them.
std::shared_ptr<const engine::Sprite> HolderSprite(SpriteAtlasHolder::Sheet sheet,
                                                   const std::string& name) {
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    if (!holder || !holder->HasSheet(sheet))
        return nullptr;
    return holder->Find(sheet, name);
}

// Has the same guard as HolderSprite, but is asked again at each UpdateCost, so the pet's icon can
// still appear on a later update.
std::shared_ptr<const engine::Sprite> MonsterIcon(std::int32_t monsterId) {
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    if (!holder || !holder->HasSheet(SpriteAtlasHolder::Sheet::MonsterIcon))
        return nullptr;
    return holder->GetMonsterIconSprite(monsterId);
}

}  // namespace

// ---- shared part

void RedrawPopupView::Init() {
    // The price comes from the settings, not from the current cost, because the cost may be a
    // video or absent. It is written once here; UpdateCost changes only its colour.
    _coinCostText->SetText(std::to_string(CoinPrice()));
    PopupView::Init();
}

void RedrawPopupView::UpdateCost(const std::optional<CostData>& cost, std::int32_t remainCount,
                                 std::int32_t monsterId) {
    // Written before the early return below, so that the count is also shown when no redraw is
    // left.
    _remainCountText->SetText(LocalizedString::Instance().ReplaceWithKey(
        RemainKey(), "remain", static_cast<std::int64_t>(remainCount)));
    _petIcon->SetSprite(MonsterIcon(monsterId));
    // The notice and the button share one place on the panel, so exactly one of them is active.
    _invalidText->SetActive(!cost.has_value());
    RedrawButton->GetObject().SetActive(cost.has_value());
    // At the limit there is no cost to read. The two cost rows keep their last state, which does
    // not show because they are children of the button just hidden.
    if (!cost)
        return;
    // Both rows lie on the same spot of the button. The two tests are separate, so a cost of
    // another type would hide both.
    _coinCostRoot->SetActive(cost->Type() == CostType::Coin);
    _rewardVideoCostRoot->SetActive(cost->Type() == CostType::RewardVideo);
    _coinCostText->SetColor(UserData::Instance().IsSufficientResources(*cost)
                                ? engine::Color::White()
                                : InsufficientColor);
}

// ---- exploration rewards

std::int32_t RedrawExplorationRewardView::CoinPrice() const {
    return MasterData::Instance().General().redraw_exploration_reward_cost_coin;
}

void RedrawExplorationRewardView::UpdateView(const std::optional<CostData>& cost,
                                             std::int32_t remainCount, std::int32_t petId) {
    // Looked up at each update, so values drawn since the last one are picked up.
    const UserPetUnitData& pet = UserData::Instance().PetData().GetPetByPetId(petId);
    UpdateCost(cost, remainCount, pet.MonsterId());
    // One result feeds all four parts, so they describe the same state of the pet.
    const auto expected = pet.GetExpectedExplorationReward();
    _randomRewardCoinUi->Init(expected.RandomCoinRewardData());
    _randomRewardCubeUi->Init(expected.RandomCubeRewardData());
    _randomRewardCrystalUi->Init(expected.RandomCrystalRewardData());
    _randomRewardGemUi->Init(expected.RandomGemRewardData());
}

// ---- challenge parameters

std::int32_t RedrawChallengeDefaultParameterView::CoinPrice() const {
    return Constant::Pet::RedrawChallengeDefaultParameterCostCoin;
}

void RedrawChallengeDefaultParameterView::UpdateView(const std::optional<CostData>& cost,
                                                     std::int32_t remainCount, std::int32_t petId) {
    const UserPetUnitData& pet = UserData::Instance().PetData().GetPetByPetId(petId);
    UpdateCost(cost, remainCount, pet.MonsterId());
    _petNameText->SetText(pet.DisplayedName());
    const UserPetChallengeDefaultParameter& p = pet.ChallengeDefaultParameter();
    // The maximum HP is optional: without a value the text is left blank, so that it is not
    // mistaken for a real 0. The other two have no such case.
    _defaultHpMaxText->SetText(p.DefaultHpMax() ? std::to_string(*p.DefaultHpMax()) : "");
    _defaultAtkText->SetText(std::to_string(p.DefaultAtk()));
    _defaultEvasionPercentText->SetText(std::to_string(p.DefaultEvasionPercent()));
}

// ---- layout

namespace {

engine::Text* Label(engine::Object& parent, const std::string& name, engine::Vec2 size,
                    engine::Vec2 offset, float fontSize, engine::Color color) {
    return ScreenParts::Label(parent, name, size, offset, fontSize, color);
}

// The frame, the header over it, and the parts both popups share; returns the panel.
template <class ModelT, class ViewT, class PresenterT>
engine::Object& BuildFrame(engine::Scene& scene, const char* rootName, const char* titleKey,
                           engine::Vec2 panelSize, ViewT*& viewOut) {
    // The logic components sit on this root, while what is drawn goes under a separate canvas
    // root. The presenter is added last, when the model and view it connects already exist.
    engine::Object* root = engine::Object::CreateRoot(rootName, scene);
    root->AddComponent<ModelT>();
    auto* view = root->AddComponent<ViewT>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<PresenterT>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());

    PopupFrame frame = PopupFrame::Build(*canvas, "Popup", panelSize, true);
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    // A frame may come without a title, in which case the popup has no header text.
    if (frame.title)
        LocalizedText::Attach(frame.title->GetObject(), titleKey);
    engine::Object& panel = *frame.panel;
    // Positions count from the panel's centre, so the half sizes stand for its edges. For a panel
    // of 480 by 560 the close button is centred at (216, 256); being 56 wide, it reaches 244 and
    // 284, 4 past the corner on both axes.
    const float halfW = panelSize.x * 0.5f;
    const float halfH = panelSize.y * 0.5f;
    view->SetCloseButton(ScreenParts::IconButton(panel, "CloseButton", {56, 56},
                                                 {halfW - 24, halfH - 24}, "button_close_normal"));

    // The coins and gems stay in sight above the popup.
    engine::Object* resources = UiFactory::Centered(*canvas, "Resources", {540, 56}, {0, 372});
    // Kept in the view's own field and also handed to the base class, so both refer to the same
    // object.
    view->_userResourceUi = UserResourceUi::Create(*resources);
    view->SetUserResourceUi(view->_userResourceUi);

    const engine::Color ink = UiPalette::BodyText;
    engine::Object* icon = UiFactory::Centered(panel, "PetIcon", {110, 110}, {0, halfH - 120});
    view->_petIcon = icon->AddComponent<engine::Image>();
    // The icon is only decoration and should not take touches; the two icons on the button are set
    // the same way so that they do not get in the way of a press.
    view->_petIcon->SetRaycastTarget(false);
    view->_petIcon->SetPreserveAspect(true);

    // Measured from the bottom edge, so it holds for both panel heights: the text covers 132 to
    // 168 above the edge and the button 42 to 118, which leaves a gap of 14.
    view->_remainCountText = Label(panel, "RemainCountText", {400, 36}, {0, -halfH + 150}, 22, ink);
    // Created without a caption, because the wording depends on the price; the coin and video rows
    // below bring their own labels.
    view->RedrawButton =
        ScreenParts::Button(panel, "RedrawButton", {260, 76}, {0, -halfH + 80}, "green", "", 24);
    view->RedrawButton->ChangeSe(VnButton::SeType::Ok);
    engine::Object& button = view->RedrawButton->GetObject();
    view->_coinCostRoot = UiFactory::Centered(button, "CoinCost", {240, 60}, {0, 0});
    engine::Object* coin = UiFactory::Centered(*view->_coinCostRoot, "Icon", {36, 36}, {-80, 0});
    auto* coinImage = coin->AddComponent<engine::Image>();
    coinImage->SetRaycastTarget(false);
    coinImage->SetSprite(HolderSprite(SpriteAtlasHolder::Sheet::Ui, "icon_coin"));
    view->_coinCostText = Label(*view->_coinCostRoot, "CoinCostText", {100, 44}, {-20, 0}, 26,
                                engine::Color::White());
    LocalizedText::Attach(
        Label(*view->_coinCostRoot, "Label", {100, 44}, {66, 0}, 22, engine::Color::White())
            ->GetObject(),
        "pet_redraw_button");
    view->_rewardVideoCostRoot = UiFactory::Centered(button, "VideoCost", {240, 60}, {0, 0});
    engine::Object* video =
        UiFactory::Centered(*view->_rewardVideoCostRoot, "Icon", {40, 40}, {-74, 0});
    auto* videoImage = video->AddComponent<engine::Image>();
    videoImage->SetRaycastTarget(false);
    videoImage->SetSprite(HolderSprite(SpriteAtlasHolder::Sheet::Ui, "icon_video"));
    LocalizedText::Attach(
        Label(*view->_rewardVideoCostRoot, "Label", {160, 44}, {24, 0}, 22, engine::Color::White())
            ->GetObject(),
        "pet_redraw_video");
    // The view stores the object, not the text component, since UpdateCost only switches it on and
    // off.
    view->_invalidText =
        &Label(panel, "InvalidText", {420, 60}, {0, -halfH + 80}, 22, UiPalette::NoticeText)
             ->GetObject();
    LocalizedText::Attach(*view->_invalidText, "pet_redraw_limit");
    // Callers add their own parts through this pointer, so it must be set before the function
    // returns.
    viewOut = view;
    return panel;
}

}  // namespace

void BuildRedrawExplorationReward(engine::Scene& scene) {
    RedrawExplorationRewardView* view = nullptr;
    engine::Object& panel = BuildFrame<RedrawExplorationRewardModel, RedrawExplorationRewardView,
                                       RedrawExplorationRewardPresenter>(
        scene, "RedrawExplorationRewardScene", "er_title", {480, 560}, view);
    using ExplorationScene::ExpectedRandomRewardUi;
    // The four parts are 106 apart and symmetric about the centre: -159, -53, 53 and 159.
    view->_randomRewardCoinUi = ExpectedRandomRewardUi::Create(panel, "RandomCoin", {-159, 10});
    view->_randomRewardCubeUi = ExpectedRandomRewardUi::Create(panel, "RandomCube", {-53, 10});
    view->_randomRewardCrystalUi = ExpectedRandomRewardUi::Create(panel, "RandomCrystal", {53, 10});
    view->_randomRewardGemUi = ExpectedRandomRewardUi::Create(panel, "RandomGem", {159, 10});
}

void BuildRedrawChallengeDefaultParameter(engine::Scene& scene) {
    RedrawChallengeDefaultParameterView* view = nullptr;
    // Must run before the fields below are assigned, as view is null until then.
    engine::Object& panel =
        BuildFrame<RedrawChallengeDefaultParameterModel, RedrawChallengeDefaultParameterView,
                   RedrawChallengeDefaultParameterPresenter>(
            scene, "RedrawChallengeDefaultParameterScene", "rcd_title", {480, 600}, view);
    const engine::Color ink = UiPalette::BodyText;
    view->_petNameText = Label(panel, "PetNameText", {360, 40}, {0, 98}, 26, ink);
    // Makes one row with a translated label and returns only the text for the number, which is
    // what the view has to update. In the 360 wide row the label spans -170 to 30 and the number
    // 50 to 170, so they do not overlap.
    const auto stat = [&](const char* name, const char* key, float y) {
        engine::Object* row =
            UiFactory::Centered(panel, std::string(name) + "Row", {360, 44}, {0, y});
        // Sliced drawing stretches the middle of the cell image and leaves its corners
        // undistorted.
        ScreenParts::Skinned(*row, "panel_cell", engine::Color::White())
            ->SetType(engine::Image::Type::Sliced);
        LocalizedText::Attach(Label(*row, "Label", {200, 40}, {-70, 0}, 20, ink)->GetObject(), key);
        return Label(*row, name, {120, 40}, {110, 0}, 24, ink);
    };
    // The rows are 50 apart and 44 high, leaving 6 between them. The lowest ends at -78, clear of
    // the count text, whose top is at -132 in this 600 high panel.
    view->_defaultHpMaxText = stat("DefaultHpMaxText", "pet_param_hp", 44);
    view->_defaultAtkText = stat("DefaultAtkText", "pet_param_atk", -6);
    view->_defaultEvasionPercentText = stat("DefaultEvasionPercentText", "pet_param_evasion", -56);
}

}  // namespace quorbit::PetScene
