/*
 * Drives the home screen: it shows the player's room, figure and ticket count, leads to the other
 * screens and guides a new player through the first steps. Build creates the objects and fills the
 * view's pointers, HomeView::Init hides the buttons whose screens are not built, and the presenter
 * ties the remaining buttons to the model, so the view has to be initialised before SubscribeView.
 * The model changes scenes and reports back through callbacks that the presenter sets, while the
 * view reads the player's state straight from UserData. Popups and the scene loader are given
 * handles, since they can outlive the screen.
 */
#include "scenes/home/home/HomeScene.h"

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataEnums.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/records/UserItemData.h"
#include "player/reward/ItemUtil.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/common/ScreenParts.h"
#include "services/AppUtil.h"
#include "services/audio/AudioManager.h"
#include "services/cloud/CloudServicesManager.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "services_ui/ads/AdManager.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::HomeScene {
namespace {

constexpr std::int32_t kAutoTicket = UserItemData::AutoAttackTicketItemId;

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Also handed to DOCount as its formatter, so the running number and the resting one have the same
// wording.
std::string RemainText(std::int64_t remain) {
    return LocalizedString::Instance().ReplaceWithKey("ho_auto_remain", "remain", remain);
}

// The active flag set here is read again later: the presenter binds no action to an inactive
// button, and the auto panel shrinks when its video button is off.
void ShowIfBuilt(VnButton* button, const char* sceneName) {
    if (button)
        button->GetObject().SetActive(UnbuiltScenes::IsBuilt(sceneName));
}

}  // namespace

// ---- model

void HomeModel::Init() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayHomeBgm();
    AdManager::Instance().HideBanner();
    UserData& user = UserData::Instance();
    // Entering the home screen counts as one step of the login mission. The save follows directly
    // so that the step is on file.
    user.MissionData().AddProgress(MissionType::LoginHome, 1, 0, true);
    user.Save();
    // The scene loader keeps this hook beyond the life of the model, so it captures a handle and
    // not the model itself.
    const engine::Handle<HomeModel> self(this);
    SceneLoader::Instance().OnBeforeTransition = [self] {
        return InvokeSavePlayerSkeletonAnimRate(self);
    };
    if (user.HasFinishedInitialTutorial()) {
        if (CloudServicesManager* cloud = CloudServicesManager::Instance())
            cloud->InitPushMessaging();
    }
}

// Lets the view store the figure's animation rate before the scene changes. The handle is taken by
// value, so the coroutine has its own copy once the calling lambda has returned. The result is
// true whether or not a model was left to save anything.
engine::Task<bool> HomeModel::InvokeSavePlayerSkeletonAnimRate(engine::Handle<HomeModel> self) {
    if (HomeModel* model = self.GetIfExists()) {
        if (model->SavePlayerSkeletonAnimRate)
            model->SavePlayerSkeletonAnimRate();
    }
    co_return true;
}

// Common way to another screen. When the screen cannot be loaded, afterTransition is dropped
// without being called; an empty one is allowed.
void HomeModel::TransitionTo(const std::string& sceneName, std::function<void()> afterTransition) {
    // The button of a screen not built yet is hidden; a call that still arrives is logged.
    if (!UnbuiltScenes::CheckLoadable(sceneName))
        return;
    SceneLoader::Instance().TransitionScene(sceneName,
                                            [after = std::move(afterTransition)](Model&) {
                                                if (after)
                                                    after();
                                            });
}

void HomeModel::TransitionToStageSelect() {
    // The sound is played from the transition's callback, so a refused transition stays silent.
    TransitionTo("StageSelect", [] {
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlayOpenStageSelectSe();
    });
}

void HomeModel::TransitionToChallengeTop() {
    TransitionTo("ChallengeTop");
}

void HomeModel::TransitionToPet() {
    TransitionTo("Pet");
}

void HomeModel::TransitionToExploration() {
    TransitionTo("Exploration");
}

