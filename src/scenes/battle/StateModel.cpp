/*
 * Moves the battle from state to state and settles what each end of an exchange brings. A press in
 * Waiting leads to MovingToAttack, the screen then reports the arrival, the unit model exchanges
 * blows and calls TransitionOnAttackFinish, which picks loss, kill or the walk back. Screen
 * callbacks bring the state back to Waiting, or auto mode goes straight to the next wave. The flag
 * _isGameOver is set on a clear or a loss and shuts out further attacks, while escaping relies on
 * the state alone. Init must come before any call that reaches the battle through Parent.
 */
#include "scenes/battle/StateModel.h"

#include "data/DataUtil.h"
#include "data/master/MasterDataEnums.h"
#include "data/master/SettingDataUtil.h"
#include "engine/core/Exception.h"
#include "player/records/UserItemData.h"
#include "scenes/battle/BattleEvent.h"
#include "scenes/battle/BattleLogicUtil.h"
#include "scenes/battle/BattleModel.h"

namespace quorbit::BattleScene {

// Being const protects only the pointer, so const methods still get a battle they can change.
BattleModel& StateModel::Parent() const {
    if (!_parentModel)
        throw engine::InvalidOperationException("The state model has no battle: Init first");
    return *_parentModel;
}

void StateModel::Init(BattleModel& parent) {
    _parentModel = &parent;
    // Decided once: with 3 tickets required, owning 3 is enough, and a count that changes later in
    // the battle does not alter the answer.
    _isAvailableAutoMode =
        parent.User().ItemData().GetItemCount(UserItemData::AutoAttackTicketItemId) >=
        parent.StageData().required_auto_item_count;
}

void StateModel::ChangePlayerState(PlayerState state) {
    // The state is stored before the event, so a handler that asks for the current state already
    // sees the new one.
    _playerState = state;
    RaiseEvent(OnChangePlayerState, "OnChangePlayerState", state);
}

// ---- input

void StateModel::OnPressAttackButton() {
    // The flag is set even when the press itself is refused, for example during a move;
    // AutoUpdatePlayerState then acts on it once the state is Waiting again.
    _isAttackButtonPressed = true;
    OnAttackButtonPressed();
}

void StateModel::OnAttackButtonPressed() {
    if (_isGameOver || _playerState != PlayerState::Waiting)
        return;
    // Waiting with a dead monster is what OnFinishedDefeatingMonster leaves behind, so this press
    // calls the next wave instead of starting an attack.
    if (!Parent().GetUnitModel().IsMonsterAlive()) {
        // The monster was defeated and the battle waited for the next one.
        Parent().GetWaveModel().TransitionToNextWave();
        return;
    }
    ChangePlayerState(PlayerState::MovingToAttack);
}

void StateModel::AutoUpdatePlayerState() {
    if (_isGameOver || _playerState != PlayerState::Waiting)
        return;
    // Auto mode is tested first, so it needs neither a held button nor a touch.
    if (_isAutoMode) {
        OnAttackButtonPressed();
        return;
    }
    if (!_isAttackButtonPressed)
        return;
    // A touch that ended without a release event stops the repetition.
    if (Parent().Environment().frontCanvas.IsTouching())
        OnAttackButtonPressed();
    else
        _isAttackButtonPressed = false;
}

// ---- the screen's calls

void StateModel::OnFinishedAppearingMonster() {
    ChangePlayerState(PlayerState::Waiting);
}

void StateModel::OnPlayerMovedToAttackPoint() {
    if (_isGameOver)
        return;
    ChangePlayerState(PlayerState::Attacking);
    // The exchange runs to its end inside this call, including TransitionOnAttackFinish, so the
    // state has normally moved on from Attacking when it returns.
    Parent().GetUnitModel().AttackEachOther();
}

void StateModel::OnPlayerMovedToWaitPoint() {
    ChangePlayerState(PlayerState::Waiting);
}

void StateModel::TransitionOnAttackFinish() {
    const UnitModel& unit = Parent().GetUnitModel();
    // The player's fall is tested first: an exchange in which both fall is lost.
    if (!unit.IsPlayerAlive()) {
        LoseBattle();
        return;
    }
    if (!unit.IsMonsterAlive()) {
        DefeatMonster();
        return;
    }
    ChangePlayerState(PlayerState::MovingToWait);
}

void StateModel::OnFinishedDefeatingMonster() {
    const BattleModel& parent = Parent();
    // With 10 waves, auto mode goes on directly after wave indexes 0 to 8. After index 9 the state
    // becomes Waiting, and the next automatic press calls TransitionToNextWave.
    if (_isAutoMode &&
        parent.GetWaveModel().CurrentWaveIndex() < parent.StageData().wave_count - 1) {
        Parent().GetWaveModel().TransitionToNextWave();
        return;
    }
    ChangePlayerState(PlayerState::Waiting);
}

// ---- a kill

void StateModel::DefeatMonster() {
    BattleModel& parent = Parent();
    UserData& user = parent.User();
    const std::int32_t monsterId = parent.GetUnitModel().MonsterId();
    // The kill is counted before the count is read below, so the thresholds are compared with a
    // total that includes it.
    user.IncrementDefeatedMonsterCount(monsterId);
    UserMissionData& missions = user.MissionData();
    missions.AddProgress(MissionType::TotalDefeatedMonsterCount, 1, 0, true);
    const std::int64_t* count = user.DefeatedMonsterCountList().Find(monsterId);
    const std::int64_t defeated = count ? *count : 0;
    // Each threshold counts a monster kind once, on the kill that reaches it exactly.
    if (defeated == SettingDataUtil::MonsterDefeatedCountForDescInCollection(parent.Master()))
        missions.AddProgress(MissionType::DefeatedMonsterKindsForDescInCollection, 1, 0, true);
    if (defeated == SettingDataUtil::MonsterDefeatedCountForDisplayInCollection(parent.Master()))
        missions.AddProgress(MissionType::DisplayedMonsterKindsInCollection, 1, 0, true);
    // The state changes before the rewards are given, so OnGainReward is raised after the screen
    // has been told of the defeat.
    ChangePlayerState(PlayerState::WaitingMonsterDefeatedAnimation);
    GetRewardOfBattleOnDefeatMonster();
    // The save comes after the rewards, so the coins, experience and drop of a boss are part of
    // it.
    const auto type = static_cast<MonsterType>(parent.GetUnitModel().MonsterData().type);
    if (type == MonsterType::Boss || type == MonsterType::RareBoss)
        parent.Environment().saver.Save();
}

void StateModel::GetRewardOfBattleOnDefeatMonster() {
    BattleModel& parent = Parent();
    UserData& user = parent.User();
    const MonsterSettingData& monster = parent.GetUnitModel().MonsterData();
    const auto round = parent.GetWaveModel().CurrentInfiniteTrialRound();
    IBattleAudio& audio = parent.Environment().audio;

    const std::int64_t coin =
        BattleLogicUtil::CalcMonsterCoin(user, monster, parent.General(), round);
    user.ChangeCoinCount(coin);
    const std::int64_t exp =
        BattleLogicUtil::CalcMonsterExp(user, monster, parent.General(), round);
    // The level-up result is kept because it also decides the sound: at most one plays per kill,
    // level-up before item drop before plain defeat.
    const std::optional<LevelUpDiffData> levelUp = user.GainExp(exp);
    if (levelUp)
        audio.PlaySound(BattleSound::LevelUp);

    std::optional<DropItemData> drop;
    // Every monster has a real drop item (the validator's check): a dark weapon makes a
    // drop possible even at 0 %.
    const bool isDropped =
        DataUtil::DrawLotByPercent(user.CalcMonsterItemDropPercent(monster.drop_item_percent));
    if (isDropped) {
        if (!levelUp)
            audio.PlaySound(BattleSound::ItemDrop);
        // A drop that would pass the item's limit is not added, yet it is still reported with
        // HasOverLimited set.
        const bool isAddable = user.ItemData().IsAddable(monster.drop_item_id);
        if (isAddable)
            user.ItemData().ChangeCount(monster.drop_item_id, 1);
        drop.emplace(DropItemData{.ItemId = monster.drop_item_id, .HasOverLimited = !isAddable});
        // Raised on a drop of any kind, without testing whether the item is a heal item.
        parent.GetItemModel().ReloadItem();
    } else if (!levelUp) {
        audio.PlaySound(BattleSound::Defeat);
    }
    RaiseEvent(OnGainReward, "OnGainReward",
               DefeatMonsterRewardData{.MonsterId = monster.id,
                                       .GainedCoin = coin,
                                       .GainedExp = exp,
                                       .LevelUpDiffData = levelUp,
                                       .DropItemData = drop});
}

// ---- the ends of a battle

void StateModel::ClearStage() {
    if (_isGameOver)
        return;
    // ChangePlayerState is not used here because _isGameOver must be set before the event: a
    // handler that presses attack in response is then refused.
    _playerState = PlayerState::ClearedStage;
    _isGameOver = true;
    RaiseEvent(OnChangePlayerState, "OnChangePlayerState", PlayerState::ClearedStage);
    BattleModel& parent = Parent();
    UserData& user = parent.User();
    UserPetData& pets = user.PetData();
    pets.ReduceFullnessBringingPet();
    pets.AddFullnessMaxBringingPetWithProbability();
    pets.ReduceIncubateCountWhenClearedStage();
    // The clear is recorded before the bonus scene is requested, since that request ends this
    // battle.
    user.StageData().SaveClearedStage(parent.StageId());
    TransitionToBonusScene();
}

void StateModel::LoseBattle() {
    if (_isGameOver)
        return;
    // Set first, so a second call cannot take the coins or raise the blocker again.
    _isGameOver = true;
    BattleModel& parent = Parent();
    const BattleEnvironment& environment = parent.Environment();
    environment.frontCanvas.AddBlocker();
    // Remembers that this battle owes one ReduceBlocker, paid either after the animation or on
    // teardown.
    _isLoseBlockerRaised = true;
    environment.audio.PlaySound(BattleSound::Lose);
    UserData& user = parent.User();
    const std::int64_t lost =
        BattleLogicUtil::CalcLostCoinWhenLose(user.Coin(), user.BattleBaseData().Level(),
                                              parent.General().reduce_coin_percent_when_losing);
    user.ChangeCoinCount(-lost);
    // Saved before the losing animation begins, so leaving the game during it does not bring the
    // coins back.
    environment.saver.Save();
    RaiseEvent(OnPlayerDropCoinWhenLose, "OnPlayerDropCoinWhenLose", lost);
    // Defeated is announced last, because OnFinishedLosingAnimation accepts its call only in this
    // state and expects the blocker and the coin loss to be settled.
    ChangePlayerState(PlayerState::Defeated);
}

void StateModel::OnFinishedLosingAnimation() {
    // The blocker raised on losing is lowered exactly once.
    if (_playerState != PlayerState::Defeated || _hasFinishedLosing)
        return;
    _hasFinishedLosing = true;
    BattleModel& parent = Parent();
    if (_isLoseBlockerRaised) {
        // Cleared before the blocker is lowered, so the teardown that follows the scene change
        // does not lower it a second time.
        _isLoseBlockerRaised = false;
        parent.Environment().frontCanvas.ReduceBlocker();
    }
    const WaveModel& waves = parent.GetWaveModel();
    // The draw is made only in a continuous battle; elsewhere the condition stops at its first
    // half and the player returns to stage select.
    if (parent.IsContinuousBattle() &&
        BattleLogicUtil::DrawLotForExtraEquipmentWhenLose(waves.CurrentInfiniteTrialPoint(),
                                                          waves.ResumedInfiniteTrialPoint())) {
        TransitionToBonusScene();
        return;
    }
    parent.Environment().sceneLoader.TransitionToStageSelect();
}

void StateModel::ReleaseLoseBlockerOnTeardown() {
    // Without this a battle unloaded mid-loss would leave every later screen untouchable.
    if (!_isLoseBlockerRaised)
        return;
    _isLoseBlockerRaised = false;
    Parent().Environment().frontCanvas.ReduceBlocker();
}

void StateModel::EscapeFromBattle() {
    if (_playerState != PlayerState::Waiting)
        return;
    BattleModel& parent = Parent();
    parent.Environment().saver.Save();
    // Leaving Waiting refuses a second escape and further attack presses while the next scene is
    // on its way.
    ChangePlayerState(PlayerState::Escaping);
    const WaveModel& waves = parent.GetWaveModel();
    if (parent.IsContinuousBattle() &&
        BattleLogicUtil::DrawLotForExtraEquipmentWhenEscape(waves.CurrentInfiniteTrialPoint(),
                                                            waves.ResumedInfiniteTrialPoint())) {
        TransitionToBonusScene();
        return;
    }
    // The escape sound belongs to the way back to stage select; a won draw returns above without
    // it.
    parent.Environment().audio.PlaySound(BattleSound::Escape);
    parent.Environment().sceneLoader.TransitionToStageSelect();
}

void StateModel::TransitionToBonusScene() {
    BattleModel& parent = Parent();
    parent.Environment().sceneLoader.TransitionToBattleBonus(_isRareBossAppeared, parent.StageId());
}

// ---- auto mode

void StateModel::SetupAutoMode() {
    if (!_isAvailableAutoMode)
        return;
    // The player's stored setting carries over, so a battle can begin in auto mode and spend its
    // tickets at once.
    _isAutoMode = Parent().User().IsAutoModeOn();
    if (_isAutoMode)
        ConsumeAutoAttackItemIfNeeded();
    // Raised for off as well as on, so the screen learns the starting value.
    RaiseEvent(OnChangeIsAutoMode, "OnChangeIsAutoMode", _isAutoMode);
}

void StateModel::ToggleIsAutoMode() {
    if (!_isAvailableAutoMode)
        return;
    UserData& user = Parent().User();
    // The player's setting is the one toggled, and the model copies it, which keeps the two equal.
    user.ToggleIsAutoModeOn();
    _isAutoMode = user.IsAutoModeOn();
    if (_isAutoMode)
        ConsumeAutoAttackItemIfNeeded();
    // Saved after the tickets are spent, so the new setting and the lower count are stored
    // together.
    Parent().Environment().saver.Save();
    RaiseEvent(OnChangeIsAutoMode, "OnChangeIsAutoMode", _isAutoMode);
}

void StateModel::ConsumeAutoAttackItemIfNeeded() {
    // Tickets are paid once per battle: switching auto mode on, off and on again costs them a
    // single time.
    if (_hasConsumedAutoAttackItem)
        return;
    _hasConsumedAutoAttackItem = true;
    const std::int32_t count = Parent().StageData().required_auto_item_count;
    Parent().User().ItemData().ConsumeAutoItem(count);
    RaiseEvent(OnConsumeAutoAttackItem, "OnConsumeAutoAttackItem", count);
}

}  // namespace quorbit::BattleScene
