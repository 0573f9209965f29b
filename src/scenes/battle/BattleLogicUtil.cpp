/*
 * Computes the numbers of a battle: hit chances, strike damage, monster values per round, rewards,
 * extra prizes and coin losses. The caller passes the answer of a hit draw on to the damage
 * functions, which run attack and defence through one curve with a random spread and redraw very
 * low results last. An optional round switches monster values from their table columns to growth
 * per round. The functions keep no state of their own, but CalcFireDamage can spend a counter in
 * the user data, so it belongs in a strike once.
 */
#include "scenes/battle/BattleLogicUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/CheckedMath.h"
#include "core/Constant.h"
#include "core/Decimal.h"
#include "data/DataUtil.h"
#include "engine/core/Exception.h"
#include "player/BattleValues.h"
#include "player/UserData.h"

namespace quorbit::BattleScene {
namespace {

constexpr std::int32_t kEnhancedInfiniteTrialCoinLimitItemId = 50001;
constexpr std::int32_t kEnhancedInfiniteTrialExpLimitItemId = 50002;

// A percent of any size as the draw takes it: everything at or below 0 never wins and
// everything at or above 100 always does, so the clamp changes no outcome.
std::int32_t AsDrawPercent(std::int64_t percent) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(percent, -1, 100));
}

bool IsImmune(const MonsterSettingData& monster) {
    return monster.antibody == 1;
}

std::int64_t Grown(std::int32_t column, std::int32_t growthPerRound,
                   std::optional<std::int32_t> round) {
    // The tables call this 32-bit arithmetic; 64 bits give the same results wherever
    // those do not overflow, and overflow would be undefined in C++.
    if (!round)
        return column;
    // Round 0 gives the bare column; a column of 120 with growth 5 reaches 170 in round 10.
    return checked::Add<std::int64_t>(column, checked::Mul<std::int64_t>(growthPerRound, *round));
}

// The cap applies only with a round, and each owned limit item raises it by 1: column 10, maximum
// 50, 5 owned and growth 2 give 70 in round 30, cut to 55.
std::int64_t CappedGrowth(std::int32_t column, std::int32_t columnMax, std::int64_t ownedBonus,
                          std::int32_t growthPerRound, std::optional<std::int32_t> round) {
    if (!round)
        return column;
    return std::min(checked::Add<std::int64_t>(columnMax, ownedBonus),
                    Grown(column, growthPerRound, round));
}

// trunc(current / divisor x 100) in single precision, at most maxPercent; none when no
// draw is made.
std::optional<std::int32_t> ExtraPercent(std::optional<std::int32_t> currentPoint,
                                         std::optional<std::int32_t> resumedPoint, float divisor,
                                         std::int32_t maxPercent) {
    if (!currentPoint || !resumedPoint)
        return std::nullopt;
    if (checked::Sub<std::int64_t>(*currentPoint, *resumedPoint) <
        BattleLogicUtil::RequiredInfiniteTrialProgressForExtraEquipment) {
        return std::nullopt;
    }
    // The percent comes from the whole current point, not from the progress since resuming, which
    // only opens the gate above: 1000 points give 25 with divisor 4000.
    const float percent = static_cast<float>(*currentPoint) / divisor * 100.0f;
    return std::min(maxPercent, TruncateToInt32(static_cast<double>(percent)));
}

}  // namespace

// ---- hit draws

std::int64_t BattleLogicUtil::CalcPlayerHitPercent(const UserData& user,
                                                   const MonsterSettingData& monster) {
    const UserWeaponData* weapon = user.EquipmentData().CurrentWeapon();
    // No weapon counts as 0, so the player needs 100 agility more than the monster to hit for
    // sure: 90 against 20 hits at 70 percent.
    return checked::Sub<std::int64_t>(weapon ? weapon->TotalAgi() : 0, monster.agi);
}

std::int64_t BattleLogicUtil::CalcMonsterHitPercent(const UserData& user,
                                                    const MonsterSettingData& monster) {
    const UserShieldData* shield = user.EquipmentData().CurrentShield();
    // The added 100 favours the monster: at equal agility it always hits, and a shield of 60
    // against agility 20 brings it down to 60 percent.
    return checked::Add<std::int64_t>(
        checked::Sub<std::int64_t>(monster.agi, shield ? shield->TotalAgi() : 0), 100);
}

