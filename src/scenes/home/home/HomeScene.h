// Home, the hub the player comes back to from every main screen: the avatar with the
// brought pet in front of the chosen interior, the coin and gem header, the auto-ticket
// panel, seven badges that point at something waiting, the one-time share reward, the
// way to every main screen and popup, and the first-run guidance. Each entry counts the
// LoginHome mission once. Buttons to screens that are not built yet are hidden. The
// back key saves (when the tutorial is done) and quits.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"
#include "ui/reward/UserResourceUi.h"
#include "ui/skeleton/PlayerSkeletonUi.h"

namespace quorbit::HomeScene {

class HomeModel : public Model {
public:
    static constexpr const char* SceneName = "Home";
    // The challenge hub's tips: its badge shows until they were confirmed.
    static constexpr std::int32_t ChallengeTopTutorialType = 2001;

    void Init() override;

    void TransitionToStageSelect();
    void TransitionToChallengeTop();
    void TransitionToPet();
    void TransitionToExploration();
    void TransitionToEditInterior();
    void TransitionToEquipment();
    void TransitionToShop();
    void TransitionToLabTop();
    void TransitionToLibrary();
    void AddMissionScene();
    // The auto-ticket video popup, or why no more tickets can be held.
    void OpenRewardVideoConfirmPopupForFullAuto();
    // Saves (after the tutorial) and quits.
    void OnPushBackKey();

    // Called by the mission popup whenever it reloads its list.
    void OnReloadMissionListInMissionScene();

    void OnGainRewardWithShare() override;
    void OnBeforeUnloadChildScene(bool isTopScene) override;

    // Each has the one subscriber the presenter sets.
    std::function<void()> SavePlayerSkeletonAnimRate;
    std::function<void()> OnGainRewardWithShareCallback;
    std::function<void()> OnReturnToScene;
    // Read and invoked by the settings popup after a language change.
    std::function<void()> OnChangeLocalizedSetting;
    std::function<void()> UpdateMissionBadge;
    // Read and invoked by the mission popup after a reward was received.
    std::function<void()> OnGainMissionReward;

    std::string TypeName() const override { return "quorbit::HomeScene::HomeModel"; }

private:
    // The avatar-phase hook of the scene loader: stores the phase and never vetoes.
    static engine::Task<bool> InvokeSavePlayerSkeletonAnimRate(engine::Handle<HomeModel> self);
    static void TransitionTo(const std::string& sceneName,
                             std::function<void()> afterTransition = {});
};

// The auto-battle ticket panel: the owned count, counted from what it showed when it
// changes, and the button to the video that grants more.
class AutoStatusUi : public engine::Component {
public:
    static constexpr float CountDuration = 0.5f;

    void UpdateView();
    // The number shown, none before the first display.
    const std::optional<std::int64_t>& DisplayedRemainCount() const {
        return _displayedRemainCount;
    }

    VnButton* ShowVideoButton = nullptr;
    engine::Text* _remainCountText = nullptr;

    std::string TypeName() const override { return "quorbit::HomeScene::AutoStatusUi"; }

private:
    std::optional<std::int64_t> _displayedRemainCount;
};

class HomeView : public View {
public:
    void Init() override;
    void ReloadShareUi();
    void UpdateAllBadge();
    void UpdateMissionBadge();
    void BeginTutorialIfNeeded();
    void SavePlayerSkeletonAnimRate();
    void OnGainShareReward();
    void OnReturnToScene();
    void OnChangeLocalizedSetting();
    void OnGainMissionReward();

    VnButton* TransitionToEditInteriorButton = nullptr;
    VnButton* TransitionToExplorationSceneButton = nullptr;
    VnButton* AddMissionSceneButton = nullptr;
    VnButton* AddSettingSceneButton = nullptr;
    VnButton* TransitionToStageSelectButton = nullptr;
    VnButton* TransitionToChallengeTopButton = nullptr;
    VnButton* TransitionToLibraryButton = nullptr;
    VnButton* TransitionToShopButton = nullptr;
    VnButton* TransitionToEquipmentButton = nullptr;
    VnButton* TransitionToPetButton = nullptr;
    VnButton* TransitionToLabTopButton = nullptr;
    VnButton* OpenCommunityChatButton = nullptr;
    VnButton* ShareButton = nullptr;
    AutoStatusUi* _autoStatusUi = nullptr;
    engine::Object* _shareRewardRoot = nullptr;
    engine::Text* _shareRewardText = nullptr;
    engine::Object* _equipmentButtonBadge = nullptr;
    engine::Object* _petButtonBadge = nullptr;
    engine::Object* _missionButtonBadge = nullptr;
    engine::Object* _explorationButtonBadge = nullptr;
    engine::Object* _labButtonBadge = nullptr;
    engine::Object* _interiorBadge = nullptr;
    engine::Object* _challengeTopButtonBadge = nullptr;
    PlayerSkeletonUi* _playerSkeletonUi = nullptr;
    engine::Image* _interiorImage = nullptr;
    UserResourceUi* _userResourceUi = nullptr;

    std::string TypeName() const override { return "quorbit::HomeScene::HomeView"; }

private:
    void BeginTutorial();
    void ResumeTutorial();
    // Binds a guided step to the button, unless the button is hidden (its screen is not
    // built yet): a hidden button can never be pressed, so the layer would block the game.
    static void SetTutorialButtonIfShown(VnButton* button, int position);
};

class HomePresenter : public Presenter<HomeModel, HomeView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::HomeScene
