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
    if (general.video_reward_reward_auto_item_count < 0) {
        r.Add(m.RowIssue("General", general.id, "video_reward_reward_auto_item_count",
                         "must not be negative"));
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