void HomeModel::TransitionToEditInterior() {
    TransitionTo("EditInterior");
}

void HomeModel::TransitionToEquipment() {
    TransitionTo("Equipment");
}

void HomeModel::TransitionToShop() {
    TransitionTo("Shop");
}

void HomeModel::TransitionToLabTop() {
    TransitionTo("LabTop");
}

void HomeModel::TransitionToLibrary() {
    // TransitionTo makes the same test, but here it has to come before the scores are sent, or a
    // refused transition would still send them.
    if (!UnbuiltScenes::CheckLoadable("Library"))
        return;
    UserData::Instance().SendAllToLeaderboard();
    TransitionTo("Library");
}

void HomeModel::AddMissionScene() {
    if (UnbuiltScenes::CheckLoadable("Mission"))
        SceneLoader::Instance().AddScene("Mission");
}

// Offers a video for an auto ticket while the player may still hold more. At the limit a message
// names the item and the limit instead. The return stands outside the inner test, so a video
// screen that is not built does not lead to the limit message.
void HomeModel::OpenRewardVideoConfirmPopupForFullAuto() {
    const std::int64_t owned = UserData::Instance().ItemData().GetItemCount(kAutoTicket);
    if (ItemUtil::IsTicketAddable(kAutoTicket, owned)) {
        if (UnbuiltScenes::CheckLoadable("RewardedVideoConfirmation"))
            SceneLoader::Instance().AddScene("RewardedVideoConfirmation");
        return;
    }
    std::string body = LocalizedString::Replace(Text("ho_auto_not_addable"), "item_name",
                                                LocalizeUtil::GetItemName(kAutoTicket));
    // The lookup uses at(), which throws for an unknown key, so the limit table must have an entry
    // for this ticket.
    body = LocalizedString::Replace(body, "limit",
                                    Constant::Item::TicketAddableLimitDic().at(kAutoTicket));
    FrontCanvas::OpenMessagePopup(std::nullopt, body);
}

void HomeModel::OnPushBackKey() {
    // The playing time and anything else changed since the last save are kept; before the
    // first tutorial is done the save does nothing, as everywhere.
    UserData::Instance().Save();
    AppUtil::Quit();
}

void HomeModel::OnReloadMissionListInMissionScene() {
    if (UpdateMissionBadge)
        UpdateMissionBadge();
}

void HomeModel::OnGainRewardWithShare() {
    Model::OnGainRewardWithShare();
    if (OnGainRewardWithShareCallback)
        OnGainRewardWithShareCallback();
}

// Passes the return on to the view only if the closing scene was the top one. The view then
// redraws the ticket count, which a scene such as the video confirmation may have changed.
void HomeModel::OnBeforeUnloadChildScene(bool isTopScene) {
    Model::OnBeforeUnloadChildScene(isTopScene);
    if (isTopScene && OnReturnToScene)
        OnReturnToScene();
}

// ---- auto panel

void AutoStatusUi::UpdateView() {
    const std::int64_t owned = UserData::Instance().ItemData().GetItemCount(kAutoTicket);
    if (!_displayedRemainCount) {
        _displayedRemainCount = owned;
        _remainCountText->SetText(RemainText(owned));
        return;
    }
    // A count still running is stopped first, or two animations would write to the same text.
    TweenExtension::Kill(_remainCountText->GetObject());
    const std::int64_t shown = *_displayedRemainCount;
    // Stores the goal, not the number visible during the run. If a run from 3 to 5 is cut short by
    // a change to 6, the next one starts at 5.
    _displayedRemainCount = owned;
    AnimationUtil::DOCount(*_remainCountText, shown, owned, CountDuration, RemainText);
}

// ---- view

