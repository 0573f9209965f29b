// quorbit-balance: a simulated player climbs the normal stages of the content with a
// fixed seed and the game's own battle rules; prints the table of the climb, writes it
// with a plot into --out, and fails when a stage cannot be cleared, needs too many
// retries, or can be won by a new player long before its turn.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <optional>

#include "BalanceClimb.h"
#include "BalanceReport.h"
#include "BalanceWorld.h"

namespace {

using quorbit::balance::BalanceClimb;

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"quorbit-balance: a simulated climb of the normal stages"};
    quorbit::balance::BalanceWorld::Options world;
    world.settingsPath = "config/settings.json";
    world.contentRoot = "content";
    world.seed = 20261226;
    std::string out;
    BalanceClimb::Options climb;
    // A stage is a wall when a player who keeps spending and retrying loses this often in
    // a row: see the README's content section for the choice.
    std::int32_t maxRetries = 4;
    std::int32_t aheadBy = 10;
    std::int32_t aheadAttempts = 3;
    std::optional<std::int32_t> lastStage;
    app.add_option("--max-attempts", climb.maxAttemptsPerStage,
                   "battles at one stage before the climb stops there");
    app.add_option("--settings", world.settingsPath, "settings file (config/settings.json)");
    app.add_option("--content", world.contentRoot, "readable content folder (content)");
    app.add_option("--seed", world.seed, "seed of every draw");
    app.add_option("--out", out, "folder for balance.txt, balance.csv and balance.png");
    app.add_option("--max-retries", maxRetries, "lost battles allowed at one stage");
    app.add_option("--last-stage", lastStage, "stop after this stage");
    app.add_option("--ahead-by", aheadBy,
                   "a new player must not win the stage this many steps up the unlock chain");
    app.add_option("--ahead-attempts", aheadAttempts, "battles the new player gets there");
    CLI11_PARSE(app, argc, argv);

    try {
        quorbit::balance::BalanceWorld simulation(world);
        climb.lastStageId = lastStage;
        int failures = 0;

        const auto chain = BalanceClimb::UnlockChain();
        if (aheadBy > 0 && static_cast<std::size_t>(aheadBy) < chain.size()) {
            simulation.StartNewPlayer();
            const auto ahead = chain[static_cast<std::size_t>(aheadBy)];
            const auto won =
                BalanceClimb::AttemptsToClear(ahead, aheadAttempts, climb.healBelowPercent);
            if (won) {
                std::cout << "FAIL: a new player wins stage " << ahead << " in battle " << *won
                          << ", skipping " << aheadBy << " stages\n";
                ++failures;
            } else {
                std::cout << "ok: a new player loses " << aheadAttempts << " battles at stage "
                          << ahead << ", " << aheadBy << " stages ahead\n";
            }
        }

        simulation.StartNewPlayer();
        const auto result = BalanceClimb::Run(climb);
        std::cout << quorbit::balance::BalanceReport::Table(result);
        if (!out.empty())
            quorbit::balance::BalanceReport::Write(result, out);
        if (result.wallStageId) {
            std::cout << "FAIL: stage " << *result.wallStageId << " is not cleared in "
                      << climb.maxAttemptsPerStage << " battles\n";
            ++failures;
        }
        std::int32_t steep = 0;
        for (const auto& stage : result.stages) {
            if (stage.cleared && stage.attempts - 1 > maxRetries) {
                std::cout << "FAIL: stage " << stage.stageId << " needs " << stage.attempts - 1
                          << " retries, more than " << maxRetries << "\n";
                ++steep;
            }
        }
        failures += steep;
        if (!result.wallStageId && steep == 0)
            std::cout << "ok: " << result.stages.size() << " stages cleared, none with more than "
                      << maxRetries << " retries\n";
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "quorbit-balance: " << e.what() << "\n";
        return 2;
    }
}
