#include "player/ShopMasterDataChecks.h"

#include <algorithm>
#include <string>

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataValidator.h"
#include "data/random/EnumValues.h"

namespace quorbit {
namespace {

bool IsOfType(std::int32_t itemId, ItemType type) {
    return itemId / 10000 == static_cast<std::int32_t>(type);
}

// Every tradable row is bought at a price above zero (the largest count divides by it)
// and sold at one not below zero (a negative one would take coins for a sale).
void CheckCoinShop(const MasterData& m, ValidationReport& r) {
    for (const auto& [id, row] : m.Item()) {
        if (row.is_tradable != Constant::FlagOn)
            continue;
        if (row.price_buy <= 0) {
            r.Add(m.RowIssue(
                "Item", id, "price_buy",
                "a tradable item must cost more than 0, not " + std::to_string(row.price_buy)));
        }
        if (row.price_sell < 0) {
            r.Add(m.RowIssue("Item", id, "price_sell",
                             "must not be negative, not " + std::to_string(row.price_sell)));
        }
    }
}

// The lab shop shows exactly one cell per row; a row is bought for gems above zero and
// grants a reward that has an icon.
void CheckLabShop(const MasterData& m, ValidationReport& r) {
    if (m.LabShopItem().Count() != Constant::LabShop::CellCount) {
        r.AddFileIssue(m.Source().Describe("master/LabShopItem.json"),
                       "must have exactly " + std::to_string(Constant::LabShop::CellCount) +
                           " rows (one per cell of the lab shop), not " +
                           std::to_string(m.LabShopItem().Count()));
    }
    for (const auto& [id, row] : m.LabShopItem()) {
        if (row.required_gem <= 0) {
            r.Add(m.RowIssue("LabShopItem", id, "required_gem",
                             "must be greater than 0, not " + std::to_string(row.required_gem)));
        }
        switch (static_cast<GlobalRewardType>(row.reward_type)) {
            case GlobalRewardType::Coin:
            case GlobalRewardType::Item:
            case GlobalRewardType::PetSlot:
            case GlobalRewardType::Gem:
            case GlobalRewardType::ChallengeAbilityPoint:
                break;
            default:
                r.Add(m.RowIssue("LabShopItem", id, "reward_type",
                                 "the lab shop shows only coins, items, pet slots, gems and "
                                 "ability points, not type " +
                                     std::to_string(row.reward_type)));
        }
    }
}

// The storage popup fills each heal slot with one heal item, and shows for every listed
// stage the first piece of each position.
void CheckStorage(const MasterData& m, ValidationReport& r) {
    const auto healCount = std::count_if(m.Item().begin(), m.Item().end(), [](const auto& entry) {
        return IsOfType(entry.first, ItemType::Heal);
    });
    if (healCount != Constant::Storage::HealItemSlotCount) {
        r.AddFileIssue(m.Source().Describe("master/Item.json"),
                       "must have exactly " + std::to_string(Constant::Storage::HealItemSlotCount) +
                           " heal items (one per heal slot of the storage), not " +
                           std::to_string(healCount));
    }
    for (const auto& [stageId, stage] : m.Stage()) {
        if (stage.is_displayed_equipment_in_storage != Constant::FlagOn)
            continue;
        for (const EquipmentPosition position : EnumValues<EquipmentPosition>::All()) {
            const bool found =
                std::any_of(m.Equipment().begin(), m.Equipment().end(), [&](const auto& entry) {
                    const auto& stages = entry.second.appeared_stage_number;
                    return entry.first / 10000 == static_cast<std::int32_t>(position) &&
                           std::find(stages.begin(), stages.end(), stageId) != stages.end();
                });
            if (!found) {
                r.Add(m.RowIssue("Stage", stageId, "is_displayed_equipment_in_storage",
                                 "the storage shows the stage, but no piece of position " +
                                     std::to_string(static_cast<std::int32_t>(position)) +
                                     " lists it in appeared_stage_number"));
            }
        }
    }
}

void Check(const MasterData& m, ValidationReport& r) {
    CheckCoinShop(m, r);
    CheckLabShop(m, r);
    CheckStorage(m, r);
}

}  // namespace

void ShopMasterDataChecks::Register() {
    MasterDataValidator::Register(Name, Check);
}

}  // namespace quorbit