bool BattleLogicUtil::DecideIsPlayerAttackHit(const UserData& user,
                                              const MonsterSettingData& monster) {
    if (!user.HasFinishedInitialTutorial())
        return true;
    return DataUtil::DrawLotByPercent(AsDrawPercent(CalcPlayerHitPercent(user, monster)));
}

bool BattleLogicUtil::DecideIsMonsterAttackHit(const UserData& user,
                                               const MonsterSettingData& monster) {
    return DataUtil::DrawLotByPercent(AsDrawPercent(CalcMonsterHitPercent(user, monster)));
}

// ---- strikes

std::optional<std::int64_t> BattleLogicUtil::CalcPlayerAttackBaseDamage(
    const UserData& user, bool isHit, const MonsterSettingData& monster,
    const GeneralSettingData& general, std::optional<std::int32_t> round) {
    if (!isHit)
        return std::nullopt;
    return ReCalcToPreventTooLowDamage(
        CalcDamage(user.CalcCurrentTotalAtk(), CalcMonsterDef(monster, general, round)));
}

std::optional<std::int64_t> BattleLogicUtil::CalcFireDamage(UserData& user, bool isHit,
                                                            const MonsterSettingData& monster,
                                                            const GeneralSettingData& general,
                                                            std::optional<std::int32_t> round) {
    const UserWeaponData* weapon = user.EquipmentData().CurrentWeapon();
    // These checks come before the guaranteed count is spent, so a miss, an immune monster or a
    // weapon without fire leaves it untouched.
    if (!isHit || IsImmune(monster) || !weapon || !weapon->IsAttachedElement(ElementType::Fire))
        return std::nullopt;
    const std::int64_t level = weapon->GetActivatedElementLevel(ElementType::Fire);
    std::int32_t percent = 100;
    if (user.FireInvokeGuaranteedRemainCount() > 0) {
        user.SetFireInvokeGuaranteedRemainCount(user.FireInvokeGuaranteedRemainCount() - 1);
    } else {
        // Fire triggers on the same curve as water.
        percent = BattleValues::CalcWaterInvocationPercent(
            level, general.fire_invocation_percent_min, general.fire_invocation_percent_max);
    }
    if (!DataUtil::DrawLotByPercent(percent))
        return std::nullopt;
    const std::int64_t attack =
        CalcFireAttack(user.CalcCurrentTotalAtk(), general.fire_atk_percent_min, level);
    // Fire is a strike of its own, with its own random spread and its own redraw of a low result,
    // computed against the same defence.
    return ReCalcToPreventTooLowDamage(CalcDamage(attack, CalcMonsterDef(monster, general, round)));
}

std::optional<std::int64_t> BattleLogicUtil::CalcMonsterAttackBaseDamage(
    const UserData& user, bool isHit, const MonsterSettingData& monster,
    const GeneralSettingData& general, std::optional<std::int32_t> round) {
    if (!isHit)
        return std::nullopt;
    // The order matters: defence first, then the protectors' resistance, then the low-damage
    // redraw, so even full resistance ends in a draw from 1 up instead of 0.
    const std::int64_t damage =
        CalcDamage(CalcMonsterAtk(monster, general, round), user.CalcCurrentTotalDef());
    return ReCalcToPreventTooLowDamage(
        RecalcMonsterAttackDamageByProtectorElement(user, monster, damage));
}

// ---- the damage curve

double BattleLogicUtil::CalcDamageFactor(std::int64_t defence) {
    // The factor falls from 1 at defence 0 to about 0.509 at 200 and levels off near 0.018,
    // because the angle stays below half pi, so it never reaches 0. A negative defence gives more
    // than 1.
    const double angle = std::atan2(static_cast<double>(defence), 200.0);
    return angle / -1.6 + 1.0;
}

std::int64_t BattleLogicUtil::CalcDamage(std::int64_t attack, std::int64_t defence) {
    // Only the spread is random; the overload below gives the same result for the same three
    // arguments.
    return CalcDamage(attack, defence, DataUtil::GetRandomNumber(0.85f, 1.15f));
}

