// The model of the "ChallengeBattle" scene, the run screen. It keeps no run state: the
// whole run lives in the saved run record, read through UserData::Instance() at every
// use (the record is replaced when a run ends) and saved in the same call that changes
// it, so a run resumes wherever it stopped. The rules are split over five sub-models;
// the screen only paces them: every step follows a button, an animation-finished call
// or the per-frame update. Events are raised synchronously, each to its one subscriber.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/SceneBases.h"
#include "player/challenge/UserChallengeBattleData.h"
#include "scenes/challenge/ChallengeEnvironment.h"
#include "scenes/challenge/battle/BattleWaveModel.h"
#include "scenes/challenge/battle/PointRushWaveModel.h"
#include "scenes/challenge/battle/ResumeModel.h"
#include "scenes/challenge/battle/RouteModel.h"
#include "scenes/challenge/battle/StateModel.h"

namespace quorbit::ChallengeBattleScene {

class ChallengeBattleModel : public Model {
public:
    // With the game's scenes, sounds, popups and saving.
    ChallengeBattleModel();
    explicit ChallengeBattleModel(std::shared_ptr<ChallengeEnvironment> environment);

    // Whether the hub resumes a saved run; called in the scene-loaded callback, before Init.
    void InitInfo(bool isResumed) { _isResumed = isResumed; }
    // Hands itself to the sub-models.
    void Init() override;
    // After the presenter's wiring: the first floor of a new run, or the resume.
    void OnAfterSceneInit();
    // The per-frame step: the fight's held buttons, then the rush's.
    void AutoUpdate();

    // The screen's three plain buttons.
    void OnClickShowSuspendOrGiveUpButton();
    void AddInventoryScene();
    void ShowTips();
    // Called by the rush when it ends.
    void ShowPointRushResultPopup(std::int32_t level, std::int32_t continuedCount,
                                  std::int32_t gainedPoint,
                                  ChallengeNodeDirection replacedTargetDirection);
    // The give-up of the suspend popup: the run is dropped unscored and the hub loaded.
    void GiveUp();

    // The bonus shop calls this on the loaded run model after each purchase.
    std::function<void()> OnBuyBonusShopItem;
    void NotifyBuyBonusShopItem() {
        _events.Raise(OnBuyBonusShopItem, "ChallengeBattleModel::OnBuyBonusShopItem");
    }

    // The saved run, read afresh at every call.
    static UserChallengeBattleData& ChallengeBattleData();
    static UserChallengePetData& PetData();
    static const UserChallengeProgressData& ProgressData();
    static UserChallengeRouteData& RouteData();
    static bool IsPetAlive();

    ResumeModel& GetResumeModel() { return _resumeModel; }
    StateModel& GetStateModel() { return _stateModel; }
    BattleWaveModel& GetBattleWaveModel() { return _battleWaveModel; }
    PointRushWaveModel& GetPointRushWaveModel() { return _pointRushWaveModel; }
    RouteModel& GetRouteModel() { return _routeModel; }
    const StateModel& GetStateModel() const { return _stateModel; }
    const BattleWaveModel& GetBattleWaveModel() const { return _battleWaveModel; }
    const PointRushWaveModel& GetPointRushWaveModel() const { return _pointRushWaveModel; }
    bool IsAnimating() const { return _battleWaveModel.IsAnimating(); }
    bool IsGameOver() const { return _stateModel.IsGameOver(); }

    ChallengeEnvironment& Environment() const { return *_environment; }
    const std::shared_ptr<ChallengeEnvironment>& SharedEnvironment() const { return _environment; }

    std::string TypeName() const override {
        return "quorbit::ChallengeBattleScene::ChallengeBattleModel";
    }

protected:
    void Update() override { AutoUpdate(); }

private:
    std::shared_ptr<ChallengeEnvironment> _environment;
    ResumeModel _resumeModel;
    StateModel _stateModel;
    BattleWaveModel _battleWaveModel;
    PointRushWaveModel _pointRushWaveModel;
    RouteModel _routeModel;
    std::optional<bool> _isResumed;
    EventDepth _events;
};

}  // namespace quorbit::ChallengeBattleScene
