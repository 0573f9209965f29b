#include "player/PlayerMasterDataChecks.h"

#include <string>

#include "data/master/MasterData.h"
#include "data/master/MasterDataValidator.h"
#include "player/ShopMasterDataChecks.h"
#include "player/battle/BattleMasterDataChecks.h"
#include "player/challenge/ChallengeMasterDataChecks.h"
#include "player/equipment/EquipmentMasterDataChecks.h"
#include "player/gacha/GachaMasterDataChecks.h"

namespace quorbit {
namespace {

// The items whose ids the rules name: the four tickets and the six boosters.
constexpr std::int32_t kFixedRoleItemIds[] = {40001, 40002, 40003, 40004, 50001,
                                              50002, 50003, 50004, 50005, 50006};

void Check(const MasterData& m, ValidationReport& r) {
    const auto& general = m.General();
    for (const std::int32_t id : kFixedRoleItemIds) {
        if (!m.Item().Exist(id)) {
            r.AddFileIssue(
                m.Source().Describe("master/Item.json"),
                "item " + std::to_string(id) + " has a fixed role in the game and must have a row");
        }
    }
    // A watched auto-ticket video must pay at least one ticket.
    if (general.video_reward_reward_auto_item_count < 1) {
        r.Add(m.RowIssue("General", general.id, "video_reward_reward_auto_item_count",
                         "must be at least 1"));
    }
    // A negative redraw price would pay coins out through the cost rules.
    if (general.redraw_exploration_reward_cost_coin < 0) {
        r.Add(m.RowIssue("General", general.id, "redraw_exploration_reward_cost_coin",
                         "must not be negative"));
    }
    if (general.redraw_exploration_reward_limit_per_day_per_pet < 0) {
        r.Add(m.RowIssue("General", general.id, "redraw_exploration_reward_limit_per_day_per_pet",
                         "must not be negative"));
    }
    for (const auto& [id, row] : m.ExplorationRarity()) {
        // An exploration of no length would finish before it could be seen to start.
        if (row.required_sec < 1)
            r.Add(m.RowIssue("ExplorationRarity", id, "required_sec", "must be at least 1"));
        if (row.reward_gem_count < 0)
            r.Add(m.RowIssue("ExplorationRarity", id, "reward_gem_count", "must not be negative"));
    }
    // The auto-ticket popup names the ticket cost of the first normal stage.
    bool hasNormalStage = false;
    for (const auto& [id, row] : m.Stage())
        hasNormalStage = hasNormalStage || id / 1000 == 1;
    if (!hasNormalStage) {
        r.AddFileIssue(m.Source().Describe("master/Stage.json"),
                       "needs a normal stage (id 1000 to 1999) for the auto-ticket notice");
    }
    for (const auto& [id, row] : m.Mission()) {
        // A negative count would take from the player when the reward is received.
        if (row.reward_count < 0)
            r.Add(m.RowIssue("Mission", id, "reward_count", "must not be negative"));
    }
    for (const auto& [id, row] : m.LabShopItem()) {
        if (row.purchase_limit < 0)
            r.Add(m.RowIssue("LabShopItem", id, "purchase_limit", "must not be negative"));
    }
}

}  // namespace

void PlayerMasterDataChecks::Register() {
    MasterDataValidator::Register(Name, Check);
    EquipmentMasterDataChecks::Register();
    ChallengeMasterDataChecks::Register();
    BattleMasterDataChecks::Register();
    ShopMasterDataChecks::Register();
    GachaMasterDataChecks::Register();
}

}  // namespace quorbit
