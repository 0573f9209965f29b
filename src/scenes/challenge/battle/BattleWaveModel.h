// A monster fight of a run: each exchange (the monster strikes, the pet answers with a
// normal or a hard attack) is computed, applied to the saved run, settled and saved in
// one call, then handed to the screen to animate. The next exchange waits until the
// screen reports the end of the animation; a held button starts it in the next frame.
#pragma once

#include <functional>
#include <optional>

#include "player/challenge/UserChallengeBattleNodeMonsterData.h"
#include "scenes/challenge/battle/AttackResultData.h"
#include "scenes/challenge/battle/ChallengeEvent.h"

namespace quorbit::ChallengeBattleScene {

class ChallengeBattleModel;

class BattleWaveModel {
public:
    void Init(ChallengeBattleModel& parentModel) { _parentModel = &parentModel; }

    void OnPressAttackButton(bool isHard);
    void OnReleaseAttackButton();
    // Per frame: a frame without any touch lets go of the buttons; a held one attacks.
    void AutoUpdatePlayerState();
    void OnFinishAttackAnimation(const AttackResultData& resultData);
    void OnFinishMoveToWaitPoint();
    void OnFinishWaitMonsterDefeatedAnimation(ChallengeNodeDirection removedDirection);

    bool IsAnimating() const { return _isAnimating; }
    AttackButtonPressingState GetAttackButtonPressingState() const { return _pressingState; }
    // The selected node's monster; null when no monster is selected.
    const UserChallengeBattleNodeMonsterData* BattleNodeMonsterData() const;

    std::function<void(const AttackResultData&)> OnChangeToAttackingState;
    std::function<void(const AttackResultData&)> OnChangeToWaitingMonsterDefeatedAnimation;
    std::function<void(const AttackResultData&)> OnBeginLoseAnimationCallback;
    std::function<void()> OnChangeToWaitingUserInput;
    std::function<void()> OnChangeToMovingToWaitState;

    const EventDepth& Events() const { return _events; }

private:
    UserChallengeBattleNodeMonsterData* MutableMonster() const;
    void TryToAttack();
    void Attack();
    std::optional<std::int32_t> AttackByMonster();
    PetAttackResultData AttackByPet(PetAttackType attackType);
    DefeatMonsterRewardData OnDefeatMonster(const UserChallengeBattleNodeMonsterData& monster);

    ChallengeBattleModel* _parentModel = nullptr;
    bool _isAnimating = false;
    AttackButtonPressingState _pressingState = AttackButtonPressingState::NotPressing;
    EventDepth _events;
};

}  // namespace quorbit::ChallengeBattleScene
