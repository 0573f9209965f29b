// Rebuilds the run screen from the saved run: the floor's music and floor, then the
// situation the run was saved in (choosing a lane, a fight, a point rush or the bonus
// shop). A saved selection that cannot be resumed is put right and saved, so one bad
// save never locks the mode.
#pragma once

namespace quorbit::ChallengeBattleScene {

class ChallengeBattleModel;

class ResumeModel {
public:
    void Init(ChallengeBattleModel& parentModel) { _parentModel = &parentModel; }
    void Resume();

private:
    // A selection naming no node, a recovery, a stair or a defeated monster cannot be
    // resumed: the error is logged, the selection cleared (a defeated monster's node
    // used up without its reward, a finished rush's lane turned into the stair without
    // paying again) and the run saved. True when it had to.
    bool RepairUnresumableSelection();

    ChallengeBattleModel* _parentModel = nullptr;
};

}  // namespace quorbit::ChallengeBattleScene
