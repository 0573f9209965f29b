/*
 * Tests the gacha tables when the validator runs its registered checks. Register hands the single
 * entry point Check to MasterDataValidator, and Check runs the event, reward and outfit passes
 * over the same MasterData. Findings go into the shared ValidationReport instead of being thrown,
 * so one run can list problems from several rows and passes.
 */
#include "player/gacha/GachaMasterDataChecks.h"

#include <string>
#include <vector>

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataValidator.h"

namespace quorbit {
namespace {

// Tests one per-rarity list of an event; column is only the name shown in the report. A wrong
// length does not end the test, so a list that is both too short and negative gives two issues.
void CheckList(const MasterData& m, ValidationReport& r, std::int32_t id, const char* column,
               const std::vector<std::int32_t>& list) {
    const auto rarities = Constant::Gacha::RewardRarityList().size();
    if (list.size() != rarities) {
        r.Add(m.RowIssue("GachaEvent", id, column,
                         "must have one value per rarity (" + std::to_string(rarities) + "), not " +
                             std::to_string(list.size())));
    }
    for (const std::int32_t value : list) {
        if (value < 0) {
            r.Add(m.RowIssue("GachaEvent", id, column,
                             "must not hold a negative value, not " + std::to_string(value)));
            // One negative value is enough to report the list, so a list of -1, 5, -3 gives a
            // single issue naming -1.
            return;
        }
    }
}

void CheckEvents(const MasterData& m, ValidationReport& r) {
    for (const auto& [id, event] : m.GachaEvent()) {
        CheckList(m, r, id, "rarity_weight_list", event.rarity_weight_list);
        // A negative value would take points for a draw or pay points for a trade.
        CheckList(m, r, id, "converted_gacha_point_list", event.converted_gacha_point_list);
        CheckList(m, r, id, "required_gacha_point_list", event.required_gacha_point_list);
        // Summed in 64 bits, since several large 32-bit weights could overflow a 32-bit sum.
        std::int64_t sum = 0;
        for (const std::int32_t w : event.rarity_weight_list)
            sum += w;
        // Single weights of 0 pass as long as another is positive: 0, 0, 0, 5 is accepted, 0, 0,
        // 0, 0 is not. An empty list also ends here with sum 0, besides its length issue.
        if (sum <= 0)
            r.Add(m.RowIssue("GachaEvent", id, "rarity_weight_list", "must sum to more than 0"));
        if (event.drawable_count_with_ad_per_day < 0) {
            r.Add(m.RowIssue("GachaEvent", id, "drawable_count_with_ad_per_day",
                             "must not be negative, not " +
                                 std::to_string(event.drawable_count_with_ad_per_day)));
        }
    }
}

void CheckRewards(const MasterData& m, ValidationReport& r) {
    for (const auto& [id, row] : m.GachaReward()) {
        if (row.count < 1) {
            r.Add(m.RowIssue("GachaReward", id, "count",
                             "must be at least 1, not " + std::to_string(row.count)));
        }
        if (row.displayed_rarity < Constant::Gacha::RewardRarityMin ||
            row.displayed_rarity > Constant::Gacha::RewardRarityMax) {
            r.Add(m.RowIssue(
                "GachaReward", id, "displayed_rarity",
                "must be a rarity from 1 to 4, not " + std::to_string(row.displayed_rarity)));
        }
    }
}

// An outfit that names no equipment row shows a bare figure.
void CheckOutfits(const MasterData& m, ValidationReport& r) {
    std::vector<std::int32_t> ids{Constant::Gacha::ResultHelmId, Constant::Gacha::ResultWeaponId,
                                  Constant::Gacha::ResultShieldId, Constant::Gacha::ResultArmorId};
    // Each showcase number stands for two equipment ids, so 7 needs both row 10007 and row 40007.
    for (const std::int32_t u : Constant::Gacha::ShowcaseEquipmentUniqueIdList()) {
        ids.push_back(10000 + u);
        ids.push_back(40000 + u);
    }
    for (const std::int32_t id : ids) {
        if (!m.Equipment().Exist(id)) {
            r.AddFileIssue(m.Source().Describe("master/Equipment.json"),
                           "the gacha dresses its figures in equipment " + std::to_string(id) +
                               ", which has no row");
        }
    }
}

void Check(const MasterData& m, ValidationReport& r) {
    CheckEvents(m, r);
    CheckRewards(m, r);
    CheckOutfits(m, r);
}

}  // namespace

void GachaMasterDataChecks::Register() {
    MasterDataValidator::Register(Name, Check);
}

}  // namespace quorbit
