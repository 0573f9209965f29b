// Plays a challenge run without a screen, taking the screen's part: it subscribes to every
// event of the run's models, answers each with the call the screen sends when that
// animation ends, makes the inputs a player makes while the run waits (a lane, held
// attack and draw presses with the touch down, the stair's confirmation, the rush result's
// OK; a bonus shop is closed at once) and runs the per-frame step. Each answer is queued
// until the model's call that asked for it has returned, so the models are never called
// back from inside their own events.
//
// PlayFromHub adds the hub's side (its status, the start, the story) and the result's
// return to the hub. Everything is played on the loaded MasterData and UserData with
// ServerTime set as after login; the draws come from DataUtil's generator.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scenes/challenge/HeadlessChallengeEnvironment.h"
#include "scenes/challenge/battle/ChallengeBattleModel.h"
#include "scenes/challenge/top/ChallengeTopModel.h"

namespace quorbit::ChallengeBattleScene {

// The words of the run's model events, as the driver's trace and the run screen's script
// trace ("trace FILE", each line "run " and these words) write them, so that a run played
// on screen can be set beside the same run played by the driver.
struct ChallengeRunEventText {
    static std::string Floor(std::int32_t floor, bool withAnimation);
    static std::string ReplaceRoute(ChallengeNodeDirection direction);
    static std::string SelectWave(ChallengeRouteNodeType type, bool withSe);
    static std::string Recovery(bool isEnhancedMaxHp, std::int32_t diffValue);
    static std::string Attack(const AttackResultData& r);
    static std::string Gain(std::int32_t count, std::int32_t basePoint, std::int32_t total);
    static const char* LaneName(ChallengeNodeDirection direction);
    static const char* NodeTypeName(ChallengeRouteNodeType type);
    // Whether a driver trace line is a model event (not one of the driver's own inputs).
    static bool IsModelEvent(const std::string& line);
};

class ChallengeRunDriver {
public:
    enum class Situation { Lane, Fight, Rush, Shop };
    enum class LanePolicy {
        // The leftmost lane that shows a node, the stair included (the floor's other nodes
        // are given up with it).
        Leftmost,
        // Every other node before the stair.
        ClearFloor,
    };
    enum class AttackKind { Normal, Hard };

    struct StopAt {
        Situation situation = Situation::Lane;
        // The n-th time the run enters that situation, counted from 1 over the whole run
        // (a resumed run goes on counting from the driver's counts).
        std::int32_t entry = 1;
        // Within a fight: exchanges finished; within a rush: draws finished. Lanes and
        // shops stop on entry.
        std::int32_t steps = 0;
    };

    struct Options {
        LanePolicy lanePolicy = LanePolicy::ClearFloor;
        AttackKind attackKind = AttackKind::Hard;
        std::optional<StopAt> stopAt;
        std::int64_t maxFrames = 2'000'000;
        // In a bonus shop: buy left to right what the coins pay for, restock once when the
        // run may and buy again, then close. Without it the shop is closed at once.
        bool buyInShops = false;
    };

    enum class Outcome { Cleared, Lost, Stopped, FrameLimit };

    struct Rush {
        std::int32_t level = 0;
        std::int32_t continuedCount = 0;
        std::int32_t gainedPoint = 0;
        bool operator==(const Rush&) const = default;
    };

    struct Result {
        Outcome outcome = Outcome::FrameLimit;
        std::int32_t exchanges = 0;
        std::int32_t kills = 0;
        std::int32_t recoveries = 0;
        std::int32_t shops = 0;
        std::int32_t floorsClimbed = 0;
        std::int32_t draws = 0;
        std::vector<Rush> rushes;
        // The run's score as the game over read it (none before the end).
        std::optional<ChallengeBattleResultScene::ResultData> resultData;
        std::int64_t frames = 0;
        // Every model event and driver input, in order ("floor 1 still", "select Left",
        // "attack 3:Hard 12->4 m20/40", "gain 2 12 24", ...).
        std::vector<std::string> trace;
    };

    // The named ways of playing a run that scripts use: "greedy" clears every node of a
    // floor before its stair with hard attacks and buys in the shops; "leftmost" takes the
    // leftmost lane (the stair too) with hard attacks and closes the shops at once. Any
    // other name gives none.
    static std::optional<Options> PolicyOptions(const std::string& name);
    // The lane the policy takes on a floor waiting for its choice; none when no lane
    // shows a node.
    static std::optional<ChallengeNodeDirection> ChooseLaneFor(const UserChallengeRouteData& route,
                                                               LanePolicy policy);

    explicit ChallengeRunDriver(std::shared_ptr<HeadlessChallengeEnvironment> environment)
        : _environment(std::move(environment)) {}

    // The hub's part: the hub opens, its status is taken, the start button is tapped, the
    // story ends, the run is played, then the result popup's return is tapped. The hub
    // must offer a start (a run in progress is resumed instead).
    Result PlayFromHub(const Options& options);
    // The run screen opened by the hub: a new run (isResumed false) or a resume.
    Result Play(bool isResumed, const Options& options);

    // Frame by frame: Begin loads the run screen; Step plays one frame and tells whether
    // the run goes on.
    void Begin(bool isResumed, const Options& options);
    bool Step();
    const Result& CurrentResult() const { return _result; }

    ChallengeBattleModel* Model() const { return _model.get(); }
    HeadlessChallengeEnvironment& Environment() const { return *_environment; }

private:
    enum class Answer : std::uint8_t {
        FinishAttackAnimation,
        FinishMoveToWaitPoint,
        FinishWaitMonsterDefeatedAnimation,
        TransitionToChallengeResult,
        FinishWaitToAttackAnimation,
        FinishAttackToWaitAnimation,
    };
    struct Queued {
        Answer answer;
        std::optional<AttackResultData> attack;
    };

    void Subscribe();
    void Enqueue(Answer answer, std::optional<AttackResultData> attack = std::nullopt);
    void RunQueue();
    void MakeInputs();
    void ChooseLane();
    bool ShouldStop(Situation situation, std::int32_t steps) const;
    void Release();
    void Trace(std::string line) { _result.trace.push_back(std::move(line)); }
    void LeaveResultToHub();

    std::shared_ptr<HeadlessChallengeEnvironment> _environment;
    std::unique_ptr<ChallengeBattleModel> _model;
    Options _options;
    void BuyInShop();
    Result _result;
    std::vector<Queued> _queue;
    std::size_t _queueHead = 0;
    std::size_t _seenRequests = 0;
    std::size_t _seenPopups = 0;
    // Entries into each situation so far, and the steps within the current one.
    std::int32_t _entries[4] = {0, 0, 0, 0};
    std::int32_t _stepsInSituation = 0;
    std::optional<Situation> _current;
    bool _holding = false;
    bool _finished = false;
    bool _inShop = false;
};

}  // namespace quorbit::ChallengeBattleScene
