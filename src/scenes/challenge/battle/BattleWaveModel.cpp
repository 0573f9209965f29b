/*
 * Runs the exchanges of blows with the monster the player faces. A press, or a button still held
 * at an update, leads through TryToAttack to Attack, which settles the whole exchange in the run's
 * data before the screen animates it. _isAnimating blocks further attacks from then on, and the
 * OnFinish methods, called as each animation ends, choose the next step and clear the flag. The
 * monster and pet are fetched from the current run each time, not kept as members.
 */
#include "scenes/challenge/battle/BattleWaveModel.h"

#include "core/Decimal.h"
#include "data/DataUtil.h"
#include "player/UserData.h"
#include "player/challenge/ChallengeBattleMonsterUtil.h"
#include "scenes/challenge/battle/ChallengeBattleModel.h"

namespace quorbit::ChallengeBattleScene {

const UserChallengeBattleNodeMonsterData* BattleWaveModel::BattleNodeMonsterData() const {
    return MutableMonster();
}

// Null when no monster is being faced or the selected node holds none. The pointer leads into the
// selected node, so fetch it again after the route or the run has changed.
UserChallengeBattleNodeMonsterData* BattleWaveModel::MutableMonster() const {
    UserChallengeRouteData& route = ChallengeBattleModel::RouteData();
    if (!route.IsConfrontingMonster())
        return nullptr;
    auto& monster = route.CurrentSelectedNode()->MonsterData();
    return monster ? &*monster : nullptr;
}

// The state is set before the attempt because Attack reads it to choose between a normal and a
// hard attack. It stays set after an attempt that was blocked, so holding the button attacks again
// as soon as that is possible.
void BattleWaveModel::OnPressAttackButton(bool isHard) {
    _pressingState = isHard ? AttackButtonPressingState::PressingHardAttackButton
                            : AttackButtonPressingState::PressingNormalAttackButton;
    TryToAttack();
}

void BattleWaveModel::OnReleaseAttackButton() {
    _pressingState = AttackButtonPressingState::NotPressing;
}

// Turns a held button into repeated attacks. When nothing touches the screen the state is cleared
// here as well, so a press cannot stay active if its release was never reported.
void BattleWaveModel::AutoUpdatePlayerState() {
    if (!_parentModel->Environment().IsTouching()) {
        _pressingState = AttackButtonPressingState::NotPressing;
        return;
    }
    if (_pressingState != AttackButtonPressingState::NotPressing)
        TryToAttack();
}

// Gathers the conditions for an attack. The monster must have HP left, which means that a pet that
// falls to its strike always leaves it standing: one exchange cannot defeat both.
void BattleWaveModel::TryToAttack() {
    if (!ChallengeBattleModel::RouteData().IsConfrontingMonster() ||
        _parentModel->GetStateModel().IsGameOver() || _isAnimating)
        return;
    const UserChallengeBattleNodeMonsterData* monster = MutableMonster();
    if (!monster || monster->Hp() <= 0)
        return;
    Attack();
}

// An empty result means the pet evaded and lost nothing. Otherwise the result is the full attack
// value, not the HP actually lost: a strike of 8 on a pet with 5 HP is reported as 8.
std::optional<std::int32_t> BattleWaveModel::AttackByMonster() {
    UserChallengePetData& pet = ChallengeBattleModel::PetData();
    if (DataUtil::DrawLotByPercent(pet.EvasionPercent()))
        return std::nullopt;
    const std::int32_t atk = MutableMonster()->Atk();
    pet.ChangeHp(-atk);
    return atk;
}

// Decides hit or miss with the chance that belongs to the attack type, then applies the damage and
// any healing. A fallen pet returns at once, before a lot is drawn, so it neither hits nor heals.
PetAttackResultData BattleWaveModel::AttackByPet(PetAttackType attackType) {
    if (attackType == PetAttackType::NotAttackedWithDeath)
        return PetAttackResultData(attackType, std::nullopt, std::nullopt);
    UserChallengePetData& pet = ChallengeBattleModel::PetData();
    const bool isHard = attackType == PetAttackType::HardAttack;
    if (!DataUtil::DrawLotByPercent(isHard ? pet.HardAttackHitPercent()
                                           : pet.NormalAttackHitPercent()))
        return PetAttackResultData(attackType, std::nullopt, std::nullopt);
    const std::int32_t damage = isHard ? pet.HardAttackDamage() : pet.NormalAttackDamage();
    MutableMonster()->ChangeHp(-damage);
    std::optional<std::int32_t> healed;
    // A heal of 0 is recorded as empty so that the screen can tell it from real healing.
    if (const std::int32_t heal = pet.RecoverHpValueWhenPetAttackHit(); heal != 0) {
        pet.ChangeHp(heal);
        healed = heal;
    }
    return PetAttackResultData(attackType, damage, healed);
}

// Pays the coins, base points and healing for a defeated monster. It has to run while the monster
// is still in the selected node, since the reward is read from it.
DefeatMonsterRewardData BattleWaveModel::OnDefeatMonster(
    const UserChallengeBattleNodeMonsterData& monster) {
    UserChallengeBattleData& run = ChallengeBattleModel::ChallengeBattleData();
    UserChallengePetData& pet = ChallengeBattleModel::PetData();
    // The percentage scales the monster's coins in decimal arithmetic, and halves round away from
    // zero: 33 coins at 150 percent make 49.5 and pay 50.
    const std::int32_t coins =
        (Decimal(monster.Coin()) * pet.ChallengeCoinAcquisitionPercent() * Decimal::Parse("0.01"))
            .ToInt32(Decimal::Rounding::HalfAwayFromZero);
    run.ChangeGainedChallengeCoin(coins);
    const std::int32_t basePoint =
        ChallengeBattleMonsterUtil::GetGainedChallengeBasePoint(monster.GetChallengeMonsterType());
    run.PointInBattleData().ChangeChallengeRushBasePoint(basePoint);
    const std::int32_t heal = pet.RecoverHpValueWhenDefeatMonster();
    pet.ChangeHp(heal);
    return DefeatMonsterRewardData(coins, basePoint,
                                   heal != 0 ? std::optional<std::int32_t>(heal) : std::nullopt);
}

// Settles one exchange in a fixed order: the monster strikes, the pet answers if it still stands,
// rewards are paid, the values are copied, and only then are the run or the route changed.
void BattleWaveModel::Attack() {
    if (_isAnimating)
        return;
    const std::int32_t beforePetHp = ChallengeBattleModel::PetData().Hp();
    const MonsterAttackResultData monsterResult(AttackByMonster());
    // Any state other than the normal button counts as a hard attack. TryToAttack is reached only
    // with a button pressed, so NotPressing does not arrive here that way.
    const PetAttackType attackType =
        ChallengeBattleModel::PetData().Hp() == 0 ? PetAttackType::NotAttackedWithDeath
        : _pressingState == AttackButtonPressingState::PressingNormalAttackButton
            ? PetAttackType::NormalAttack
            : PetAttackType::HardAttack;
    const PetAttackResultData petResult = AttackByPet(attackType);

    std::optional<DefeatMonsterRewardData> reward;
    if (MutableMonster()->Hp() <= 0)
        reward = OnDefeatMonster(*MutableMonster());

    // Every value of the record is copied now: the game over below replaces the run record
    // that the pet and the monster live in.
    const UserChallengeBattleNodeMonsterData& monster = *MutableMonster();
    const std::int32_t settingId = monster.SettingId();
    const bool isBoss = monster.IsBoss();
    const UserChallengePetData& pet = ChallengeBattleModel::PetData();
    const bool isPetAlive = pet.Hp() > 0;
    const bool isMonsterAlive = monster.Hp() > 0;
    // Read after both kinds of healing. A pet that starts at 50, takes 20, heals 3 on its hit and
    // 5 on the defeat ends at 38 if its maximum allows, while beforePetHp stays 50.
    const std::int32_t afterPetHp = pet.Hp();
    const std::int32_t petHpMax = pet.HpMax();
    const std::int32_t afterMonsterHp = monster.Hp();
    const std::int32_t monsterHpMax = monster.HpMax();

    std::optional<ChallengeBattleResultScene::ResultData> battleResult;
    if (!isPetAlive)
        battleResult = _parentModel->GetStateModel().GameOver(false);
    std::optional<ChallengeNodeDirection> removedDirection;
    // The route changes here, before the animation; the returned direction travels in the record
    // until the screen is told to replace that lane. A boss's node is turned into a point rush
    // instead of its wave being removed.
    if (!isMonsterAlive) {
        RouteModel& route = _parentModel->GetRouteModel();
        removedDirection =
            isBoss ? route.ReplaceSelectedNodeToPointRush() : route.RemoveCurrentWave();
    }

    const AttackResultData record(settingId, petResult, monsterResult, isPetAlive, isMonsterAlive,
                                  beforePetHp, afterPetHp, petHpMax, afterMonsterHp, monsterHpMax,
                                  reward, battleResult, removedDirection);
    // Set before the event so that a listener already finds further attacks blocked.
    _isAnimating = true;
    _events.Raise(OnChangeToAttackingState, "BattleWaveModel::OnChangeToAttackingState", record);
    _parentModel->Environment().Save();
}

// Picks what follows the attack animation. The pet's defeat is handled first and returns with
// _isAnimating still set, so no new attack can start. A defeated monster also keeps the flag until
// its own animation is over.
void BattleWaveModel::OnFinishAttackAnimation(const AttackResultData& resultData) {
    _events.ThrowIfInsideEvent("BattleWaveModel::OnFinishAttackAnimation");
    if (!resultData.IsPetAlive()) {
        _events.Raise(OnBeginLoseAnimationCallback, "BattleWaveModel::OnBeginLoseAnimationCallback",
                      resultData);
        return;
    }
    if (!resultData.IsMonsterAlive()) {
        _parentModel->Environment().PlaySound(ChallengeSound::Defeat);
        _events.Raise(OnChangeToWaitingMonsterDefeatedAnimation,
                      "BattleWaveModel::OnChangeToWaitingMonsterDefeatedAnimation", resultData);
        return;
    }
    // The sound depends on the pet's attack alone: a miss plays Dodge, even if the monster's
    // strike landed.
    _parentModel->Environment().PlaySound(resultData.GetPetAttackResultData().Damage()
                                              ? ChallengeSound::AttackHit
                                              : ChallengeSound::Dodge);
    _events.Raise(OnChangeToMovingToWaitState, "BattleWaveModel::OnChangeToMovingToWaitState");
}

void BattleWaveModel::OnFinishMoveToWaitPoint() {
    _events.ThrowIfInsideEvent("BattleWaveModel::OnFinishMoveToWaitPoint");
    // Cleared before the event, so a listener that reacts to the waiting state can already attack.
    _isAnimating = false;
    _events.Raise(OnChangeToWaitingUserInput, "BattleWaveModel::OnChangeToWaitingUserInput");
}

// Ends the exchange after a defeat: attacks are allowed again, and the route model announces the
// lane that Attack already changed.
void BattleWaveModel::OnFinishWaitMonsterDefeatedAnimation(
    ChallengeNodeDirection removedDirection) {
    _events.ThrowIfInsideEvent("BattleWaveModel::OnFinishWaitMonsterDefeatedAnimation");
    _isAnimating = false;
    _parentModel->GetRouteModel().RaiseReplaceRoute(removedDirection);
}

}  // namespace quorbit::ChallengeBattleScene
