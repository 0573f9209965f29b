/*
 * Brings a saved run back to the screen and re-enters the situation it was saved in. Resume first
 * lets RepairUnresumableSelection correct a selection that cannot be continued, then starts the
 * music and raises the floor event, and last hands over to the route model for a rush, a fight or
 * the shop. The repair works on the route data directly and saves it itself.
 */
#include "scenes/challenge/battle/ResumeModel.h"

#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "player/UserData.h"
#include "scenes/challenge/battle/ChallengeBattleModel.h"

namespace quorbit::ChallengeBattleScene {

void ResumeModel::Resume() {
    RouteModel& route = _parentModel->GetRouteModel();
    // The repair has to come before the floor event, so that listeners reading the route find the
    // corrected lanes.
    const bool repaired = RepairUnresumableSelection();
    route.PlayBattleBgm();
    route.RaiseChangeFloor(ChallengeBattleModel::ProgressData().Floor(), false);
    // After a repair the run stays at the floor display; no fight, rush or shop is entered.
    if (repaired)
        return;
    const UserChallengeRouteData& saved = ChallengeBattleModel::RouteData();
    if (saved.IsWaitingToSelectRoute())
        return;
    if (saved.IsPointRushing()) {
        route.OnSelectOrResumePointRush();
        return;
    }
    if (saved.IsConfrontingMonster()) {
        route.OnSelectOrResumeMonster(true);
        return;
    }
    if (saved.IsInBonusShop()) {
        route.OpenOrResumeBonusShop();
        return;
    }
    throw engine::InvalidOperationException("想定外の復帰処理です");
}

bool ResumeModel::RepairUnresumableSelection() {
    UserChallengeRouteData& route = ChallengeBattleModel::RouteData();
    if (route.IsWaitingToSelectRoute())
        return false;
    // Reading the id relies on one being set whenever the route is not waiting for a choice. It is
    // taken before the repair changes the selection, for the log message below.
    const std::int32_t selectedId = *route.CurrentSelectedRouteNodeUniqueId();
    const UserChallengeBattleRouteNodeData* node = route.CurrentSelectedNode();
    const std::optional<ChallengeNodeDirection> lane = route.SelectedDirection();
    std::string problem;
    if (!node || !lane) {
        problem = "names no node in a lane";
        route.ClearSelection();
    } else if (node->NodeType() == ChallengeRouteNodeType::Recovery ||
               node->NodeType() == ChallengeRouteNodeType::Stair) {
        problem =
            node->NodeType() == ChallengeRouteNodeType::Recovery ? "is a recovery" : "is the stair";
        route.ClearSelection();
    } else if (node->NodeType() == ChallengeRouteNodeType::Monster &&
               (!node->MonsterData() || node->MonsterData()->Hp() <= 0)) {
        // Defeated without its reward being settled: the node is used up as a defeat
        // would use it, but nothing is paid.
        problem = "is a defeated monster";
        // A boss still leaves its point rush behind, while another monster's lane is emptied and
        // refilled, the same data steps RouteModel takes. No replace event is raised here, because
        // the floor event in Resume follows.
        if (node->MonsterData() && node->MonsterData()->IsBoss()) {
            route.ReplaceSelectedNodeToPointRush(*lane);
        } else {
            route.RemoveSelectedNode();
            route.RefillDisplayedRouteIfEnabled();
        }
    } else if (node->NodeType() == ChallengeRouteNodeType::PointRush && node->PointRushData() &&
               node->PointRushData()->HasFinished()) {
        // Its points were paid in the save that finished it.
        problem = "is a finished point rush";
        route.ReplaceNodeToStair(*lane);
    } else {
        // A monster with HP left, an unfinished rush or a shop ends up here and is resumed
        // normally, without a log entry or a save.
        return false;
    }
    engine::Log::Error("The saved challenge run cannot resume its selection: node " +
                       std::to_string(selectedId) + " " + problem + ". The selection was cleared.");
    _parentModel->Environment().Save();
    return true;
}

}  // namespace quorbit::ChallengeBattleScene
