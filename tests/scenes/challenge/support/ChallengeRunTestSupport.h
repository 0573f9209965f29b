// The run tests' world: a logged-in player who finished the initial tutorial, a pet of
// fixed parameters on a run begun as the hub begins it, floors laid out by the test, the
// run screen's model on a recording environment, and a log of every event it raises
// while the test answers for the screen.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ChallengeTestSupport.h"
#include "data/json/JsonConvert.h"
#include "scenes/challenge/HeadlessChallengeEnvironment.h"
#include "scenes/challenge/battle/ChallengeBattleModel.h"

namespace quorbit::test {

using Node = UserChallengeBattleRouteNodeData;
using Lane = ChallengeNodeDirection;

// The content's floor-1 monsters of each kind.
constexpr std::int32_t kWeakMob = 101;
constexpr std::int32_t kStrongMob = 102;
constexpr std::int32_t kRareMob = 103;
constexpr std::int32_t kBoss = 104;

class RunEventLog {
public:
    explicit RunEventLog(ChallengeBattleScene::ChallengeBattleModel& model);
    // "floor 1 still", "replace Left", "wave 1 se", "recovery heal 40", "rush-closed",
    // "attacking", "defeated", "lose", "moving", "waiting", "gain 1 12 12", "buy".
    std::vector<std::string> trace;
    std::vector<ChallengeBattleScene::AttackResultData> attacks;
    void Clear() {
        trace.clear();
        attacks.clear();
    }
    bool Has(const std::string& line) const;
};

class ChallengeRunTest : public ChallengeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A pet of these parameters on a new run (floor 1 as generated); returns its id.
    std::int32_t BeginRun(std::int32_t hpMax = 100, std::int32_t atk = 20,
                          std::int32_t evasion = 0);
    // Replaces the current floor's pool; the lanes show the first three nodes.
    void SetFloor(std::vector<Node> nodes);
    static Node Monster(std::int32_t settingId, std::int32_t hp, std::int32_t atk,
                        std::int32_t coin = 100);
    static Node Rush(std::int32_t level, std::int32_t continuedCount, bool finished = false);
    static Node Bare(ChallengeRouteNodeType type) { return Node(type); }
    // A floor: a weak mob, a recovery, a shop and a strong mob, then the floor's rush and
    // stair.
    static std::vector<Node> PlainFloor();

    // The run screen as the hub loads it: InitInfo, Init, the log, OnAfterSceneInit.
    ChallengeBattleScene::ChallengeBattleModel& OpenScreen(bool isResumed);
    ChallengeBattleScene::ChallengeBattleModel& Screen() { return *model; }
    // Saves, forgets the player state in memory and loads it again as the next launch.
    void SaveAndRelaunch();

    // The next draws: percent lots that win or lose, in order (a fresh script each call).
    void Lots(std::initializer_list<bool> wins) {
        ScriptedRandomGenerator& script = Script();
        for (const bool win : wins)
            script.PushLot(win, 50);
    }

    // The screen's answers.
    void FinishExchange();  // the exchange and the moving back (both alive)
    void FinishRushDraw();  // both reports of one draw

    std::shared_ptr<HeadlessChallengeEnvironment> env;
    std::unique_ptr<ChallengeBattleScene::ChallengeBattleModel> model;
    std::unique_ptr<RunEventLog> log;
    std::int32_t petId = 0;
};

}  // namespace quorbit::test
