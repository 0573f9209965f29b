// Plays a stage battle without a screen, taking the screen's part: it subscribes to
// every event of the battle's models, answers each state with the call the screen sends
// when that state's animation ends, makes the inputs a player makes while the battle
// waits (attack taps, heal items, the escape) and runs the per-frame step. Each answer is
// queued until the model's call that asked for it has returned, so the models are never
// called back from inside their own events (some steps set the state before their work
// is done; an immediate answer would skip a wave or read the next wave's monster).
//
// Kills and level-ups count missions, which read the game clock: ServerTime must be set
// (as after login) before Run, or Run throws. The battle and the bonus scene are played
// on the loaded MasterData and UserData.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "scenes/battle/BattleModel.h"
#include "scenes/battle/HeadlessBattleEnvironment.h"
#include "scenes/battle/bonus/BattleBonusModel.h"

namespace quorbit::BattleScene {

class BattleDriver {
public:
    struct Options {
        std::int32_t stageId = 0;
        // Sets the saved auto-mode switch before the battle, as stage select's toggle
        // does; auto mode then runs if the player holds enough tickets, otherwise the
        // driver taps the attack button itself.
        bool autoMode = false;
        // Escapes at the first wait once this many waves were begun (none: never).
        std::optional<std::int32_t> escapeAfterWaves;
        // A continuous stage never clears: the driver escapes at the first wait once this
        // many waves were begun.
        std::int32_t maxWavesOfContinuousStage = 200;
        // Uses the first owned heal item while waiting when the HP is below this percent
        // of the maximum (0: never).
        std::int32_t healBelowPercent = 0;
        // Both hit draws missing this many times in a row ends the battle with an error.
        std::int32_t hitRedrawLimit = 1000;
        // Steps of the driver (a frame each) before it gives up.
        std::int64_t maxFrames = 10'000'000;
        // Keeps every state change in Result::states.
        bool recordStates = false;
    };

    enum class Outcome { Cleared, Defeated, Escaped, FrameLimit };

    struct Result {
        Outcome outcome = Outcome::FrameLimit;
        // What the battle asked to load at its end.
        HeadlessBattleEnvironment::SceneRequest nextScene =
            HeadlessBattleEnvironment::SceneRequest::None;
        std::int32_t wavesBegun = 0;
        std::int32_t exchanges = 0;
        std::int32_t kills = 0;
        std::int32_t levelUps = 0;
        std::int32_t drops = 0;
        std::int32_t healItemsUsed = 0;
        std::int64_t coinsGained = 0;
        std::int64_t expGained = 0;
        std::int64_t coinsLost = 0;
        std::int32_t ticketsPaid = 0;
        // The player's HP at the start (full) and at the end, and the HP the monsters took
        // (after water): what a balance check weighs a stage by. A level-up raises the
        // maximum during the battle without healing.
        std::int64_t playerHpAtStart = 0;
        std::int64_t playerHpLeft = 0;
        std::int64_t damageTaken = 0;
        bool isAutoMode = false;
        bool isRareBossAppeared = false;
        std::optional<std::int32_t> lastInfiniteTrialPoint;
        std::int64_t frames = 0;
        std::vector<PlayerState> states;
    };

    explicit BattleDriver(HeadlessBattleEnvironment& environment) : _environment(environment) {}

    // Plays one battle from the stage select's hand-over to the scene it asks for.
    Result Run(const Options& options);
    // Plays the bonus scene the battle asked for (a BattleBonus request), confirms the
    // tutorial's tip if one opens, and returns the model for inspection.
    std::unique_ptr<BattleBonusScene::BattleBonusModel> RunBonus();

    // The battle of the last Run, for inspection (null before the first).
    const BattleModel* Model() const { return _model.get(); }

private:
    enum class ViewCall : std::uint8_t {
        FinishedAppearingMonster,
        MovedToAttackPoint,
        MovedToWaitPoint,
        FinishedDefeatingMonster,
        FinishedLosingAnimation,
    };

    void Subscribe();
    void Enqueue(ViewCall call) { _queue.push_back(call); }
    void RunQueue();
    void Call(ViewCall call);
    void MakeInputs();
    bool TryHeal();
    bool IsFinished() const;

    HeadlessBattleEnvironment& _environment;
    std::unique_ptr<BattleModel> _model;
    Options _options;
    Result _result;
    std::vector<ViewCall> _queue;
    std::size_t _queueHead = 0;
};

}  // namespace quorbit::BattleScene
