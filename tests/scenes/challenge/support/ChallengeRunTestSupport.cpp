/*
 * Drives a challenge run without a view: it prepares the saved run, opens the battle model on it
 * and records the model's callbacks as lines of text. A test calls BeginRun, may replace the floor
 * with SetFloor, and then calls OpenScreen, which creates the model and its log together. The
 * Finish helpers report the ends of animations that no view is there to play, and they need an
 * open screen. SaveAndRelaunch drops the screen and reloads the user, so OpenScreen has to be
 * called again after it.
 */
#include "support/ChallengeRunTestSupport.h"

#include <algorithm>

#include "player/UserData.h"

namespace quorbit::test {

using ChallengeBattleScene::AttackResultData;
using ChallengeBattleScene::ChallengeBattleModel;

// The callbacks capture this log, so it must stay alive while the model can still raise events.
// Tests compare the exact text, such as "floor 2 wipe" for an animated change to floor 2.
RunEventLog::RunEventLog(ChallengeBattleModel& model) {
    model.OnBuyBonusShopItem = [this] { trace.push_back("buy"); };
    auto& route = model.GetRouteModel();
    route.OnChangeFloor = [this](std::int32_t floor, bool anim) {
        trace.push_back("floor " + std::to_string(floor) + (anim ? " wipe" : " still"));
    };
    route.OnReplaceRoute = [this](Lane lane) {
        trace.push_back("replace " + std::to_string(static_cast<int>(lane)));
    };
    route.OnTransitionToSelectWave = [this](ChallengeRouteNodeType type, bool withSe) {
        trace.push_back("wave " + std::to_string(static_cast<int>(type)) + (withSe ? " se" : ""));
    };
    route.OnSelectRecoveryNode = [this](bool enhanced, std::int32_t diff) {
        trace.push_back(std::string("recovery ") + (enhanced ? "max " : "heal ") +
                        std::to_string(diff));
    };
    route.OnFinishChallengePointRushCallback = [this] { trace.push_back("rush-closed"); };
    auto& wave = model.GetBattleWaveModel();
    wave.OnChangeToAttackingState = [this](const AttackResultData& r) {
        trace.push_back("attacking");
        // The result is kept beside the trace because FinishExchange has to hand it back to the
        // wave.
        attacks.push_back(r);
    };
    wave.OnChangeToWaitingMonsterDefeatedAnimation = [this](const AttackResultData&) {
        trace.push_back("defeated");
    };
    wave.OnBeginLoseAnimationCallback = [this](const AttackResultData&) {
        trace.push_back("lose");
    };
    wave.OnChangeToMovingToWaitState = [this] { trace.push_back("moving"); };
    wave.OnChangeToWaitingUserInput = [this] { trace.push_back("waiting"); };
    model.GetPointRushWaveModel().OnGainPoint = [this](std::int32_t n, std::int32_t base,
                                                       std::int32_t total) {
        trace.push_back("gain " + std::to_string(n) + " " + std::to_string(base) + " " +
                        std::to_string(total));
    };
}

// Matches whole lines only: "floor 2" does not find "floor 2 wipe".
bool RunEventLog::Has(const std::string& line) const {
    return std::find(trace.begin(), trace.end(), line) != trace.end();
}

void ChallengeRunTest::SetUp() {
    ChallengeTest::SetUp();
    PlayingUser();
    // A fixed seed makes the random draws of a run repeat from one test run to the next.
    Seed(11);
    env = std::make_shared<HeadlessChallengeEnvironment>();
}

void ChallengeRunTest::TearDown() {
    // The log and the model go before the base fixture takes down the data they work on.
    log.reset();
    model.reset();
    ChallengeTest::TearDown();
}

std::int32_t ChallengeRunTest::BeginRun(std::int32_t hpMax, std::int32_t atk,
                                        std::int32_t evasion) {
    petId = PetWith(hpMax, atk, evasion);
    StartRun(petId);
    return petId;
}

void ChallengeRunTest::SetFloor(std::vector<Node> nodes) {
    Run().RouteData().InitNodeList(std::move(nodes));
}

Node ChallengeRunTest::Monster(std::int32_t settingId, std::int32_t hp, std::int32_t atk,
                               std::int32_t coin) {
    return Node(UserChallengeBattleNodeMonsterData(settingId, hp, atk, coin));
}

Node ChallengeRunTest::Rush(std::int32_t level, std::int32_t continuedCount, bool finished) {
    return Node(JsonConvert::Deserialize<UserChallengeBattleNodePointRushData>(
        "{\"level\":" + std::to_string(level) +
        ",\"continued_count\":" + std::to_string(continuedCount) +
        ",\"has_finished\":" + (finished ? "true" : "false") + "}"));
}

// Holds a weak and a strong monster, a recovery, a shop, an unfinished rush and the stair, in that
// order. Tests that pick a node by index depend on it, with the stair at index 5.
std::vector<Node> ChallengeRunTest::PlainFloor() {
    std::vector<Node> nodes;
    nodes.push_back(Monster(kWeakMob, 30, 5));
    nodes.push_back(Bare(ChallengeRouteNodeType::Recovery));
    nodes.push_back(Bare(ChallengeRouteNodeType::ChallengeBonusShop));
    nodes.push_back(Monster(kStrongMob, 40, 6));
    nodes.push_back(Rush(1, 2));
    nodes.push_back(Bare(ChallengeRouteNodeType::Stair));
    return nodes;
}

// The log attaches after Init but before OnAfterSceneInit, so the events raised as the screen
// starts are already in the trace.
ChallengeBattleModel& ChallengeRunTest::OpenScreen(bool isResumed) {
    log.reset();
    model = std::make_unique<ChallengeBattleModel>(env);
    model->InitInfo(isResumed);
    model->Init();
    log = std::make_unique<RunEventLog>(*model);
    model->OnAfterSceneInit();
    return *model;
}

void ChallengeRunTest::SaveAndRelaunch() {
    log.reset();
    model.reset();
    // Saving must come before the reset, which discards the user data held in memory.
    UserData::Instance().Save();
    UserData::ResetForTesting();
    PlayingUser();
}

// Needs an attack already in the log, since back() on an empty vector is undefined. The move back
// is finished only if the wave has just reported "moving"; an exchange that ended in a defeat or a
// loss has no such step.
void ChallengeRunTest::FinishExchange() {
    auto& wave = model->GetBattleWaveModel();
    wave.OnFinishAttackAnimation(log->attacks.back());
    if (log->trace.back() == "moving")
        wave.OnFinishMoveToWaitPoint();
}

// A draw ends in two steps, and the attack must be reported as begun before its return to waiting.
void ChallengeRunTest::FinishRushDraw() {
    auto& rush = model->GetPointRushWaveModel();
    rush.OnFinishWaitToAttackAnimation();
    rush.OnFinishAttackToWaitAnimation();
}

}  // namespace quorbit::test
