// Everything outside the rules that the challenge screens' models reach: scenes, music
// and sounds, popups, tips, the touch state, rewarded videos, the leaderboard and saving.
// The game passes its own services (GameChallengeEnvironment, one per scene model); tests
// and the run driver pass HeadlessChallengeEnvironment, which records instead.
//
// Models keep their environment in a shared pointer and give callbacks that outlive the
// screen (a scene-loaded callback, a story's end) the environment, never the model.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "scenes/challenge/result/ResultData.h"

namespace quorbit {

namespace ChallengeBattleScene {
class ChallengeBattleModel;
}

enum class ChallengeSound : std::int32_t {
    LevelUp,
    Recover,
    Defeat,
    AttackHit,
    Dodge,
    ShopTradeItem,
    GainReward,
    ChallengeClear,
    Withdraw,
};
inline constexpr std::int32_t kChallengeSoundKinds = 9;

enum class ChallengeBgm : std::int32_t {
    Home,
    ChallengeBattle1,
    ChallengeBattle2,
    ChallengeBattle3
};

// Scenes opened without arguments.
enum class ChallengeSceneName : std::int32_t {
    Home,
    ChallengeTop,
    ChallengeTradeShop,
    ChallengeAbilityShop,
    ChallengeRecoverStamina,
    ChallengeBattleInventory,
    ChallengeBattleBonusShop,
};

// The scene's registered name ("ChallengeTop", ...).
const char* ChallengeSceneNameText(ChallengeSceneName scene);

// What a popup over the hub may ask of the hub's model.
class ChallengeTopModelHooks {
public:
    virtual ~ChallengeTopModelHooks() = default;
    // After a trade: the wallet and the trade badge.
    virtual void NotifyTrade() = 0;
    // After a stamina recovery: the stamina and the start status.
    virtual void UpdateCurrentStatus() = 0;
};

// The one operation the hub needs of the redraw popup's model (the pet screens build it):
// the pet whose challenge parameters it shows, before its Init.
class IChallengeDefaultParameterRedraw {
public:
    virtual ~IChallengeDefaultParameterRedraw() = default;
    virtual void InitInfo(std::int32_t petId) = 0;
};

class ChallengeEnvironment {
public:
    using OnAdFail = std::function<void(const std::string& message, std::int32_t code)>;

    virtual ~ChallengeEnvironment() = default;

    // ---- scenes
    // "Home" and "ChallengeTop" replace every loaded scene; the others are pushed over the
    // current one.
    virtual void LoadScene(ChallengeSceneName scene) = 0;
    // "ChallengeBattle" as a single scene; its model receives isResumed before its Init.
    virtual void TransitionToChallengeBattle(bool isResumed) = 0;
    // "ChallengeBattleResult" pushed over the run screen with the finished run's record.
    virtual void TransitionToChallengeResult(
        const ChallengeBattleResultScene::ResultData& resultData) = 0;
    // "RedrawChallengeDefaultParameter" pushed over the hub for that pet.
    virtual void AddRedrawChallengeDefaultParameterScene(std::int32_t petId) = 0;
    // The story pushed over the current scene; onFinishStory runs when it ends.
    virtual void AddStoryScene(const std::string& storyId, std::function<void()> onFinishStory) = 0;
    // The scene models below a popup that want to hear of a change: the hub's model, when
    // it is loaded, gets the call.
    virtual void NotifyChallengeTop(const std::function<void(ChallengeTopModelHooks&)>& call) = 0;
    // The same for the run screen's model below the bonus shop and the inventory.
    virtual void NotifyChallengeBattle(
        const std::function<void(ChallengeBattleScene::ChallengeBattleModel&)>& call) = 0;
    // Unloads the popup scene on top; afterUnload runs once it is gone.
    virtual void UnloadTopScene(std::function<void()> afterUnload) = 0;

    // ---- music and sounds
    virtual void PlayBgm(ChallengeBgm bgm) = 0;
    virtual void PlaySound(ChallengeSound sound) = 0;

    // ---- popups (texts already localized)
    virtual void OpenMessagePopup(const std::string& body, std::function<void()> onClose = {}) = 0;
    // OK and cancel; only OK calls back.
    virtual void OpenConfirmPopup(const std::string& body, std::function<void()> onOk) = 0;
    // The run's suspend or give-up choice over the run screen; give up asks for
    // confirmation first.
    virtual void ShowSuspendOrGiveUpPopup(std::function<void()> onSelectSuspend,
                                          std::function<void()> onSelectGiveUp) = 0;
    // The opened box of a finished point rush; onOk runs however it is closed.
    virtual void ShowPointRushResultPopup(std::int32_t level, std::int32_t continuedCount,
                                          std::int32_t gainedPoint, std::function<void()> onOk) = 0;

    // ---- tips
    virtual void ShowAdditionalTutorial(std::int32_t type) = 0;
    virtual void ShowAdditionalTutorialIfUnconfirmed(std::int32_t type, bool withLocalSave) = 0;

    // ---- touch, videos, leaderboard, saving
    virtual bool IsTouching() const = 0;
    virtual void ShowRewardedAd(std::function<void()> onComplete, OnAdFail onFail) = 0;
    virtual void SendAllToLeaderboard() = 0;
    virtual void Save() = 0;
};

}  // namespace quorbit