std::int64_t BattleLogicUtil::CalcDamage(std::int64_t attack, std::int64_t defence, float spread) {
    const double raw =
        CalcDamageFactor(defence) * static_cast<double>(attack) * static_cast<double>(spread);
    // Attack 1000 at defence 200 and spread 1 gives 509.1, cut to 509. A negative attack ends at
    // 0.
    return std::max<std::int64_t>(0, TruncateToInt64(raw));
}

// Replaces a low result, 0 included, by a random one instead of raising it to a fixed minimum;
// call it last, as a later reduction could bring 0 back.
std::int64_t BattleLogicUtil::ReCalcToPreventTooLowDamage(std::int64_t damage) {
    if (damage <= RecalcDamageThreshold)
        return DataUtil::GetRandomNumber(1, static_cast<std::int32_t>(RecalcDamageThreshold));
    return damage;
}

std::int64_t BattleLogicUtil::CalcFireAttack(std::int64_t totalAttack,
                                             std::int32_t fireAtkPercentMin,
                                             std::int64_t fireLevel) {
    const std::int64_t product =
        checked::Mul(totalAttack, checked::Add<std::int64_t>(fireAtkPercentMin, fireLevel));
    // Attack 200 with 30 percent and level 20 gives 10000, then 100. The product passes through
    // single precision, so above 16,777,216 low digits can be rounded off, and switching to double
    // would change such results.
    return TruncateToInt64(static_cast<double>(static_cast<float>(product) * 0.01f));
}

// ---- the monster's element against the protectors

std::optional<ElementType> BattleLogicUtil::GetMonsterElementType(
    const MonsterSettingData& monster) {
    if (monster.attack_element_type == 0)
        return std::nullopt;
    // Only 0 means no element; every other value is cast unchecked, so the table must hold valid
    // ElementType numbers.
    return static_cast<ElementType>(monster.attack_element_type);
}

std::int64_t BattleLogicUtil::RecalcMonsterAttackDamageByProtectorElement(
    const UserData& user, const MonsterSettingData& monster, std::int64_t damage) {
    const std::optional<ElementType> element = GetMonsterElementType(monster);
    if (!element)
        return damage;
    return ReduceDamageByResistanceRate(user.EquipmentData().CalcProtectorResistanceRate(*element),
                                        damage);
}

std::int64_t BattleLogicUtil::ReduceDamageByResistanceRate(float rate, std::int64_t damage) {
    // A rate of 0.25 turns 200 into 150; a rate above 1 turns the product negative, which the next
    // line stops at 0.
    const float reduced = (1.0f - rate) * static_cast<float>(damage);
    return std::max<std::int64_t>(0, TruncateToInt64(static_cast<double>(reduced)));
}

// ---- monsters in a round

std::int64_t BattleLogicUtil::CalcMonsterAtk(const MonsterSettingData& monster,
                                             const GeneralSettingData& general,
                                             std::optional<std::int32_t> round) {
    return Grown(monster.atk, general.infinite_trial_monster_atk_growth_per_round, round);
}

std::int64_t BattleLogicUtil::CalcMonsterDef(const MonsterSettingData& monster,
                                             const GeneralSettingData& general,
                                             std::optional<std::int32_t> round) {
    return Grown(monster.def, general.infinite_trial_monster_def_growth_per_round, round);
}

std::int64_t BattleLogicUtil::CalcMonsterHpMax(const MonsterSettingData& monster,
                                               const GeneralSettingData& general,
                                               std::optional<std::int32_t> round) {
    return Grown(monster.hp_max, general.infinite_trial_monster_hp_growth_per_round, round);
}

std::int64_t BattleLogicUtil::CalcMonsterExp(const UserData& user,
                                             const MonsterSettingData& monster,
                                             const GeneralSettingData& general,
                                             std::optional<std::int32_t> round) {
    return CappedGrowth(monster.exp, monster.exp_max,
                        user.ItemData().GetItemCount(kEnhancedInfiniteTrialExpLimitItemId),
                        general.infinite_trial_monster_exp_growth_per_round, round);
}

std::int64_t BattleLogicUtil::CalcMonsterCoin(const UserData& user,
                                              const MonsterSettingData& monster,
                                              const GeneralSettingData& general,
                                              std::optional<std::int32_t> round) {
    return CappedGrowth(monster.coin, monster.coin_max,
                        user.ItemData().GetItemCount(kEnhancedInfiniteTrialCoinLimitItemId),
                        general.infinite_trial_monster_coin_growth_per_round, round);
}

