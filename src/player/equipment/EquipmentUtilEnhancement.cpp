// The enhancement costs and plans of EquipmentUtil: per level, in closed form, the
// largest affordable step and the level-by-level cross-check of a plan.
#include <limits>
#include <string>

#include "core/CheckedMath.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"

namespace quorbit {
namespace {

std::int64_t CoinMultiplier(EnhancementType enhancementType) {
    const GeneralSettingData& g = MasterData::Instance().General();
    return enhancementType == EnhancementType::ElementLevel
               ? g.required_coin_multiplier_for_grow_element_level
               : g.required_coin_multiplier_for_grow_base_level;
}

void RequireLevel(const char* name, std::int64_t level) {
    if (level < 0)
        throw engine::ArgumentOutOfRangeException(name, std::to_string(level));
}

}  // namespace

std::int64_t EquipmentUtil::CalcRequiredCoinForGrowBaseLevel(std::int64_t currentLevel) {
    return checked::Mul(CoinMultiplier(EnhancementType::BaseLevel),
                        checked::Add<std::int64_t>(currentLevel, 1));
}

std::int64_t EquipmentUtil::CalcRequiredCoinForGrowElementLevel(std::int64_t currentLevel) {
    return checked::Mul(CoinMultiplier(EnhancementType::ElementLevel),
                        checked::Add<std::int64_t>(currentLevel, 1));
}

std::int64_t EquipmentUtil::CalcRequiredItemCountForGrowLevel(std::int64_t levelBefore) {
    return checked::Add<std::int64_t>(levelBefore / 2, 1);
}

std::int64_t EquipmentUtil::CalcRequiredTotalCoinForGrowLevel(std::int64_t targetLevel,
                                                              EnhancementType enhancementType) {
    RequireLevel("targetLevel", targetLevel);
    return DataUtil::SumOfArithmeticSequence(0, checked::Add<std::int64_t>(targetLevel, 1),
                                             CoinMultiplier(enhancementType));
}

std::int64_t EquipmentUtil::CalcRequiredTotalItemCountForGrowLevel(std::int64_t targetLevel) {
    RequireLevel("targetLevel", targetLevel);
    // (T + 1)^2 / 4 in integers, the square in 128 bits. The older form squared in double
    // precision and rounded, which is the same up to T + 1 = 94906265 (the square stays
    // below 2^53); beyond, only the integer form still equals the level-by-level sum.
    __extension__ typedef __int128 Wide;
    const Wide next = static_cast<Wide>(targetLevel) + 1;
    const Wide total = next * next / 4;
    if (total > std::numeric_limits<std::int64_t>::max())
        throw ArithmeticOverflow("Total item count of level " + std::to_string(targetLevel) +
                                 " exceeds 64 bits");
    return static_cast<std::int64_t>(total);
}

std::int64_t EquipmentUtil::CalcRequiredCoinForGrowLevel(const DiffData& levelDiff,
                                                         EnhancementType enhancementType) {
    return checked::Sub(CalcRequiredTotalCoinForGrowLevel(levelDiff.After(), enhancementType),
                        CalcRequiredTotalCoinForGrowLevel(levelDiff.Before(), enhancementType));
}

std::int64_t EquipmentUtil::CalcRequiredItemCountForGrowLevel(const DiffData& levelDiff) {
    return checked::Sub(CalcRequiredTotalItemCountForGrowLevel(levelDiff.After()),
                        CalcRequiredTotalItemCountForGrowLevel(levelDiff.Before()));
}

RequiredResourceInfo EquipmentUtil::CreateRequiredResourceInfo(EnhancementType enhancementType,
                                                               std::int32_t requiredItemId,
                                                               const DiffData& levelDiff,
                                                               std::int64_t remainingCoin,
                                                               std::int64_t remainingItemCount) {
    const std::int64_t coin = CalcRequiredCoinForGrowLevel(levelDiff, enhancementType);
    const std::int64_t items = CalcRequiredItemCountForGrowLevel(levelDiff);
    return RequiredResourceInfo(coin, requiredItemId, items, remainingCoin >= coin,
                                remainingItemCount >= items);
}

EnhancementInfo EquipmentUtil::CreateEnhanceInfo(
    std::shared_ptr<const EnhancementTargetData> target, std::int64_t levelBefore,
    std::int64_t desiredEnhanceLevelDiff, std::int64_t remainingCoin,
    std::int64_t remainingItemCount) {
    if (!target)
        throw engine::ArgumentOutOfRangeException("target", "(none)");
    const DiffData levelDiff(levelBefore, checked::Add(levelBefore, desiredEnhanceLevelDiff));
    RequiredResourceInfo resources =
        CreateRequiredResourceInfo(target->EnhancementType(), target->RequiredItemIdToEnhance(),
                                   levelDiff, remainingCoin, remainingItemCount);
    return EnhancementInfo(std::move(target), levelBefore, desiredEnhanceLevelDiff, resources);
}

std::int64_t EquipmentUtil::CalcMaxEnhanceableLevelDiff(const EnhancementTargetData& target,
                                                        std::int64_t beforeLevel) {
    const UserData& user = UserData::Instance();
    const std::int64_t coins = user.Coin();
    const std::int64_t items = user.ItemData().GetItemCount(target.RequiredItemIdToEnhance());
    const EnhancementType type = target.EnhancementType();
    // Whether a step of that many levels is paid for. Both costs grow with the step (the
    // multipliers are not negative and every level costs at least one item), so the
    // largest step is found by doubling and halving instead of one level at a time: the
    // same answer without a long walk when a player holds huge amounts. A cost too large
    // for 64 bits is not affordable.
    const auto affordable = [&](std::int64_t step) {
        try {
            const DiffData levelDiff(beforeLevel, checked::Add(beforeLevel, step));
            return coins >= CalcRequiredCoinForGrowLevel(levelDiff, type) &&
                   items >= CalcRequiredItemCountForGrowLevel(levelDiff);
        } catch (const ArithmeticOverflow&) {
            return false;
        }
    };
    if (!affordable(1))
        return 0;
    std::int64_t paid = 1;
    std::int64_t unpaid = 2;
    while (affordable(unpaid)) {
        paid = unpaid;
        unpaid = checked::Mul<std::int64_t>(unpaid, 2);
    }
    while (unpaid - paid > 1) {
        const std::int64_t middle = paid + (unpaid - paid) / 2;
        (affordable(middle) ? paid : unpaid) = middle;
    }
    return paid;
}

void EquipmentUtil::CheckOldLogicEnhancementInfo(const UserEquipmentBaseData& equipmentBaseData,
                                                 const EnhancementInfo& newLogicEnhancementInfo) {
    const EnhancementInfo& plan = newLogicEnhancementInfo;
    const std::int64_t current = equipmentBaseData.GetCurrentLevel(plan.EnhancementTargetData());
    if (plan.BeforeLevel() != current)
        throw engine::InvalidOperationException("強化前のレベルが異なっています");

    const bool element =
        plan.EnhancementTargetData()->EnhancementType() == EnhancementType::ElementLevel;
    std::int64_t coins = 0;
    std::int64_t items = 0;
    // While below the level after, not while different from it: a plan whose level after
    // lies below the current level must end here (and fail the comparison), not run on.
    for (std::int64_t level = current; level < plan.AfterLevel(); ++level) {
        coins = checked::Add(coins, element ? CalcRequiredCoinForGrowElementLevel(level)
                                            : CalcRequiredCoinForGrowBaseLevel(level));
        items = checked::Add(items, CalcRequiredItemCountForGrowLevel(level));
    }
    if (plan.RequiredResourceInfo().RequiredCoin() != coins)
        throw engine::InvalidOperationException("必要コイン数が新旧ロジック感で異なっています");
    if (plan.RequiredResourceInfo().RequiredItemCount() != items)
        throw engine::InvalidOperationException("必要アイテム数が新旧ロジック感で異なっています");
}

}  // namespace quorbit
