/*
 * Runs a battle model to its end in a plain loop: model events land in the callbacks of Subscribe,
 * which add to the result or queue an answer, and a frame delivers the queue, makes at most one
 * input and steps the model. The loop ends when the environment has received a new scene request,
 * the state is cleared or escaping, or the frames run out. Model, queue and result are members
 * shared by the callbacks and the loop, and Run starts them afresh. RunBonus follows a Run whose
 * last request was the bonus scene.
 */
#include "scenes/battle/BattleDriver.h"

#include "engine/core/Exception.h"
#include "player/ServerTime.h"
#include "player/UserData.h"

namespace quorbit::BattleScene {

using SceneRequest = HeadlessBattleEnvironment::SceneRequest;

BattleDriver::Result BattleDriver::Run(const Options& options) {
    if (!ServerTime::Instance().HasFetchedServerTime()) {
        throw engine::InvalidOperationException(
            "The battle driver needs the game clock: kills and level-ups count missions, "
            "which read ServerTime. Set the server time (as login does) before Run.");
    }
    _options = options;
    _result = Result{};
    // The last step of a battle can queue an answer that no later frame takes, so a second Run
    // must drop it or the new model would get a call meant for the old one.
    _queue.clear();
    _queueHead = 0;
    // The environment keeps its earlier requests, so the end is seen as growth past this count:
    // with 2 requests before, the loop stops at the third.
    const std::size_t requestsBefore = _environment.SceneRequests().size();

    UserData::Instance().SetIsAutoModeOn(options.autoMode);
    _model = std::make_unique<BattleModel>(_environment.Environment());
    _model->GetUnitModel().SetHitRedrawLimit(options.hitRedrawLimit);
    Subscribe();

    // Stage select's callback, the scene's start-up, then the presenter's Init.
    _model->InitStageInfo(options.stageId);
    _model->Init();
    _result.playerHpAtStart = _model->GetUnitModel().PlayerHp();
    _model->GetItemModel().InitHealItemIdList();
    _model->GetWaveModel().BeginFirstWave();
    _model->GetStateModel().SetupAutoMode();
    _result.isAutoMode = _model->GetStateModel().IsAutoMode();

    while (_environment.SceneRequests().size() == requestsBefore) {
        if (_result.frames >= options.maxFrames)
            break;
        ++_result.frames;
        RunQueue();
        if (IsFinished())
            break;
        MakeInputs();
        _model->AutoUpdatePlayerState();
    }

    const StateModel& state = _model->GetStateModel();
    if (_environment.SceneRequests().size() > requestsBefore)
        _result.nextScene = _environment.LastSceneRequest();
    switch (state.CurrentPlayerState()) {
        case PlayerState::ClearedStage:
            _result.outcome = Outcome::Cleared;
            break;
        case PlayerState::Defeated:
            _result.outcome = Outcome::Defeated;
            break;
        case PlayerState::Escaping:
            _result.outcome = Outcome::Escaped;
            break;
        default:
            _result.outcome = Outcome::FrameLimit;
    }
    _result.isRareBossAppeared = state.IsRareBossAppeared();
    _result.playerHpLeft = _model->GetUnitModel().PlayerHp();
    _result.lastInfiniteTrialPoint = _model->GetWaveModel().CurrentInfiniteTrialPoint();
    return _result;
}

// Defeated is left out: its queued answer still has to reach OnFinishedLosingAnimation, and the
// loop then goes on until a scene is requested or the frames run out.
bool BattleDriver::IsFinished() const {
    const PlayerState state = _model->GetStateModel().CurrentPlayerState();
    return state == PlayerState::ClearedStage || state == PlayerState::Escaping;
}

// The callbacks capture this driver, so it must stay at the same address for as long as its model
// can raise events.
void BattleDriver::Subscribe() {
    WaveModel& waves = _model->GetWaveModel();
    UnitModel& units = _model->GetUnitModel();
    StateModel& states = _model->GetStateModel();
    ItemModel& items = _model->GetItemModel();

    // Events that add nothing to the result still get an empty callback, since RaiseEvent throws
    // when one is missing.
    _model->OnChangeLocalizedSettingCallback = [] {};
    _model->OnChangeInfiniteTrialBgm = [] {};
    waves.OnChangeWaveProgress = [this](const WaveProgressData&) { ++_result.wavesBegun; };
    waves.OnMonsterLevelUp = [] {};
    units.OnChangeMonsterId = [this](std::int32_t, std::int64_t) {
        Enqueue(ViewCall::FinishedAppearingMonster);
    };
    units.OnFinishAttack = [this](const AttackResultData& attack) {
        ++_result.exchanges;
        _result.damageTaken += attack.MonsterAttackResultData.FinalDamage;
    };
    states.OnChangePlayerState = [this](PlayerState state) {
        if (_options.recordStates)
            _result.states.push_back(state);
        switch (state) {
            case PlayerState::MovingToAttack:
                Enqueue(ViewCall::MovedToAttackPoint);
                break;
            case PlayerState::MovingToWait:
                Enqueue(ViewCall::MovedToWaitPoint);
                break;
            case PlayerState::WaitingMonsterDefeatedAnimation:
                Enqueue(ViewCall::FinishedDefeatingMonster);
                break;
            case PlayerState::Defeated:
                Enqueue(ViewCall::FinishedLosingAnimation);
                break;
            default:
                break;
        }
    };
    states.OnGainReward = [this](const DefeatMonsterRewardData& reward) {
        ++_result.kills;
        _result.coinsGained += reward.GainedCoin;
        _result.expGained += reward.GainedExp;
        if (reward.LevelUpDiffData)
            ++_result.levelUps;
        if (reward.DropItemData)
            ++_result.drops;
    };
    states.OnChangeIsAutoMode = [](bool) {};
    states.OnPlayerDropCoinWhenLose = [this](std::int64_t lost) { _result.coinsLost = lost; };
    states.OnConsumeAutoAttackItem = [this](std::int32_t count) { _result.ticketsPaid += count; };
    items.OnReloadHealItemList = [](const std::vector<std::int32_t>&) {};
    items.OnUseItem = [this](const UsedHealItemData&) { ++_result.healItemsUsed; };
    items.OnFailUseItem = [](UseItemFailureType) {};
}

void BattleDriver::RunQueue() {
    // Answers queued while an answer runs are taken in the same pass, in order; each runs
    // only after the call before it returned.
    while (_queueHead < _queue.size()) {
        // The call is copied out and the queue walked by index, because Call can push another
        // answer and move the vector's storage.
        const ViewCall call = _queue[_queueHead++];
        Call(call);
    }
    _queue.clear();
    _queueHead = 0;
}

void BattleDriver::Call(ViewCall call) {
    StateModel& states = _model->GetStateModel();
    switch (call) {
        case ViewCall::FinishedAppearingMonster:
            states.OnFinishedAppearingMonster();
            return;
        case ViewCall::MovedToAttackPoint:
            states.OnPlayerMovedToAttackPoint();
            return;
        case ViewCall::MovedToWaitPoint:
            states.OnPlayerMovedToWaitPoint();
            return;
        case ViewCall::FinishedDefeatingMonster:
            states.OnFinishedDefeatingMonster();
            return;
        case ViewCall::FinishedLosingAnimation:
            states.OnFinishedLosingAnimation();
            return;
    }
}

// Makes at most one input per frame, and only while the player waits: escaping comes before
// healing, and healing before the tap, which auto mode leaves out.
void BattleDriver::MakeInputs() {
    StateModel& states = _model->GetStateModel();
    if (states.IsGameOver() || states.CurrentPlayerState() != PlayerState::Waiting)
        return;
    // The lower cap wins on a continuous stage: escapeAfterWaves 300 with the limit 200 escapes at
    // 200, and 5 escapes at 5. On other stages without escapeAfterWaves the cap is INT32_MAX,
    // which means no escape in practice.
    std::int32_t waveCap = _options.escapeAfterWaves.value_or(INT32_MAX);
    if (_model->IsContinuousBattle())
        waveCap = std::min(waveCap, _options.maxWavesOfContinuousStage);
    if (_result.wavesBegun >= waveCap) {
        states.EscapeFromBattle();
        return;
    }
    if (TryHeal())
        return;
    if (!states.IsAutoMode()) {
        // A tap: pressed and released in one frame.
        states.OnPressAttackButton();
        states.OnReleaseAttackButton();
    }
}

// True means a heal was requested, which uses up the frame's input; healItemsUsed rises only when
// the item model raises OnUseItem.
bool BattleDriver::TryHeal() {
    if (_options.healBelowPercent <= 0)
        return false;
    const UnitModel& units = _model->GetUnitModel();
    const UserData& user = _model->User();
    const std::int64_t max = user.BattleBaseData().HpMax();
    // Both sides are multiplied out to avoid a rounded division: with a maximum of 150 and 50
    // percent, 75 HP gives 7500 against 7500 and does not heal, while 74 gives 7400 and does.
    if (units.PlayerHp() * 100 >= max * _options.healBelowPercent)
        return false;
    const auto& ids = _model->GetItemModel().HealItemIdList();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (user.ItemData().GetItemCount(ids[i]) > 0) {
            // UseHealItem takes the position in the heal list, not the item id.
            _model->GetItemModel().UseHealItem(static_cast<std::int32_t>(i));
            return true;
        }
    }
    return false;
}

std::unique_ptr<BattleBonusScene::BattleBonusModel> BattleDriver::RunBonus() {
    const auto& request = _environment.LastBonusRequest();
    if (!request || _environment.LastSceneRequest() != SceneRequest::BattleBonus)
        throw engine::InvalidOperationException("The battle did not ask for the bonus scene");
    auto bonus = std::make_unique<BattleBonusScene::BattleBonusModel>(_environment.Environment());
    bonus->InitInfoFromBattleForBonus(request->isRareBossAppeared, request->stageId);
    bonus->Init();
    // TransitionToNext may or may not open a tip, so the popup count before and after decides
    // whether there is one to confirm.
    const std::size_t tipsBefore = _environment.TipsPopups().size();
    bonus->TransitionToNext();
    if (_environment.TipsPopups().size() > tipsBefore)
        _environment.ConfirmTipsPopup();
    return bonus;
}

}  // namespace quorbit::BattleScene
