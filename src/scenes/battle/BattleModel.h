// The model of the "Battle" scene. Stage select hands it the stage id before its Init;
// it owns the four sub-models (waves, units, states, heal items), prepares the battle,
// drives the state machine every frame and handles the back key, the language change
// and the infinite-trial music switch. The screen only paces it: every step follows a
// button, an animation-finished call or the per-frame update, and the models keep no
// timers. Events are raised synchronously, each to its one subscriber.
#pragma once

#include <cstdint>
#include <functional>

#include "app/SceneBases.h"
#include "data/master/MasterData.h"
#include "player/UserData.h"
#include "scenes/battle/BattleEnvironment.h"
#include "scenes/battle/BattleEvent.h"
#include "scenes/battle/ItemModel.h"
#include "scenes/battle/StateModel.h"
#include "scenes/battle/UnitModel.h"
#include "scenes/battle/WaveModel.h"

namespace quorbit::BattleScene {

class BattleModel : public Model {
public:
    // With the game's scenes, sound, advertising, front layer and saving.
    BattleModel();
    explicit BattleModel(const BattleEnvironment& environment);

    // Stores the stage and sets up the waves (the infinite trial's start point). Called by
    // stage select's scene-loaded callback, before Init; a stage without a row throws.
    void InitStageInfo(std::int32_t stageId);
    // Prepares the battle: banner hidden, auto mode's availability, full HP, the stage
    // music, the stage recorded as played, and a save.
    void Init() override;
    // The per-frame step.
    void AutoUpdatePlayerState() { _stateModel.AutoUpdatePlayerState(); }
    // With auto mode on it switches auto mode off; otherwise it escapes (Waiting only).
    void OnPushBackKey();
    void OnChangeLocalizedSetting();
    // The next infinite-trial track (1, 2, 3, 1, ...), saved and played.
    void ChangeInfiniteTrialBgm();

    std::int32_t StageId() const { return _stageId; }
    const StageSettingData& StageData() const;
    bool IsContinuousBattle() const { return StageData().is_continuous_battle == 1; }

    WaveModel& GetWaveModel() { return _waveModel; }
    UnitModel& GetUnitModel() { return _unitModel; }
    StateModel& GetStateModel() { return _stateModel; }
    ItemModel& GetItemModel() { return _itemModel; }
    const WaveModel& GetWaveModel() const { return _waveModel; }
    const UnitModel& GetUnitModel() const { return _unitModel; }
    const StateModel& GetStateModel() const { return _stateModel; }
    const ItemModel& GetItemModel() const { return _itemModel; }

    // The player state and the tables of this battle, taken once when the stage is set.
    UserData& User() const;
    const MasterData& Master() const;
    const GeneralSettingData& General() const { return Master().General(); }
    const BattleEnvironment& Environment() const { return _environment; }

    std::function<void()> OnChangeLocalizedSettingCallback;
    std::function<void()> OnChangeInfiniteTrialBgm;

    std::string TypeName() const override { return "quorbit::BattleScene::BattleModel"; }

protected:
    void Update() override { AutoUpdatePlayerState(); }
    // The scene went: a losing blocker still raised is lowered.
    void OnDestroy() override { _stateModel.ReleaseLoseBlockerOnTeardown(); }

private:
    BattleEnvironment _environment;
    WaveModel _waveModel;
    UnitModel _unitModel;
    StateModel _stateModel;
    ItemModel _itemModel;
    std::int32_t _stageId = 0;
    UserData* _user = nullptr;
    const MasterData* _master = nullptr;
    const StageSettingData* _stage = nullptr;
};

}  // namespace quorbit::BattleScene
