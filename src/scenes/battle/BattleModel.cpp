/*
 * Sets up one battle in two steps and routes the inputs that concern it as a whole. InitStageInfo
 * looks up the stage and fills the pointers, then Init starts the other sub-models and saves. Each
 * sub-model is handed this model, whose accessors throw until the first step has run, so a call
 * out of order stops at once.
 */
#include "scenes/battle/BattleModel.h"

#include "core/Constant.h"
#include "engine/core/Exception.h"
#include "scenes/battle/GameBattleEnvironment.h"

namespace quorbit::BattleScene {

BattleModel::BattleModel() : BattleModel(GameBattleEnvironment::Instance().Environment()) {}

BattleModel::BattleModel(const BattleEnvironment& environment) : _environment(environment) {}

// The wave model comes last because it receives this model, and the accessors throw while the
// pointers are null. The id is stored after the lookup, so a stage without a row leaves the old id
// in place.
void BattleModel::InitStageInfo(std::int32_t stageId) {
    _user = &UserData::Instance();
    _master = &MasterData::Instance();
    _stage = &_master->Stage().Get(stageId);
    _stageId = stageId;
    _waveModel.Init(*this);
}

void BattleModel::Init() {
    if (!_stage)
        throw engine::InvalidOperationException("The battle has no stage: InitStageInfo first");
    _environment.ads.HideBanner();
    _stateModel.Init(*this);
    _unitModel.Init(*this);
    _itemModel.Init(*this);
    _environment.audio.PlayStageBgm(_stageId);
    _user->StageData().AddPlayedStageId(_stageId);
    _environment.saver.Save();
}

void BattleModel::OnPushBackKey() {
    // Leaving from auto mode takes two presses: the first ends auto mode, the second asks for the
    // escape.
    if (_stateModel.IsAutoMode())
        _stateModel.ToggleIsAutoMode();
    else
        _stateModel.EscapeFromBattle();
}

void BattleModel::OnChangeLocalizedSetting() {
    _itemModel.ReloadItem();
    RaiseEvent(OnChangeLocalizedSettingCallback, "OnChangeLocalizedSettingCallback");
}

void BattleModel::ChangeInfiniteTrialBgm() {
    UserData& user = User();
    const std::int32_t id = user.InfiniteTrialBgmId();
    user.SetInfiniteTrialBgmId(id == Constant::Battle::InfiniteTrialBgmIdMax
                                   ? Constant::Battle::InfiniteTrialBgmIdDefault
                                   : id + 1);
    _environment.saver.Save();
    // The call carries the stage id and not the track, so the new track id is stored before it.
    _environment.audio.PlayStageBgm(_stageId);
    RaiseEvent(OnChangeInfiniteTrialBgm, "OnChangeInfiniteTrialBgm");
}

const StageSettingData& BattleModel::StageData() const {
    if (!_stage)
        throw engine::InvalidOperationException("The battle has no stage: InitStageInfo first");
    return *_stage;
}

UserData& BattleModel::User() const {
    if (!_user)
        throw engine::InvalidOperationException("The battle has no stage: InitStageInfo first");
    return *_user;
}

const MasterData& BattleModel::Master() const {
    if (!_master)
        throw engine::InvalidOperationException("The battle has no stage: InitStageInfo first");
    return *_master;
}

}  // namespace quorbit::BattleScene