void HomeView::Init() {
    ReloadShareUi();
    // The room picture needs the atlas holder, its interior sheet and a sprite for the player's
    // interior. If one of them is absent, the image stays as Build made it.
    if (SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance()) {
        if (holder->HasSheet(SpriteAtlasHolder::Sheet::Interior)) {
            if (auto sprite =
                    holder->GetInteriorSprite(UserData::Instance().InteriorData().InteriorId()))
                _interiorImage->SetSprite(sprite);
        }
    }
    _playerSkeletonUi->Init();
    _playerSkeletonUi->ApplyHomeAnimation();
    _autoStatusUi->UpdateView();

    ShowIfBuilt(TransitionToStageSelectButton, "StageSelect");
    ShowIfBuilt(TransitionToChallengeTopButton, "ChallengeTop");
    ShowIfBuilt(TransitionToPetButton, "Pet");
    ShowIfBuilt(TransitionToExplorationSceneButton, "Exploration");
    ShowIfBuilt(TransitionToEditInteriorButton, "EditInterior");
    ShowIfBuilt(TransitionToEquipmentButton, "Equipment");
    ShowIfBuilt(TransitionToShopButton, "Shop");
    ShowIfBuilt(TransitionToLabTopButton, "LabTop");
    ShowIfBuilt(TransitionToLibraryButton, "Library");
    ShowIfBuilt(AddMissionSceneButton, "Mission");
    ShowIfBuilt(AddSettingSceneButton, "Setting");
    ShowIfBuilt(_autoStatusUi->ShowVideoButton, "RewardedVideoConfirmation");
    // Without the video button the panel is the count alone.
    if (!_autoStatusUi->ShowVideoButton->GetObject().ActiveSelf()) {
        // Build lays the panel out 110 high with the count at 26 above the middle, to leave room
        // for the button. With the button gone the height drops to 56 and the count moves to the
        // centre.
        _autoStatusUi->GetObject().Transform().SetSizeDelta({230, 56});
        _autoStatusUi->_remainCountText->GetObject().Transform().SetAnchoredPosition({0, 0});
    }
}

// Hides the reward note once the reward has been gained. The share button is a separate object
// beside it and stays usable.
void HomeView::ReloadShareUi() {
    const UserData& user = UserData::Instance();
    _shareRewardRoot->SetActive(!user.HasGainedShareReward());
    _shareRewardText->SetText(LocalizedString::Instance().ReplaceWithKey(
        "co_share_reward", "coin", MasterData::Instance().General().share_reward_coin));
}

// Works out the badges afresh from the player's data. Exploration is judged by server time, not
// the device clock, and the challenge badge stays lit until its tutorial has been confirmed.
void HomeView::UpdateAllBadge() {
    const UserData& user = UserData::Instance();
    UpdateMissionBadge();
    _petButtonBadge->SetActive(user.IsShownPetSceneBadge());
    _equipmentButtonBadge->SetActive(!user.UnconfirmedEquipmentIdList().empty());
    _explorationButtonBadge->SetActive(
        user.ExplorationData().IsFinishedAnySlot(ServerTime::Instance().ServerUnixTime()));
    _labButtonBadge->SetActive(user.GachaData().IsRemainingAnyFreeGacha());
    _interiorBadge->SetActive(user.InteriorData().IsUnConfirmedAny());
    _challengeTopButtonBadge->SetActive(
        !user.AdditionalTutorialData().HasConfirmed(HomeModel::ChallengeTopTutorialType));
}

void HomeView::UpdateMissionBadge() {
    _missionButtonBadge->SetActive(UserData::Instance().MissionData().IsReceivableAnyMission());
}

// Picks the tutorial step from the saved progress: nothing once the tutorial is finished, the way
// to the stages while no stage is cleared, and the way to the equipment after that.
void HomeView::BeginTutorialIfNeeded() {
    UserData& user = UserData::Instance();
    if (user.HasFinishedInitialTutorial())
        return;
    if (user.StageData().ClearedStageIds().empty()) {
        BeginTutorial();
        return;
    }
    // The first stage is cleared but the equipment step was not reached: keep the clear
    // on file before guiding on.
    user.SaveInInitialTutorial();
    ResumeTutorial();
}

