/*
 * Holds the HP of both sides and works out one exchange of blows. InitMonster sets the opponent
 * and its full HP; AttackEachOther then draws the hits, applies the player's attack, the holy
 * recovery and the monster's attack in that order, raises the result and hands over to the state
 * model. HP changes go through the two clamping methods, so neither side leaves the range from 0
 * to its maximum. Init must run first, and a monster must be set before an attack.
 */
#include "scenes/battle/UnitModel.h"

#include <algorithm>
#include <string>

#include "core/CheckedMath.h"
#include "engine/core/Exception.h"
#include "scenes/battle/BattleEvent.h"
#include "scenes/battle/BattleLogicUtil.h"
#include "scenes/battle/BattleModel.h"

namespace quorbit::BattleScene {

void UnitModel::Init(BattleModel& parent) {
    _parentModel = &parent;
    _playerHp = parent.User().BattleBaseData().HpMax();
}

void UnitModel::InitMonster(std::int32_t nextMonsterId) {
    _parentModel->GetStateModel().ChangePlayerState(PlayerState::WaitingMonsterAppearingAnimation);
    // Points into the master table, so the table must outlive this model. It is set before the HP
    // below, because MonsterHpMax reads the current monster.
    _monster = &_parentModel->Master().Monster().Get(nextMonsterId);
    _monsterId = nextMonsterId;
    _monsterHp = MonsterHpMax();
    RaiseEvent(OnChangeMonsterId, "OnChangeMonsterId", _monsterId, _monsterHp);
}

const MonsterSettingData& UnitModel::MonsterData() const {
    if (!_monster)
        throw engine::InvalidOperationException("No monster has been set yet");
    return *_monster;
}

// Worked out anew on each call, since it depends on the current infinite trial round.
std::int64_t UnitModel::MonsterHpMax() const {
    return BattleLogicUtil::CalcMonsterHpMax(
        MonsterData(), _parentModel->General(),
        _parentModel->GetWaveModel().CurrentInfiniteTrialRound());
}

void UnitModel::ChangePlayerHp(std::int64_t delta) {
    const std::int64_t max = _parentModel->User().BattleBaseData().HpMax();
    // At 90 of 100 HP, +30 gives 100; at 20, -35 gives 0. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow.
    _playerHp =
        std::clamp<std::int64_t>(checked::Add(_playerHp, delta), 0, std::max<std::int64_t>(max, 0));
}

void UnitModel::ChangeMonsterHp(std::int64_t delta) {
    _monsterHp = std::clamp<std::int64_t>(checked::Add(_monsterHp, delta), 0,
                                          std::max<std::int64_t>(MonsterHpMax(), 0));
}

void UnitModel::AttackEachOther() {
    UserData& user = _parentModel->User();
    const MonsterSettingData& monster = MonsterData();
    const std::int64_t beforePlayerHp = _playerHp;

    bool isPlayerHit = false;
    bool isMonsterHit = false;
    // A round in which both miss is drawn again, so a finished exchange has at least one hit.
    for (std::int32_t redraws = 0;; ++redraws) {
        isPlayerHit = BattleLogicUtil::DecideIsPlayerAttackHit(user, monster);
        isMonsterHit = BattleLogicUtil::DecideIsMonsterAttackHit(user, monster);
        if (isPlayerHit || isMonsterHit)
            break;
        // Without a limit, two sides that both have a 0 % chance to hit would loop forever.
        if (redraws >= _hitRedrawLimit) {
            throw engine::InvalidOperationException(
                "Neither side hit in " + std::to_string(_hitRedrawLimit) +
                " draws against monster " + std::to_string(_monsterId) + " (player hit " +
                std::to_string(BattleLogicUtil::CalcPlayerHitPercent(user, monster)) +
                "%, monster hit " +
                std::to_string(BattleLogicUtil::CalcMonsterHitPercent(user, monster)) + "%)");
        }
    }

    // The player's blow does not cancel the monster's: a monster brought to 0 HP here still
    // strikes below, so both can fall in one exchange.
    const PlayerAttackResultData playerResult = AttackByPlayer(isPlayerHit);
    const bool isImmune = monster.antibody == 1;
    const std::optional<std::int32_t> holy = user.CalcHolyRecoverValue(isPlayerHit, isImmune);
    // Recovery comes before the monster's damage and is capped: at 98 of 100 HP, 5 recovered and
    // 12 damage leave 88, not 91.
    if (holy)
        ChangePlayerHp(*holy);
    const MonsterAttackResultData monsterResult = AttackByMonster(isMonsterHit);

    // The kill's own sound follows from the state model.
    if (IsMonsterAlive()) {
        _parentModel->Environment().audio.PlaySound(isPlayerHit ? BattleSound::PlayerAttackHit
                                                                : BattleSound::PlayerAttackMiss);
    }

    // Both alive flags and the HP values are taken after both attacks; only BeforePlayerHp comes
    // from the start of the exchange.
    const AttackResultData result{
        .PlayerAttackResultData = playerResult,
        .MonsterAttackResultData = monsterResult,
        .PlayerHolyRecoveredValue = holy,
        .IsPlayerAlive = IsPlayerAlive(),
        .IsMonsterAlive = IsMonsterAlive(),
        .BeforePlayerHp = beforePlayerHp,
        .AfterPlayerHp = _playerHp,
        .AfterMonsterHp = _monsterHp,
        .MonsterHpMax = MonsterHpMax(),
    };
    RaiseEvent(OnFinishAttack, "OnFinishAttack", result);
    // Called last, so the screen has the result of the exchange before any change of state that
    // follows from it.
    _parentModel->GetStateModel().TransitionOnAttackFinish();
}

PlayerAttackResultData UnitModel::AttackByPlayer(bool isHit) {
    UserData& user = _parentModel->User();
    const auto round = _parentModel->GetWaveModel().CurrentInfiniteTrialRound();
    const auto& general = _parentModel->General();
    const std::optional<std::int64_t> base =
        BattleLogicUtil::CalcPlayerAttackBaseDamage(user, isHit, MonsterData(), general, round);
    const std::optional<std::int64_t> fire =
        BattleLogicUtil::CalcFireDamage(user, isHit, MonsterData(), general, round);
    // Both parts are taken off in one change, a missing one counting as 0: base 12 without fire
    // lowers the HP by 12.
    ChangeMonsterHp(-checked::Add(base.value_or(0), fire.value_or(0)));
    return PlayerAttackResultData{
        .IsCriticalAttack = false, .BaseDamage = base, .FireDamage = fire};
}

MonsterAttackResultData UnitModel::AttackByMonster(bool isHit) {
    UserData& user = _parentModel->User();
    const MonsterSettingData& monster = MonsterData();
    const std::optional<std::int64_t> base = BattleLogicUtil::CalcMonsterAttackBaseDamage(
        user, isHit, monster, _parentModel->General(),
        _parentModel->GetWaveModel().CurrentInfiniteTrialRound());
    const std::optional<std::int64_t> water =
        user.CalcReducedMonsterAttackDamageByWater(isHit, monster.antibody == 1);
    // Water that exceeds the blow must not heal the player: base 8 with a reduction of 11 gives 0,
    // not -3.
    const std::int64_t finalDamage =
        std::max<std::int64_t>(0, checked::Sub(base.value_or(0), water.value_or(0)));
    ChangePlayerHp(-finalDamage);
    // BaseDamage stays as it was before the reduction, so the receiver can show both figures.
    return MonsterAttackResultData{.MonsterId = _monsterId,
                                   .BaseDamage = base,
                                   .FinalDamage = finalDamage,
                                   .ReducedDamageByWater = water};
}

}  // namespace quorbit::BattleScene
