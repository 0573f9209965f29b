// The equipment rules that the battle bonus and the equipment screens share: the
// position of an id, the equipment a stage can drop and the drawing of a new piece, the
// preview copy of a duplicate, the stat texts, and the enhancement costs and plans.
// Nothing here changes the player state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/master/EquipmentSettingData.h"
#include "data/master/MasterDataEnums.h"
#include "player/equipment/EnhancementInfo.h"
#include "player/equipment/EnhancementType.h"
#include "player/reward/DiffData.h"
#include "player/reward/NewEquipmentData.h"
#include "player/reward/RequiredResourceInfo.h"

namespace quorbit {

class UserEquipmentBaseData;
class UserShieldData;
class UserWeaponData;

class EquipmentUtil {
public:
    // ---- positions and drops
    // id / 10000: Helm 1, Weapon 2, Shield 3, Armor 4; other ids give values no rule takes.
    static EquipmentPosition CalcPosition(std::int32_t equipmentId);
    // The ids of the equipment rows, in table order, whose appeared_stage_number holds the
    // stage; none throws "No equipment available.".
    static std::vector<std::int32_t> GetEquipmentIdListByStageId(std::int32_t stageId);
    // The same list narrowed to one position (possibly empty).
    static std::vector<std::int32_t> GetEquipmentIdListByStageId(EquipmentPosition position,
                                                                 std::int32_t stageId);

    // ---- drawing a new piece
    // Draws a piece of the position for the stage: the id, one spread for attack and
    // defence, agility and attached elements, in that order of draws.
    static NewEquipmentData CreateNewEquipmentData(EquipmentPosition position,
                                                   std::int32_t stageId);
    // The elements a new piece of the row gets: every element in shuffled order draws a
    // lot, a weapon through all six (and the first of the order when none won), any other
    // piece until the first win.
    static std::vector<ElementType> DrawLotNewEquipmentElementAttached(
        const EquipmentSettingData& row, EquipmentPosition position, bool boosted);
    // The row's element rate column of the element; another value throws
    // "Invalid ElementType:{0}".
    static std::int32_t GetElementAttachedBaseRate(const EquipmentSettingData& row,
                                                   ElementType element);
    // The percent of one element lot: the integer part of atan((rate + level) / 200) x
    // 100 / 1.6 in double precision. 0 at 0, 49 at 200, never above 98.
    static std::int32_t CalcElementAttachedPercent(std::int64_t rate, std::int64_t ownedLevel);

    // A copy of the owned piece of the data's id with the data's base stats and elements,
    // for the duplicate comparison; the owned piece is untouched. Throws when the id is
    // not owned.
    static std::unique_ptr<UserEquipmentBaseData> CreateUserBaseDataForDiff(
        const NewEquipmentData& newData);

    // ---- stat texts (colour tags of the text renderer)
    // The shield's dodge, in magenta once it reached shield_agi_max.
    static std::string GetDodgeText(const UserShieldData& shield);
    // The weapon's base agility followed by its wind bonus in green.
    static std::string GetSeparatedHitText(const UserWeaponData& weapon);
    // "12", or "12<#0F0>+3</color>" when the extension is at least 1; no tags for an empty
    // colour code.
    static std::string GetEnhancedParamTextWithColor(std::int64_t baseParam,
                                                     std::int64_t extendedParam,
                                                     const std::string& colorCode);

    // ---- enhancement costs (m = required_coin_multiplier_for_grow_base_level or
    // _element_level of the general row)
    // The coins of one level from currentLevel: m x (currentLevel + 1).
    static std::int64_t CalcRequiredCoinForGrowBaseLevel(std::int64_t currentLevel);
    static std::int64_t CalcRequiredCoinForGrowElementLevel(std::int64_t currentLevel);
    // The items of one level of either kind from levelBefore: levelBefore / 2 + 1.
    static std::int64_t CalcRequiredItemCountForGrowLevel(std::int64_t levelBefore);
    // The coins from level 0 to targetLevel: m x targetLevel x (targetLevel + 1) / 2.
    static std::int64_t CalcRequiredTotalCoinForGrowLevel(std::int64_t targetLevel,
                                                          EnhancementType enhancementType);
    // The items from level 0 to targetLevel: (targetLevel + 1)^2 / 4 (0, 1, 2, 4, 6, ...).
    static std::int64_t CalcRequiredTotalItemCountForGrowLevel(std::int64_t targetLevel);
    // The costs from levelDiff.Before to levelDiff.After.
    static std::int64_t CalcRequiredCoinForGrowLevel(const DiffData& levelDiff,
                                                     EnhancementType enhancementType);
    static std::int64_t CalcRequiredItemCountForGrowLevel(const DiffData& levelDiff);
    static RequiredResourceInfo CreateRequiredResourceInfo(EnhancementType enhancementType,
                                                           std::int32_t requiredItemId,
                                                           const DiffData& levelDiff,
                                                           std::int64_t remainingCoin,
                                                           std::int64_t remainingItemCount);
    // The plan of raising the target from levelBefore by desiredEnhanceLevelDiff levels,
    // with its costs and whether the remaining coins and items cover them.
    static EnhancementInfo CreateEnhanceInfo(std::shared_ptr<const EnhancementTargetData> target,
                                             std::int64_t levelBefore,
                                             std::int64_t desiredEnhanceLevelDiff,
                                             std::int64_t remainingCoin,
                                             std::int64_t remainingItemCount);
    // The largest step from beforeLevel that the player's coins and items of the target's
    // item pay for now (0 when not one level); there is no level cap.
    static std::int64_t CalcMaxEnhanceableLevelDiff(const EnhancementTargetData& target,
                                                    std::int64_t beforeLevel);
    // Run right before a plan is applied: the piece must still be at the plan's level
    // before ("強化前のレベルが異なっています"), and the plan's coins and items must equal
    // the sums level by level ("必要コイン数が新旧ロジック感で異なっています",
    // "必要アイテム数が新旧ロジック感で異なっています").
    static void CheckOldLogicEnhancementInfo(const UserEquipmentBaseData& equipmentBaseData,
                                             const EnhancementInfo& newLogicEnhancementInfo);
};

}  // namespace quorbit