// Two messages in a row, then the guide on the stage button. The second popup needs nothing from
// the view, so the handle is tested only in the innermost callback, where a button is read from
// it.
void HomeView::BeginTutorial() {
    const engine::Handle<HomeView> self(this);
    FrontCanvas::OpenTipsPopup(
        Text("tu_home_1_1"), PopupType::OkOnly, std::nullopt, std::nullopt, [self] {
            FrontCanvas::OpenMessagePopup(
                std::nullopt, Text("tu_home_1_2"), std::nullopt, std::nullopt, [self] {
                    if (HomeView* view = self.GetIfExists())
                        SetTutorialButtonIfShown(
                            view->TransitionToStageSelectButton,
                            static_cast<int>(TutorialLayer::TutorialButtonGuidePosition::Left));
                });
        });
}

// Takes a player who has cleared a stage on to the equipment button, with a single message before
// the guide.
void HomeView::ResumeTutorial() {
    const engine::Handle<HomeView> self(this);
    FrontCanvas::OpenTipsPopup(
        Text("tu_home_2_1"), PopupType::OkOnly, std::nullopt, std::nullopt, [self] {
            if (HomeView* view = self.GetIfExists())
                SetTutorialButtonIfShown(
                    view->TransitionToEquipmentButton,
                    static_cast<int>(TutorialLayer::TutorialButtonGuidePosition::Top));
        });
}

void HomeView::SetTutorialButtonIfShown(VnButton* button, int position) {
    // Tests the whole hierarchy, not just the button's own flag, because a hidden parent also
    // keeps the player from tapping it. The tutorial then binds no guide and leaves an error in
    // the log.
    if (!button || !button->GetObject().ActiveInHierarchy()) {
        engine::Log::Error(std::string("the home tutorial's button is hidden: ") +
                           (button ? button->GetObject().Name() : "none") +
                           " (its screen is not built yet); no step is bound");
        return;
    }
    FrontCanvas::SetTutorialButton(
        *button, static_cast<TutorialLayer::TutorialButtonGuidePosition>(position));
}

void HomeView::SavePlayerSkeletonAnimRate() {
    _playerSkeletonUi->SavePlayerSkeletonAnimRate();
}

// The note is reloaded first so that it disappears, then the resource display is brought up to the
// new amount with an animation.
void HomeView::OnGainShareReward() {
    ReloadShareUi();
    ApplyUserResourceWithAnimation();
}

void HomeView::OnReturnToScene() {
    _autoStatusUi->UpdateView();
}

// Both texts are put together in code from a localized pattern and a number, so they have to be
// composed again for the new language.
void HomeView::OnChangeLocalizedSetting() {
    _autoStatusUi->UpdateView();
    ReloadShareUi();
}

// A reward can change more than the mission list, so the full set of badges is read again.
void HomeView::OnGainMissionReward() {
    ApplyUserResourceWithAnimation();
    UpdateAllBadge();
}

// ---- presenter

void HomePresenter::Init() {
    // Badges are set straight away, but the tutorial waits for the first frame, so its popups do
    // not open while the scene is still being set up.
    GetView().UpdateAllBadge();
    HomeView& view = GetView();
    ScreenParts::AfterFirstFrame(view, [&view] { view.BeginTutorialIfNeeded(); });
}

void HomePresenter::SubscribeModel() {
    // The model knows nothing of the view and calls these functions instead. They capture the view
    // by reference, so they must not be called after it is destroyed.
    HomeModel& model = GetModel();
    HomeView& view = GetView();
    model.SavePlayerSkeletonAnimRate = [&view] { view.SavePlayerSkeletonAnimRate(); };
    model.OnGainRewardWithShareCallback = [&view] { view.OnGainShareReward(); };
    model.OnReturnToScene = [&view] { view.OnReturnToScene(); };
    model.OnChangeLocalizedSetting = [&view] { view.OnChangeLocalizedSetting(); };
    model.UpdateMissionBadge = [&view] { view.UpdateMissionBadge(); };
    model.OnGainMissionReward = [&view] { view.OnGainMissionReward(); };
}

