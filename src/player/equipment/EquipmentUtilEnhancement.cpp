// The enhancement costs and plans of EquipmentUtil: per level, in closed form, the
// largest affordable step and the cross-check of a plan against the per-level costs.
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

__extension__ typedef unsigned __int128 WideCount;

std::int64_t ToCount(WideCount value, const char* what) {
    if (value > static_cast<WideCount>(std::numeric_limits<std::int64_t>::max()))
        throw ArithmeticOverflow(std::string(what) + " exceeds 64 bits");
    return static_cast<std::int64_t>(value);
}

// Sum over the levels l in [from, to) of unit x (l + 1) coins: unit x (from+1 + ... + to),
// 0 <= from < to.
std::int64_t SumOfPerLevelCoinsUnit(std::int64_t from, std::int64_t to, std::int64_t unit) {
    const WideCount count = static_cast<WideCount>(to - from);
    const WideCount firstPlusLast = static_cast<WideCount>(from) + 1 + static_cast<WideCount>(to);
    // One of count and firstPlusLast is even (their sum is odd), so halve that one first.
    const WideCount levels =
        count % 2 == 0 ? (count / 2) * firstPlusLast : count * (firstPlusLast / 2);
    const std::int64_t sum = ToCount(levels, "Sum of levels");
    __extension__ typedef __int128 SignedWide;
    const SignedWide coins = static_cast<SignedWide>(sum) * unit;
    if (coins > std::numeric_limits<std::int64_t>::max() ||
        coins < std::numeric_limits<std::int64_t>::min())
        throw ArithmeticOverflow("Sum of coins exceeds 64 bits");
    return static_cast<std::int64_t>(coins);
}

// Sum over the levels l in [0, n) of l / 2 (integer division): the pairs (2j, 2j + 1) for
// j < n / 2 give 2j each, and an odd n adds n / 2 once more.
WideCount SumOfHalfLevels(std::int64_t n) {
    const WideCount pairs = static_cast<WideCount>(n / 2);
    return pairs * (pairs - (pairs > 0 ? 1 : 0)) + (n % 2 == 1 ? pairs : 0);
}

// Sum over the levels l in [from, to) of l / 2 + 1 items, 0 <= from < to.
std::int64_t SumOfPerLevelItems(std::int64_t from, std::int64_t to) {
    return ToCount(SumOfHalfLevels(to) - SumOfHalfLevels(from) + static_cast<WideCount>(to - from),
                   "Sum of items");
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
    // The sums of the per-level costs over the levels from the current one to the one
    // before the level after, each in closed form (the plan's own figures come from the
    // totals up to a level, so the two still check each other), so that a step of a
    // billion levels is checked as fast as a step of one. A plan whose level after lies
    // at or below the current level sums nothing (and then fails the comparison).
    const std::int64_t after = plan.AfterLevel();
    std::int64_t coins = 0;
    std::int64_t items = 0;
    if (after > current) {
        RequireLevel("level", current);
        const std::int64_t perLevel =
            element ? CalcRequiredCoinForGrowElementLevel(0) : CalcRequiredCoinForGrowBaseLevel(0);
        coins = SumOfPerLevelCoinsUnit(current, after, perLevel);
        items = SumOfPerLevelItems(current, after);
    }
    if (plan.RequiredResourceInfo().RequiredCoin() != coins)
        throw engine::InvalidOperationException("必要コイン数が新旧ロジック感で異なっています");
    if (plan.RequiredResourceInfo().RequiredItemCount() != items)
        throw engine::InvalidOperationException("必要アイテム数が新旧ロジック感で異なっています");
}

}  // namespace quorbit
