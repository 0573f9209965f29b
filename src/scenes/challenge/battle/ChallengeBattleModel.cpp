/*
 * Ties the run screen's buttons and per-frame update to the sub-models and gates them on the state
 * of the run. Init hands the model to the sub-models, then OnAfterSceneInit starts the first floor
 * or resumes, and AutoUpdate drives fight and rush from then on. Opening the suspend popup, the
 * inventory or the tips is refused after game over and during a fight animation. The static
 * accessors fetch the run record anew and throw where a pet or progress is needed but no run
 * exists.
 */
#include "scenes/challenge/battle/ChallengeBattleModel.h"

#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "scenes/challenge/GameChallengeEnvironment.h"
#include "ui/tutorial/AdditionalTutorial.h"

namespace quorbit::ChallengeBattleScene {

namespace {
std::int32_t Tips(AdditionalTutorial::Type type) {
    return static_cast<std::int32_t>(type);
}
}  // namespace

// The environment receives a reference to a model still under construction, so its constructor may
// keep that reference but not call the model through it.
ChallengeBattleModel::ChallengeBattleModel()
    : ChallengeBattleModel(std::make_shared<GameChallengeEnvironment>(*this)) {}

ChallengeBattleModel::ChallengeBattleModel(std::shared_ptr<ChallengeEnvironment> environment)
    : _environment(std::move(environment)) {
    if (!_environment)
        throw engine::InvalidOperationException("The run model needs an environment");
}

// The sub-models are members, so the pointer they keep to this model stays valid as long as they
// exist.
void ChallengeBattleModel::Init() {
    _stateModel.Init(*this);
    _battleWaveModel.Init(*this);
    _pointRushWaveModel.Init(*this);
    _routeModel.Init(*this);
    _resumeModel.Init(*this);
}

void ChallengeBattleModel::OnAfterSceneInit() {
    // The optional tells "never told" from "new run": an unset value throws here, while false goes
    // on to the first floor.
    if (!_isResumed)
        throw engine::InvalidOperationException("ChallengeBattleModel::InitInfo was never called");
    if (*_isResumed) {
        _resumeModel.Resume();
        return;
    }
    _routeModel.OnBeginFirstFloor();
    _environment->ShowAdditionalTutorialIfUnconfirmed(
        Tips(AdditionalTutorial::Type::ChallengeBattleDefault), false);
}

void ChallengeBattleModel::AutoUpdate() {
    _battleWaveModel.AutoUpdatePlayerState();
    _pointRushWaveModel.AutoUpdate();
}

void ChallengeBattleModel::OnClickShowSuspendOrGiveUpButton() {
    if (_stateModel.IsGameOver() || _battleWaveModel.IsAnimating())
        return;
    // Both choices leave the screen, which takes the popup with it; neither needs the
    // model after the load was asked for. The popup holds the environment weakly: an
    // environment that keeps its popups would otherwise keep itself.
    std::weak_ptr<ChallengeEnvironment> environment = _environment;
    _environment->ShowSuspendOrGiveUpPopup(
        [environment] {
            if (auto env = environment.lock())
                env->LoadScene(ChallengeSceneName::ChallengeTop);
        },
        [this] { GiveUp(); });
}

void ChallengeBattleModel::GiveUp() {
    // The popup's answer can come long after it was opened, so the run is tested again instead of
    // relying on the check made at opening.
    if (_stateModel.IsGameOver() || !ChallengeBattleData().IsChallenging())
        return;
    // A given-up run pays nothing, counts nothing and keeps the stamina paid.
    UserData::Instance().ChallengeData().ResetBattleProgress();
    // The reset is saved before the hub is asked for, so the dropped run can't come back from the
    // save.
    _environment->Save();
    _environment->LoadScene(ChallengeSceneName::ChallengeTop);
}

void ChallengeBattleModel::AddInventoryScene() {
    if (_stateModel.IsGameOver() || _battleWaveModel.IsAnimating())
        return;
    _environment->LoadScene(ChallengeSceneName::ChallengeBattleInventory);
}

void ChallengeBattleModel::ShowTips() {
    if (_stateModel.IsGameOver() || _battleWaveModel.IsAnimating())
        return;
    const UserChallengeRouteData& route = RouteData();
    if (route.IsPointRushing())
        _environment->ShowAdditionalTutorial(
            Tips(AdditionalTutorial::Type::ChallengeBattlePointRush));
    else if (route.IsConfrontingMonster())
        _environment->ShowAdditionalTutorial(
            Tips(AdditionalTutorial::Type::ChallengeBattleConfrontingMonster));
    else
        _environment->ShowAdditionalTutorial(
            Tips(AdditionalTutorial::Type::ChallengeBattleDefault));
}

// The lane is updated only in the popup's callback; the direction is captured by value because
// this call has returned by then.
void ChallengeBattleModel::ShowPointRushResultPopup(
    std::int32_t level, std::int32_t continuedCount, std::int32_t gainedPoint,
    ChallengeNodeDirection replacedTargetDirection) {
    _environment->ShowPointRushResultPopup(
        level, continuedCount, gainedPoint, [this, replacedTargetDirection] {
            _routeModel.ApplyFinishedChallengePointRushStatusToView(replacedTargetDirection);
        });
}

UserChallengeBattleData& ChallengeBattleModel::ChallengeBattleData() {
    return UserData::Instance().ChallengeData().BattleData();
}

// The reference belongs to the current run record; fetch it again after anything that may end the
// run.
UserChallengePetData& ChallengeBattleModel::PetData() {
    auto& pet = ChallengeBattleData().ChallengingPetData();
    if (!pet)
        throw engine::InvalidOperationException("No challenge run is in progress.");
    return *pet;
}

const UserChallengeProgressData& ChallengeBattleModel::ProgressData() {
    const auto& progress = ChallengeBattleData().ProgressData();
    if (!progress)
        throw engine::InvalidOperationException("No challenge run is in progress.");
    return *progress;
}

UserChallengeRouteData& ChallengeBattleModel::RouteData() {
    return ChallengeBattleData().RouteData();
}

bool ChallengeBattleModel::IsPetAlive() {
    return PetData().Hp() > 0;
}

}  // namespace quorbit::ChallengeBattleScene
