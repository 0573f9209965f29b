// The model of the "ChallengeTop" scene, the challenge hub. Ten times a second it decides
// what the start button does (resume the run in progress, refuse for want of a pet, offer
// the stamina recovery, or start) and sends that status to the view. Starting pays the
// stamina, sets up the run, counts the mission and saves before the story plays and the
// run screen loads. The selected pet lives only here and is chosen afresh on each visit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/SceneBases.h"
#include "scenes/challenge/ChallengeEnvironment.h"

namespace quorbit::ChallengeTopScene {

enum class TransitionToBattleStatus : std::int32_t {
    EnabledToStart = 0,
    EnabledToResume = 1,
    StaminaNotEnough = 2,
    NoPetAvailable = 3,
};

class TransitionToBattleStatusData {
public:
    TransitionToBattleStatusData(std::int64_t timeForDisplayedStamina,
                                 TransitionToBattleStatus status,
                                 std::int32_t challengeablePetCount,
                                 std::optional<std::int32_t> selectingPetId)
        : _timeForDisplayedStamina(timeForDisplayedStamina),
          _status(status),
          _challengeablePetCount(challengeablePetCount),
          _selectingPetId(selectingPetId) {}
    // The server time the status was computed at.
    std::int64_t TimeForDisplayedStamina() const { return _timeForDisplayedStamina; }
    TransitionToBattleStatus Status() const { return _status; }
    std::int32_t ChallengeablePetCount() const { return _challengeablePetCount; }
    const std::optional<std::int32_t>& SelectingPetId() const { return _selectingPetId; }
    bool operator==(const TransitionToBattleStatusData&) const = default;

private:
    std::int64_t _timeForDisplayedStamina;
    TransitionToBattleStatus _status;
    std::int32_t _challengeablePetCount;
    std::optional<std::int32_t> _selectingPetId;
};

class ChallengeTopModel : public Model, public ChallengeTopModelHooks {
public:
    static constexpr float UpdateInterval = 0.1f;

    ChallengeTopModel();
    explicit ChallengeTopModel(std::shared_ptr<ChallengeEnvironment> environment);

    // The home music, the leaderboard report, the pet taken last time (or the first
    // available one), and the hub's tips the first time.
    void Init() override;
    // The per-frame step: the status every 0.1 s until a run starts.
    void Tick(float deltaTime);
    void UpdateCurrentStatus() override;
    void NotifyTrade() override;

    void ChangeWaitingPet(bool toNext);
    void OnClickTransitionToChallengeBattleButton();
    void RedrawChallengeDefaultParameter();
    void TransitionToHome();
    void AddChallengeTradeShopScene();
    void AddRecoverStaminaScene();
    void OnClickAddAbilityShopScene();

    // The status of a time, for a count of available pets.
    static TransitionToBattleStatus CalcTransitionToBattleStatus(
        std::int64_t time, std::int32_t challengeablePetCount);

    const std::optional<TransitionToBattleStatusData>& StatusData() const {
        return _transitionToBattleStatusData;
    }
    const std::optional<std::int32_t>& SelectingPetId() const { return _selectingPetId; }
    std::int32_t ChallengeablePetCount() const { return _challengeablePetCount; }
    bool WithAutoUpdateStatus() const { return _withAutoUpdateStatus; }
    std::int32_t RequiredStamina() const { return _requiredStamina; }

    std::function<void()> OnTrade;
    std::function<void(const TransitionToBattleStatusData&)> OnUpdateCurrentStatus;

    std::string TypeName() const override {
        return "quorbit::ChallengeTopScene::ChallengeTopModel";
    }

protected:
    void Update() override;

private:
    void StartBattle();
    void TransitionToChallengeBattle(bool isResumed);

    std::shared_ptr<ChallengeEnvironment> _environment;
    std::optional<TransitionToBattleStatusData> _transitionToBattleStatusData;
    bool _withAutoUpdateStatus = true;
    // A start or resume was asked for: the hub is on its way out and ignores its buttons.
    bool _isLeaving = false;
    float _elapsedTimeForUpdateStatus = 0.0f;
    std::int32_t _challengeablePetCount = 0;
    std::optional<std::int32_t> _selectingPetId;
    std::int32_t _requiredStamina;
};

}  // namespace quorbit::ChallengeTopScene