// ---- extra prize

std::optional<std::int32_t> BattleLogicUtil::ExtraEquipmentPercentWhenLose(
    std::optional<std::int32_t> currentPoint, std::optional<std::int32_t> resumedPoint) {
    // The constant ending in PercentMinWhenLose is passed as the ceiling. The divisor here is
    // twice that for escaping, so 1000 points give 25 percent on a loss and 50 on an escape before
    // the ceilings.
    return ExtraPercent(currentPoint, resumedPoint, 4000.0f, ExtraEquipmentPercentMinWhenLose);
}

std::optional<std::int32_t> BattleLogicUtil::ExtraEquipmentPercentWhenEscape(
    std::optional<std::int32_t> currentPoint, std::optional<std::int32_t> resumedPoint) {
    return ExtraPercent(currentPoint, resumedPoint, 2000.0f, ExtraEquipmentPercentMinWhenEscape);
}

bool BattleLogicUtil::DrawLotForExtraEquipmentWhenLose(std::optional<std::int32_t> currentPoint,
                                                       std::optional<std::int32_t> resumedPoint) {
    const auto percent = ExtraEquipmentPercentWhenLose(currentPoint, resumedPoint);
    return percent && DataUtil::DrawLotByPercent(*percent);
}

bool BattleLogicUtil::DrawLotForExtraEquipmentWhenEscape(std::optional<std::int32_t> currentPoint,
                                                         std::optional<std::int32_t> resumedPoint) {
    const auto percent = ExtraEquipmentPercentWhenEscape(currentPoint, resumedPoint);
    return percent && DataUtil::DrawLotByPercent(*percent);
}

// ---- the others

std::int64_t BattleLogicUtil::CalcLostCoinWhenLose(std::int64_t coins, std::int64_t level,
                                                   std::int32_t reduceCoinPercent) {
    // The loss depends on level, not on a share of the coins held: level 37 at 50 percent gives
    // 18.5, cut to 18, and a player with 10 coins loses 10. Decimal keeps the hundredth exact
    // where a binary fraction could fall just short of a whole number.
    const std::int64_t product = checked::Mul<std::int64_t>(level, reduceCoinPercent);
    const std::int64_t lost =
        (Decimal(product) * Decimal::Parse("0.01")).ToInt64(Decimal::Rounding::TowardZero);
    return std::max<std::int64_t>(0, std::min(coins, lost));
}

std::int32_t BattleLogicUtil::CalcRareBossPercent(std::int32_t infiniteTrialScore,
                                                  StageType stageType) {
    const float divisor = stageType == StageType::Bug ? 2500.0f : 500.0f;
    // The chance rises in a straight line and stops at its maximum: a score of 250 is halfway with
    // divisor 500 but only a tenth of the way on a Bug stage.
    const float t = std::clamp(static_cast<float>(infiniteTrialScore) / divisor, 0.0f, 1.0f);
    constexpr std::int32_t kMin = Constant::Battle::RareBossProbabilityPercentMin;
    constexpr std::int32_t kMax = Constant::Battle::RareBossProbabilityPercentMax;
    const float percent = static_cast<float>(kMin) + static_cast<float>(kMax - kMin) * t;
    return TruncateToInt32(static_cast<double>(percent));
}

float BattleLogicUtil::DivideDurationByAttackSpeedRate(float seconds, float rate) {
    // Written as a negated comparison so that NaN fails too, which rate <= 0 would let through;
    // infinity is refused because it would turn a finite duration into 0.
    if (!(rate > 0) || !std::isfinite(rate))
        throw engine::InvalidOperationException("The battle attack speed rate must be above 0: r=" +
                                                std::to_string(rate));
    return seconds / rate;
}

float BattleLogicUtil::CalcHpFillAmount(std::int64_t hp, std::int64_t hpMax) {
    // A maximum of 0 or less shows an empty bar instead of dividing by it.
    if (hpMax <= 0)
        return 0;
    // The division runs in double before narrowing, so large HP values keep their ratio; 30 of 120
    // gives 0.25, and HP above the maximum stays at 1.
    return std::clamp(static_cast<float>(static_cast<double>(hp) / static_cast<double>(hpMax)),
                      0.0f, 1.0f);
}

}  // namespace quorbit::BattleScene
