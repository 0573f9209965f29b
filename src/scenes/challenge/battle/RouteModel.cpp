/*
 * Turns the choice of a lane into changes of the saved route and into events for the screen.
 * SelectRoute stores the selection and branches on the node type, while the stair skips the
 * selection and goes to ProceedFloor. Used-up nodes pass through RemoveCurrentWave, whose returned
 * lane feeds the replace event. The route data is changed before the matching event is raised, so
 * handlers see the new state. The resume code enters fights, rushes and the shop through the same
 * methods as a fresh choice.
 */
#include "scenes/challenge/battle/RouteModel.h"

#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/challenge/ChallengeConstant.h"
#include "player/challenge/ChallengeUtil.h"
#include "scenes/challenge/battle/ChallengeBattleModel.h"
#include "ui/tutorial/AdditionalTutorial.h"

namespace quorbit::ChallengeBattleScene {

namespace {
// The tutorial calls take the type as a plain integer, hence the casts.
constexpr std::int32_t kConfrontingMonsterTips =
    static_cast<std::int32_t>(AdditionalTutorial::Type::ChallengeBattleConfrontingMonster);
constexpr std::int32_t kPointRushTips =
    static_cast<std::int32_t>(AdditionalTutorial::Type::ChallengeBattlePointRush);
}  // namespace

void RouteModel::OnBeginFirstFloor() {
    PlayBattleBgm();
    RaiseChangeFloor(ChallengeBattleModel::ProgressData().Floor(), false);
}

void RouteModel::SelectRoute(ChallengeNodeDirection direction) {
    UserChallengeRouteData& route = ChallengeBattleModel::RouteData();
    const UserChallengeBattleRouteNodeData* node = route.GetRouteNode(direction);
    if (node && node->NodeType() == ChallengeRouteNodeType::Stair) {
        // With one node displayed the stair is all that is left, so there is nothing to give up
        // and no question to ask.
        if (route.DisplayedNodeCount() == 1) {
            ProceedFloor();
            return;
        }
        // Every node left on the floor, shown or not, is given up with the floor.
        _parentModel->Environment().OpenConfirmPopup(
            LocalizedString::Instance().Get("cb_confirm_floor_end"), [this] { ProceedFloor(); });
        // Nothing is selected or saved at this point. If the player confirms, ProceedFloor does
        // its own save; if not, the run is as it was.
        return;
    }
    ChallengeBattleModel::ChallengeBattleData().SetSelectedRoute(direction);
    // The handlers below read the node through the selection, so it must be stored before this
    // switch.
    switch (route.CurrentSelectedNode()->NodeType()) {
        case ChallengeRouteNodeType::Monster:
            OnSelectOrResumeMonster(false);
            break;
        case ChallengeRouteNodeType::ChallengeBonusShop:
            OpenOrResumeBonusShop();
            break;
        case ChallengeRouteNodeType::Recovery:
            OnSelectRecoverRoute(direction);
            break;
        case ChallengeRouteNodeType::PointRush:
            OnSelectOrResumePointRush();
            break;
        default:
            throw engine::ArgumentOutOfRangeException(
                "nodeType",
                std::to_string(static_cast<std::int32_t>(route.CurrentSelectedNode()->NodeType())));
    }
    // This save covers the selection and also what a recovery changed, as OnSelectRecoverRoute
    // does not save by itself.
    _parentModel->Environment().Save();
}

void RouteModel::OnSelectOrResumeMonster(bool isResume) {
    const ChallengeRouteNodeType type =
        ChallengeBattleModel::RouteData().CurrentSelectedNode()->NodeType();
    // The sound flag is the reverse of isResume: a freshly chosen fight is announced with sound, a
    // resumed one is not.
    _events.Raise(OnTransitionToSelectWave, "RouteModel::OnTransitionToSelectWave", type,
                  !isResume);
    _parentModel->Environment().ShowAdditionalTutorialIfUnconfirmed(kConfrontingMonsterTips, false);
}

void RouteModel::OnSelectOrResumePointRush() {
    // The wave model is reset before the transition event, so a handler that reads it finds the
    // new base point and a shown count of 0.
    _parentModel->GetPointRushWaveModel().OnSelectOrResumePointRushRoute();
    _events.Raise(OnTransitionToSelectWave, "RouteModel::OnTransitionToSelectWave",
                  ChallengeRouteNodeType::PointRush, true);
    _parentModel->Environment().ShowAdditionalTutorialIfUnconfirmed(kPointRushTips, false);
}

void RouteModel::OpenOrResumeBonusShop() {
    _parentModel->Environment().LoadScene(ChallengeSceneName::ChallengeBattleBonusShop);
}

void RouteModel::OnCloseBonusShop() {
    if (!ChallengeBattleModel::RouteData().IsInBonusShop())
        throw engine::InvalidOperationException("The bonus shop closed while no shop is selected");
    // The type check above has to precede this, since RemoveCurrentWave would use up whatever node
    // is selected, not just a shop.
    const ChallengeNodeDirection direction = RemoveCurrentWave();
    RaiseReplaceRoute(direction);
    _parentModel->Environment().Save();
}

ChallengeNodeDirection RouteModel::RemoveCurrentWave() {
    UserChallengeRouteData& route = ChallengeBattleModel::RouteData();
    // The lane is read while the node is still selected, because callers need it for the replace
    // event after the node is gone.
    const std::optional<ChallengeNodeDirection> direction = route.SelectedDirection();
    if (!direction)
        throw engine::InvalidOperationException("No route node is selected.");
    route.RemoveSelectedNode();
    route.RefillDisplayedRouteIfEnabled();
    return *direction;
}

// Changes only the route data; raising the replace event and saving are left to the caller.
ChallengeNodeDirection RouteModel::ReplaceSelectedNodeToPointRush() {
    UserChallengeRouteData& route = ChallengeBattleModel::RouteData();
    const std::optional<ChallengeNodeDirection> direction = route.SelectedDirection();
    if (!direction)
        throw engine::InvalidOperationException("No route node is selected.");
    route.ReplaceSelectedNodeToPointRush(*direction);
    return *direction;
}

void RouteModel::OnSelectRecoverRoute(ChallengeNodeDirection direction) {
    (void)direction;
    UserChallengePetData& pet = ChallengeBattleModel::PetData();
    const std::int32_t growth = pet.HpMaxGrowthPerRecoveryNode();
    // A full pet gains maximum HP instead of healing, but only if its growth is above 0; otherwise
    // it takes the healing branch even at full HP.
    const bool isEnhancedMaxHp = pet.IsHpMax() && growth > 0;
    // HP is noted before either branch changes it. If the maximum goes from 100 to 110 for a full
    // pet, the difference shown is 10; if a heal takes HP from 40 to 70, it is 30.
    const std::int32_t hpBefore = pet.Hp();
    std::int32_t diffValue = 0;
    if (isEnhancedMaxHp) {
        _parentModel->Environment().PlaySound(ChallengeSound::LevelUp);
        pet.EnhanceHpMaxOnRecoveryNode();
        diffValue = pet.HpMax() - hpBefore;
    } else {
        _parentModel->Environment().PlaySound(ChallengeSound::Recover);
        pet.RecoverHpByPercent(ChallengeConstant::Battle::RecoveryHpPercentOnRecoveryNode);
        diffValue = pet.Hp() - hpBefore;
    }
    // The node is removed and the lane redrawn before the recovery event, so its handler runs with
    // the lane already refilled.
    const ChallengeNodeDirection removed = RemoveCurrentWave();
    RaiseReplaceRoute(removed);
    _events.Raise(OnSelectRecoveryNode, "RouteModel::OnSelectRecoveryNode", isEnhancedMaxHp,
                  diffValue);
}

void RouteModel::ProceedFloor() {
    if (ChallengeBattleModel::ProgressData().IsLastFloor()) {
        _parentModel->GetStateModel().GameOver(true);
    } else {
        // The order matters: the floor number rises first, then the nodes are decided for that
        // floor, and the music and the event read the new number.
        ChallengeBattleModel::ChallengeBattleData().ProceedFloor();
        ChallengeUtil::DecideAllRouteNodeInCurrentFloor();
        PlayBattleBgm();
        RaiseChangeFloor(ChallengeBattleModel::ProgressData().Floor(), true);
    }
    // Shared by both branches: GameOver leaves saving to its caller, and a climb is stored only
    // once the new floor has its nodes.
    _parentModel->Environment().Save();
}

// The stair is already in the saved route when this runs, as the wave model placed it at the end
// of the rush. Only the display catches up here: first the rush closes, then the lane is redrawn.
void RouteModel::ApplyFinishedChallengePointRushStatusToView(
    ChallengeNodeDirection replacedTargetDirection) {
    _events.Raise(OnFinishChallengePointRushCallback,
                  "RouteModel::OnFinishChallengePointRushCallback");
    RaiseReplaceRoute(replacedTargetDirection);
}

std::int32_t RouteModel::BattleBgmTrack(std::int32_t floor, std::int32_t floorCount) {
    // The bounds are 2 x (n / 3), not (2 x n) / 3: ten floors play 3, 3 and 4.
    const std::int32_t third = floorCount / 3;
    // The division rounds down and the remainder falls to the last track: eight floors give a
    // third of 2, so floors 1-2 play track 1, 3-4 track 2 and 5-8 track 3. With fewer than three
    // floors the third is 0 and floor 1 already plays track 3.
    if (floor <= third)
        return 1;
    if (floor <= 2 * third)
        return 2;
    return 3;
}

void RouteModel::PlayBattleBgm() {
    const std::int32_t track = BattleBgmTrack(ChallengeBattleModel::ProgressData().Floor(),
                                              MasterData::Instance().ChallengeFloor().Count());
    _parentModel->Environment().PlayBgm(track == 1   ? ChallengeBgm::ChallengeBattle1
                                        : track == 2 ? ChallengeBgm::ChallengeBattle2
                                                     : ChallengeBgm::ChallengeBattle3);
}

}  // namespace quorbit::ChallengeBattleScene