void HomePresenter::SubscribeView() {
    HomeModel& model = GetModel();
    HomeView& view = GetView();
    view.SetOnPushBackKey([&model] { model.OnPushBackKey(); });
    // Runs once per button while the scene is being set up. A button that is inactive now and
    // switched on later would therefore have no action until it is bound by other code.
    const auto bind = [](VnButton* button, std::function<void()> action) {
        // A hidden button is never bound: its screen is not built yet.
        if (button && button->GetObject().ActiveSelf())
            button->SetOnPointerClickCallback(std::move(action));
    };
    bind(view.TransitionToStageSelectButton, [&model] { model.TransitionToStageSelect(); });
    bind(view.TransitionToChallengeTopButton, [&model] { model.TransitionToChallengeTop(); });
    bind(view.TransitionToPetButton, [&model] { model.TransitionToPet(); });
    bind(view.TransitionToExplorationSceneButton, [&model] { model.TransitionToExploration(); });
    bind(view.TransitionToEditInteriorButton, [&model] { model.TransitionToEditInterior(); });
    bind(view.TransitionToEquipmentButton, [&model] { model.TransitionToEquipment(); });
    bind(view.TransitionToShopButton, [&model] { model.TransitionToShop(); });
    bind(view.TransitionToLabTopButton, [&model] { model.TransitionToLabTop(); });
    bind(view.TransitionToLibraryButton, [&model] { model.TransitionToLibrary(); });
    bind(view.AddMissionSceneButton, [&model] { model.AddMissionScene(); });
    bind(view.AddSettingSceneButton, [&model] { model.AddSettingScene(); });
    bind(view.ShareButton, [&model] { model.ShareScreenShotWithRewardIfNeeded(); });
    bind(view.OpenCommunityChatButton, [&model] { model.OpenCommunityChat(); });
    bind(view._autoStatusUi->ShowVideoButton,
         [&model] { model.OpenRewardVideoConfirmPopupForFullAuto(); });
}

// ---- layout

