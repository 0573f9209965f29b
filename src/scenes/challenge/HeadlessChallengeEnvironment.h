// The challenge screens' environment without a game around it, for tests, the run driver
// and tools: it records the scene requests, music, sounds, popups, tips and saves instead
// of acting on them, and keeps the popups' callbacks until the test answers them. Saving
// either only counts or also writes through UserData::Save.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "scenes/challenge/ChallengeEnvironment.h"

namespace quorbit {

class HeadlessChallengeEnvironment final : public ChallengeEnvironment {
public:
    enum class RequestKind {
        Scene,
        ChallengeBattle,
        ChallengeBattleResult,
        RedrawChallengeDefaultParameter,
        Story,
    };
    struct SceneRequest {
        RequestKind kind = RequestKind::Scene;
        ChallengeSceneName scene = ChallengeSceneName::Home;
        bool isResumed = false;
        std::optional<ChallengeBattleResultScene::ResultData> resultData;
        std::int32_t petId = 0;
        std::string storyId;
        // "ChallengeTop", "ChallengeBattle resumed", "ChallengeBattleResult", "Story
        // challenge_begin".
        std::string Describe() const;
    };
    enum class PopupKind { Message, Confirm, SuspendOrGiveUp, PointRushResult };
    struct Popup {
        PopupKind kind = PopupKind::Message;
        std::string body;
        std::int32_t level = 0;
        std::int32_t continuedCount = 0;
        std::int32_t gainedPoint = 0;
        std::function<void()> onOk;
        std::function<void()> onGiveUp;
    };

    // ---- what the models asked for
    const std::vector<SceneRequest>& SceneRequests() const { return _sceneRequests; }
    const std::vector<ChallengeBgm>& BgmRequests() const { return _bgm; }
    std::int32_t SoundCount(ChallengeSound sound) const {
        return _soundCounts[static_cast<std::size_t>(sound)];
    }
    const std::vector<ChallengeSound>& Sounds() const { return _sounds; }
    // Every popup opened, in order; the open ones are answered below.
    const std::vector<Popup>& PopupHistory() const { return _popupHistory; }
    std::size_t OpenPopupCount() const { return _openPopups.size(); }
    const Popup* NewestPopup() const { return _openPopups.empty() ? nullptr : &_openPopups.back(); }
    // OK (suspend for the suspend popup) on the newest open popup; false when none is open.
    bool ConfirmPopup();
    // Cancel (close) on the newest open popup.
    bool CancelPopup();
    // A scene load takes the popups of the screens it replaces with it: they are dropped
    // unanswered.
    void DropOpenPopups() { _openPopups.clear(); }
    // The give-up of the newest suspend popup, confirmed.
    bool GiveUpInPopup();
    // The tips shown, by tutorial type, in order.
    const std::vector<std::int32_t>& Tips() const { return _tips; }
    std::int32_t SaveCount() const { return _saves; }
    std::int32_t LeaderboardReports() const { return _leaderboardReports; }
    // The stories asked for; a held story finishes with FinishStory.
    bool FinishStory();

    // ---- what the models read
    void SetTouching(bool touching) { _touching = touching; }
    void SetWritesSaves(bool writes) { _writesSaves = writes; }
    // The next rewarded videos complete (true) or fail with this message and code.
    void SetNextAdFails(bool fails, std::string message = "no fill", std::int32_t code = 3) {
        _adFails = fails;
        _adFailMessage = std::move(message);
        _adFailCode = code;
    }
    // Stories finish at once (the default) or wait for FinishStory.
    void SetHoldsStories(bool holds) { _holdsStories = holds; }
    // The hub hooks NotifyChallengeTop reaches (none: nothing is loaded below).
    void SetChallengeTop(ChallengeTopModelHooks* hub) { _hub = hub; }
    // The run model NotifyChallengeBattle reaches (none: no run screen below).
    void SetChallengeBattle(ChallengeBattleScene::ChallengeBattleModel* run) { _run = run; }
    // Top scenes unloaded so far.
    int UnloadCount() const { return _unloads; }

    void Clear();

    void LoadScene(ChallengeSceneName scene) override;
    void TransitionToChallengeBattle(bool isResumed) override;
    void TransitionToChallengeResult(
        const ChallengeBattleResultScene::ResultData& resultData) override;
    void AddRedrawChallengeDefaultParameterScene(std::int32_t petId) override;
    void AddStoryScene(const std::string& storyId, std::function<void()> onFinishStory) override;
    void NotifyChallengeTop(const std::function<void(ChallengeTopModelHooks&)>& call) override;
    void NotifyChallengeBattle(
        const std::function<void(ChallengeBattleScene::ChallengeBattleModel&)>& call) override;
    // Counts the unload and runs afterUnload at once.
    void UnloadTopScene(std::function<void()> afterUnload) override;
    void PlayBgm(ChallengeBgm bgm) override { _bgm.push_back(bgm); }
    void PlaySound(ChallengeSound sound) override;
    void OpenMessagePopup(const std::string& body, std::function<void()> onClose) override;
    void OpenConfirmPopup(const std::string& body, std::function<void()> onOk) override;
    void ShowSuspendOrGiveUpPopup(std::function<void()> onSelectSuspend,
                                  std::function<void()> onSelectGiveUp) override;
    void ShowPointRushResultPopup(std::int32_t level, std::int32_t continuedCount,
                                  std::int32_t gainedPoint, std::function<void()> onOk) override;
    void ShowAdditionalTutorial(std::int32_t type) override { _tips.push_back(type); }
    void ShowAdditionalTutorialIfUnconfirmed(std::int32_t type, bool withLocalSave) override;
    bool IsTouching() const override { return _touching; }
    void ShowRewardedAd(std::function<void()> onComplete, OnAdFail onFail) override;
    void SendAllToLeaderboard() override { ++_leaderboardReports; }
    void Save() override;

private:
    void Open(Popup popup);

    std::vector<SceneRequest> _sceneRequests;
    std::vector<ChallengeBgm> _bgm;
    std::array<std::int32_t, kChallengeSoundKinds> _soundCounts{};
    std::vector<ChallengeSound> _sounds;
    std::vector<Popup> _popupHistory;
    std::vector<Popup> _openPopups;
    std::vector<std::int32_t> _tips;
    std::deque<std::function<void()>> _heldStories;
    ChallengeTopModelHooks* _hub = nullptr;
    ChallengeBattleScene::ChallengeBattleModel* _run = nullptr;
    int _unloads = 0;
    std::int32_t _saves = 0;
    std::int32_t _leaderboardReports = 0;
    bool _touching = false;
    bool _writesSaves = false;
    bool _adFails = false;
    std::string _adFailMessage;
    std::int32_t _adFailCode = 0;
    bool _holdsStories = false;
};

}  // namespace quorbit
