// A simulated player climbing the normal stages along the unlock chain: each stage is
// fought with the rules-only battle driver (auto mode when the tickets allow, the attack
// button otherwise, heal items when low) until it is cleared, with the bonus box played
// after each win and the player's choices between battles. The figures of each stage are
// what the balance report shows.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quorbit::balance {

class BalanceClimb {
public:
    struct Options {
        // Attempts at one stage before the climb stops there (a wall).
        std::int32_t maxAttemptsPerStage = 30;
        // Heal items are used below this percent of the HP.
        std::int32_t healBelowPercent = 35;
        // Stops after this stage (none: the last normal stage).
        std::optional<std::int32_t> lastStageId;
    };

    struct StageRecord {
        std::int32_t stageId = 0;
        std::int32_t attempts = 0;  // battles fought at this stage, the winning one included
        bool cleared = false;
        std::int32_t autoBattles = 0;
        std::int64_t battlesSoFar = 0;  // every battle of the climb up to this stage
        std::int64_t level = 0;         // after the stage
        std::int64_t coins = 0;         // held after the stage's spending
        std::int64_t coinsEarned = 0;   // over the whole climb so far
        std::int64_t expEarned = 0;     // over the whole climb so far
        std::int64_t equippedAtk = 0;
        std::int64_t equippedDef = 0;
        std::int32_t levelsBought = 0;  // enhancement levels bought after this stage's battles
        std::int32_t healItemsUsed = 0;
        std::int32_t hpLeftPercent = 0;  // of the winning battle: how close the stage came
    };

    struct Result {
        std::vector<StageRecord> stages;
        // The first stage not cleared within the attempts, if any.
        std::optional<std::int32_t> wallStageId;
    };

    // Climbs with the player UserData holds now (BalanceWorld::StartNewPlayer).
    static Result Run(const Options& options);

    // The normal stages in unlock order from the first stage.
    static std::vector<std::int32_t> UnlockChain();

    // Battles a player fresh from the start fights at the stage, losing every one, before
    // the first win within the attempts (none: never won). Uses the current player.
    static std::optional<std::int32_t> AttemptsToClear(std::int32_t stageId,
                                                       std::int32_t maxAttempts,
                                                       std::int32_t healBelowPercent);
};

}  // namespace quorbit::balance
