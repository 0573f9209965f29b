// The game's side of the challenge screens' environment: scene loads through SceneLoader
// (the run and result models get their arguments in the scene-loaded callback, which
// keeps nothing of the screen that asked), AudioManager's music and sounds, the front
// canvas's popups and touch state, the owner model's tips, story and rewarded videos,
// the leaderboard and UserData::Save with its tutorial gate.
#pragma once

#include "scenes/challenge/ChallengeEnvironment.h"

namespace quorbit {

class ModelServices;

class GameChallengeEnvironment final : public ChallengeEnvironment {
public:
    // The owner is the scene model the environment serves; it must outlive every call
    // that needs it (tips, the story, videos). Scene loads do not need it.
    explicit GameChallengeEnvironment(ModelServices& owner) : _owner(&owner) {}

    void LoadScene(ChallengeSceneName scene) override;
    void TransitionToChallengeBattle(bool isResumed) override;
    void TransitionToChallengeResult(
        const ChallengeBattleResultScene::ResultData& resultData) override;
    void AddRedrawChallengeDefaultParameterScene(std::int32_t petId) override;
    void AddStoryScene(const std::string& storyId, std::function<void()> onFinishStory) override;
    void NotifyChallengeTop(const std::function<void(ChallengeTopModelHooks&)>& call) override;
    void NotifyChallengeBattle(
        const std::function<void(ChallengeBattleScene::ChallengeBattleModel&)>& call) override;
    void UnloadTopScene(std::function<void()> afterUnload) override;
    void PlayBgm(ChallengeBgm bgm) override;
    void PlaySound(ChallengeSound sound) override;
    void OpenMessagePopup(const std::string& body, std::function<void()> onClose) override;
    void OpenConfirmPopup(const std::string& body, std::function<void()> onOk) override;
    void ShowSuspendOrGiveUpPopup(std::function<void()> onSelectSuspend,
                                  std::function<void()> onSelectGiveUp) override;
    void ShowPointRushResultPopup(std::int32_t level, std::int32_t continuedCount,
                                  std::int32_t gainedPoint, std::function<void()> onOk) override;
    void ShowAdditionalTutorial(std::int32_t type) override;
    void ShowAdditionalTutorialIfUnconfirmed(std::int32_t type, bool withLocalSave) override;
    bool IsTouching() const override;
    void ShowRewardedAd(std::function<void()> onComplete, OnAdFail onFail) override;
    void SendAllToLeaderboard() override;
    void Save() override;

private:
    ModelServices* _owner;
};

}  // namespace quorbit
