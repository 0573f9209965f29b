/*
 * Plays the normal stages in unlock order and records how the player stands after each one. Run
 * walks the list from UnlockChain and calls Fight until the stage is cleared or the attempts run
 * out. The player lives in the UserData singleton, so rewards and purchases carry over from battle
 * to battle, lost ones included. AttemptsToClear repeats the same Fight at a single stage and
 * reports only the count.
 */
#include "BalanceClimb.h"

#include <set>

#include "BalancePlayer.h"
#include "data/master/ContentFacts.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "scenes/battle/BattleDriver.h"

namespace quorbit::balance {
namespace {

using BattleScene::BattleDriver;
using SceneRequest = BattleScene::HeadlessBattleEnvironment::SceneRequest;

// Heal items the player keeps before spending the rest on equipment.
constexpr std::int64_t kHealItemStock = 3;

// One battle from stage select to the scene it ends in, the bonus box and the duplicate
// choice included, then the player's spending.
struct Fought {
    BattleDriver::Result result;
    std::int32_t hpLeftPercent = 0;
};

Fought Fight(BattleScene::HeadlessBattleEnvironment& environment, std::int32_t stageId,
             std::int32_t healBelowPercent, std::int32_t* levelsBought) {
    BattleDriver driver(environment);
    BattleDriver::Options options;
    options.stageId = stageId;
    options.autoMode = true;
    options.healBelowPercent = healBelowPercent;
    const auto result = driver.Run(options);
    // Worked out before the spending below can alter the player. 45 HP left of 180 gives 25, and a
    // maximum of 0 gives 0 instead of a division by zero.
    const auto hpMax = UserData::Instance().BattleBaseData().HpMax();
    const auto hpLeftPercent =
        static_cast<std::int32_t>(hpMax > 0 ? result.playerHpLeft * 100 / hpMax : 0);
    // An unfinished battle is neither a win nor a loss, so it stops the simulation instead of
    // being counted as an attempt.
    if (result.outcome == BattleDriver::Outcome::FrameLimit)
        throw engine::InvalidOperationException("The battle of stage " + std::to_string(stageId) +
                                                " did not end within the driver's frames");
    if (result.nextScene == SceneRequest::BattleBonus) {
        // The count tells whether the bonus itself asked for a scene; without it, a last request
        // left from before the bonus could be taken for its answer.
        const std::size_t before = environment.SceneRequests().size();
        const auto bonus = driver.RunBonus();
        if (environment.SceneRequests().size() > before &&
            environment.LastSceneRequest() == SceneRequest::ChooseEquipment) {
            const auto& request = *environment.LastChooseEquipmentRequest();
            BalancePlayer::ChooseDuplicate(request.newEquipmentData, request.stageId);
        }
    }
    // The duplicate choice above reads its request from the environment, so clearing has to come
    // after it. The next battle then starts without these requests.
    environment.Clear();
    // The order matters: mission rewards come in before anything is spent, the strongest pieces
    // are worn before Enhance, which improves equipped pieces only, and heal items are bought
    // before Enhance uses up the coins.
    BalancePlayer::ReceiveMissions();
    BalancePlayer::WearStrongest();
    BalancePlayer::StockHealItems(kHealItemStock);
    *levelsBought += BalancePlayer::Enhance();
    return {result, hpLeftPercent};
}

}  // namespace

std::vector<std::int32_t> BalanceClimb::UnlockChain() {
    const MasterData& m = MasterData::Instance();
    const ContentFacts facts(m);
    std::vector<std::int32_t> chain;
    std::set<std::int32_t> seen;
    std::optional<std::int32_t> stage = facts.FirstStageId();
    // The insert fails on a stage already visited, which ends the walk if the unlock conditions
    // form a loop: with A unlocking B and B unlocking A, the chain is A, B.
    while (stage && seen.insert(*stage).second) {
        chain.push_back(*stage);
        std::optional<std::int32_t> next;
        for (const auto& [id, row] : m.Stage()) {
            // Where a stage unlocks several normal stages, the first in table order is followed
            // and the other branches are left out.
            if (row.required_cleared_stage_id_to_unlock == *stage &&
                SettingDataUtil::CalcStageType(id) == StageType::Normal) {
                next = id;
                break;
            }
        }
        stage = next;
    }
    return chain;
}

BalanceClimb::Result BalanceClimb::Run(const Options& options) {
    Result out;
    BattleScene::HeadlessBattleEnvironment environment;
    UserData& user = UserData::Instance();
    std::int64_t battles = 0;
    std::int64_t coinsEarned = 0;
    std::int64_t expEarned = 0;
    // Fight changes equipment only after its battle, so the first battle needs this call.
    BalancePlayer::WearStrongest();
    for (const auto stageId : UnlockChain()) {
        StageRecord record;
        record.stageId = stageId;
        while (!record.cleared && record.attempts < options.maxAttemptsPerStage) {
            const auto [result, hpLeftPercent] =
                Fight(environment, stageId, options.healBelowPercent, &record.levelsBought);
            record.healItemsUsed += result.healItemsUsed;
            // Overwritten by each attempt, so the last one counts, while heal items and bought
            // levels add up over the attempts.
            record.hpLeftPercent = hpLeftPercent;
            ++record.attempts;
            ++battles;
            record.autoBattles += result.isAutoMode ? 1 : 0;
            // Sums what the battle results report. Coins that Fight brings in afterwards, from a
            // sold duplicate for example, are not added here.
            coinsEarned += result.coinsGained;
            expEarned += result.expGained;
            record.cleared = result.outcome == BattleDriver::Outcome::Cleared;
        }
        record.battlesSoFar = battles;
        // Read after the last Fight of the stage, so its spending and equipment changes are
        // included.
        record.level = user.BattleBaseData().Level();
        record.coins = user.Coin();
        record.coinsEarned = coinsEarned;
        record.expEarned = expEarned;
        record.equippedAtk = user.EquipmentData().CalcCurrentTotalAtk();
        record.equippedDef = user.EquipmentData().CalcCurrentTotalDef();
        // Stored before the wall check, so the stage that stopped the climb is also in the report.
        out.stages.push_back(record);
        if (!record.cleared) {
            out.wallStageId = stageId;
            break;
        }
        // An id that is not in the chain never matches, and the climb then goes on to a wall or
        // the end.
        if (options.lastStageId && stageId == *options.lastStageId)
            break;
    }
    return out;
}

// A win in the first battle returns 1. The player keeps what is gained and bought between
// attempts, so later tries are not repeats of the first.
std::optional<std::int32_t> BalanceClimb::AttemptsToClear(std::int32_t stageId,
                                                          std::int32_t maxAttempts,
                                                          std::int32_t healBelowPercent) {
    BattleScene::HeadlessBattleEnvironment environment;
    std::int32_t levelsBought = 0;
    BalancePlayer::WearStrongest();
    for (std::int32_t attempt = 1; attempt <= maxAttempts; ++attempt) {
        const auto result = Fight(environment, stageId, healBelowPercent, &levelsBought).result;
        if (result.outcome == BattleDriver::Outcome::Cleared)
            return attempt;
    }
    return std::nullopt;
}

}  // namespace quorbit::balance