namespace {

// A main-screen button with its badge at the top right corner.
VnButton* MenuButton(engine::Object& parent, const std::string& name, engine::Vec2 offset,
                     const std::string& colour, const std::string& textKey,
                     engine::Object** badge = nullptr, engine::Vec2 size = {120, 72}) {
    VnButton* button = ScreenParts::Button(parent, name, size, offset, colour, textKey, 22);
    // Badge position measured from the button's centre: a button of 120 by 72 puts it at (50, 28),
    // the mission button of 120 by 60 at (50, 22). Without a badge pointer none is created.
    if (badge) {
        *badge = ScreenParts::Badge(button->GetObject(), name + "Badge",
                                    {size.x / 2 - 10, size.y / 2 - 8});
    }
    return button;
}

}  // namespace

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("HomeScene", scene);
    root->AddComponent<HomeModel>();
    auto* view = root->AddComponent<HomeView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<HomePresenter>();

    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    engine::Object* interior = UiFactory::Stretched(*canvasObject, "_interiorImage");
    view->_interiorImage = interior->AddComponent<engine::Image>();
    view->_interiorImage->SetColor(engine::Color::White());
    // The picture fills the canvas, so it is taken out of the hit test and does not catch taps.
    view->_interiorImage->SetRaycastTarget(false);

    engine::Object* figure =
        UiFactory::Centered(*canvasObject, "_playerSkeletonUi", {400, 420}, {0, -20});
    view->_playerSkeletonUi = PlayerSkeletonUi::Create(*figure, {-40, -170}, {130, -170}, 1.0f);

    view->_userResourceUi = UserResourceUi::Create(*canvasObject);
    view->SetUserResourceUi(view->_userResourceUi);

    // Along the top: settings, missions, sharing and the players' chat; the auto panel.
    view->AddSettingSceneButton = ScreenParts::IconButton(*canvasObject, "AddSettingSceneButton",
                                                          {60, 60}, {-232, 392}, "icon_settings");
    view->AddMissionSceneButton =
        MenuButton(*canvasObject, "AddMissionSceneButton", {-200, 310}, "yellow", "ho_btn_mission",
                   &view->_missionButtonBadge, {120, 60});
    view->ShareButton =
        ScreenParts::IconButton(*canvasObject, "ShareButton", {60, 60}, {-232, 230}, "icon_share");
    engine::Object* shareReward =
        UiFactory::Centered(*canvasObject, "_shareRewardRoot", {240, 64}, {-70, 230});
    ScreenParts::Skinned(*shareReward, "panel_cell", UiPalette::Panel);
    view->_shareRewardRoot = shareReward;
    view->_shareRewardText = ScreenParts::Label(*shareReward, "_shareRewardText", {216, 52}, {0, 0},
                                                18, UiPalette::BodyText);
    view->OpenCommunityChatButton =
        MenuButton(*canvasObject, "OpenCommunityChatButton", {-200, 160}, "purple", "ho_btn_chat",
                   nullptr, {120, 56});

    engine::Object* autoPanel =
        UiFactory::Centered(*canvasObject, "AutoStatusUi", {230, 110}, {140, 350});
    ScreenParts::Skinned(*autoPanel, "panel_dark", engine::Color(0, 0, 0, 0.5f));
    // The panel reaches from -55 to 55. The count takes 6 to 46 and the button -48 to 0, so the
    // two do not touch.
    view->_autoStatusUi = autoPanel->AddComponent<AutoStatusUi>();
    view->_autoStatusUi->_remainCountText = ScreenParts::Label(
        *autoPanel, "_remainCountText", {210, 40}, {0, 26}, 22, engine::Color::White());
    view->_autoStatusUi->ShowVideoButton = ScreenParts::Button(
        *autoPanel, "ShowVideoButton", {170, 48}, {0, -24}, "green", "ho_btn_video", 20);

    // The screens, in two rows above the way to the stages.
    view->TransitionToPetButton = MenuButton(*canvasObject, "TransitionToPetButton", {-195, -190},
                                             "blue", "ho_btn_pet", &view->_petButtonBadge);
    view->TransitionToExplorationSceneButton =
        MenuButton(*canvasObject, "TransitionToExplorationSceneButton", {-65, -190}, "blue",
                   "ho_btn_exploration", &view->_explorationButtonBadge);
    view->TransitionToEditInteriorButton =
        MenuButton(*canvasObject, "TransitionToEditInteriorButton", {65, -190}, "blue",
                   "ho_btn_interior", &view->_interiorBadge);
    view->TransitionToLibraryButton = MenuButton(*canvasObject, "TransitionToLibraryButton",
                                                 {195, -190}, "blue", "ho_btn_library");
    view->TransitionToEquipmentButton =
        MenuButton(*canvasObject, "TransitionToEquipmentButton", {-195, -275}, "yellow",
                   "ho_btn_equipment", &view->_equipmentButtonBadge);
    view->TransitionToShopButton =
        MenuButton(*canvasObject, "TransitionToShopButton", {-65, -275}, "yellow", "ho_btn_shop");
    view->TransitionToLabTopButton =
        MenuButton(*canvasObject, "TransitionToLabTopButton", {65, -275}, "yellow", "ho_btn_lab",
                   &view->_labButtonBadge);
    view->TransitionToChallengeTopButton =
        MenuButton(*canvasObject, "TransitionToChallengeTopButton", {195, -275}, "purple",
                   "ho_btn_challenge", &view->_challengeTopButtonBadge);
    // Larger than the rest, as the main way on. Its top edge lies at -385 + 48 = -337, below the
    // second row, which ends at -311.
    view->TransitionToStageSelectButton =
        MenuButton(*canvasObject, "TransitionToStageSelectButton", {0, -385}, "red",
                   "ho_btn_stage_select", nullptr, {320, 96});
}

}  // namespace quorbit::HomeScene
