// The battle's state machine. It turns attack presses (the button, a held button, auto
// mode) into moves and exchanges, answers the screen's animation-finished calls, and
// carries out a kill with its rewards, the stage clear, losing with its coin loss and
// escaping, each ending in the scene that follows the battle. It also holds auto mode
// and its ticket.
#pragma once

#include <cstdint>
#include <functional>

#include "scenes/battle/DefeatMonsterRewardData.h"
#include "scenes/battle/PlayerState.h"

namespace quorbit::BattleScene {

class BattleModel;

class StateModel {
public:
    // Decides whether auto mode may be used in this battle (enough tickets now).
    void Init(BattleModel& parent);

    // ---- input
    void OnPressAttackButton();
    void OnReleaseAttackButton() { _isAttackButtonPressed = false; }
    // Once per frame: a press while waiting in auto mode or with the button held (and the
    // screen still touched).
    void AutoUpdatePlayerState();
    // Only in Waiting: saves, and leaves for stage select (or the bonus on a won draw in a
    // continuous stage).
    void EscapeFromBattle();

    // ---- the screen's animation-finished calls
    void OnFinishedAppearingMonster();
    void OnPlayerMovedToAttackPoint();
    void OnPlayerMovedToWaitPoint();
    void OnFinishedDefeatingMonster();
    // Lowers the blocker raised on losing and leaves; only once, and only when lost.
    void OnFinishedLosingAnimation();
    // The scene goes: a blocker raised on losing and not yet lowered (the losing
    // animation was cut short) is lowered here, once; nothing else happens.
    void ReleaseLoseBlockerOnTeardown();

    // ---- called by the other models
    void TransitionOnAttackFinish();
    void ClearStage();
    void ChangePlayerState(PlayerState state);
    void SetRareBossAppeared() { _isRareBossAppeared = true; }

    // ---- auto mode
    void SetupAutoMode();
    void ToggleIsAutoMode();
    void ConsumeAutoAttackItemIfNeeded();

    PlayerState CurrentPlayerState() const { return _playerState; }
    bool IsRareBossAppeared() const { return _isRareBossAppeared; }
    bool IsAutoMode() const { return _isAutoMode; }
    bool IsAvailableAutoMode() const { return _isAvailableAutoMode; }
    bool IsAttackButtonPressed() const { return _isAttackButtonPressed; }
    bool IsGameOver() const { return _isGameOver; }

    std::function<void(PlayerState)> OnChangePlayerState;
    std::function<void(const DefeatMonsterRewardData&)> OnGainReward;
    std::function<void(bool isAutoMode)> OnChangeIsAutoMode;
    std::function<void(std::int64_t lostCoin)> OnPlayerDropCoinWhenLose;
    std::function<void(std::int32_t consumedCount)> OnConsumeAutoAttackItem;

private:
    void OnAttackButtonPressed();
    void DefeatMonster();
    void GetRewardOfBattleOnDefeatMonster();
    void LoseBattle();
    void TransitionToBonusScene();
    BattleModel& Parent() const;

    BattleModel* _parentModel = nullptr;
    bool _isRareBossAppeared = false;
    PlayerState _playerState = PlayerState::WaitingMonsterAppearingAnimation;
    bool _isAutoMode = false;
    bool _isAvailableAutoMode = false;
    bool _isAttackButtonPressed = false;
    bool _isGameOver = false;
    bool _hasConsumedAutoAttackItem = false;
    bool _hasFinishedLosing = false;
    bool _isLoseBlockerRaised = false;
};

}  // namespace quorbit::BattleScene
