// The arithmetic of the stage battle: the hit draws, the damage curve with its spread and
// its floor against tiny damage, fire's extra strike, the protectors' element
// resistance, the monsters' growth in the infinite trial and the extra-prize draws of a
// lost or abandoned continuous stage. It keeps no state; the player state and the
// tables are passed in, and every draw goes through DataUtil. Each step keeps the
// precision the game's numbers were tuned with (double for the curve, float for the
// spread and the rates, 64-bit integers for stats).
#pragma once

#include <cstdint>
#include <optional>

#include "data/master/GeneralSettingData.h"
#include "data/master/MasterDataEnums.h"
#include "data/master/MonsterSettingData.h"

namespace quorbit {
class UserData;
}

namespace quorbit::BattleScene {

class BattleLogicUtil {
public:
    // A damage of this or less is replaced by a random 1..4, so every hit deals at least 1.
    static constexpr std::int64_t RecalcDamageThreshold = 4;
    // Points that must have been gained in this battle before an extra prize is drawn.
    static constexpr std::int32_t RequiredInfiniteTrialProgressForExtraEquipment = 10;
    // Upper bounds of the extra-prize percent.
    static constexpr std::int32_t ExtraEquipmentPercentMinWhenLose = 5;
    static constexpr std::int32_t ExtraEquipmentPercentMinWhenEscape = 10;

    // ---- hit draws
    // Always true before the initial tutorial is finished (nothing is drawn then).
    static bool DecideIsPlayerAttackHit(const UserData& user, const MonsterSettingData& monster);
    static bool DecideIsMonsterAttackHit(const UserData& user, const MonsterSettingData& monster);
    // The weapon's agility minus the monster's; the shield's subtracted from the
    // monster's plus 100. A missing piece counts as agility 0.
    static std::int64_t CalcPlayerHitPercent(const UserData& user,
                                             const MonsterSettingData& monster);
    static std::int64_t CalcMonsterHitPercent(const UserData& user,
                                              const MonsterSettingData& monster);

    // ---- strikes (each applies the low-damage rule itself)
    static std::optional<std::int64_t> CalcPlayerAttackBaseDamage(
        const UserData& user, bool isHit, const MonsterSettingData& monster,
        const GeneralSettingData& general, std::optional<std::int32_t> round);
    // Counts the player's guaranteed fire triggers down while any are left.
    static std::optional<std::int64_t> CalcFireDamage(UserData& user, bool isHit,
                                                      const MonsterSettingData& monster,
                                                      const GeneralSettingData& general,
                                                      std::optional<std::int32_t> round);
    static std::optional<std::int64_t> CalcMonsterAttackBaseDamage(
        const UserData& user, bool isHit, const MonsterSettingData& monster,
        const GeneralSettingData& general, std::optional<std::int32_t> round);

    // ---- the damage curve
    // factor x attack x spread with spread drawn in [0.85, 1.15], truncated, at least 0.
    static std::int64_t CalcDamage(std::int64_t attack, std::int64_t defence);
    // The same with a given spread.
    static std::int64_t CalcDamage(std::int64_t attack, std::int64_t defence, float spread);
    // atan2(defence, 200) / -1.6 + 1: 1 at defence 0, falling towards 0.0183.
    static double CalcDamageFactor(std::int64_t defence);
    // 4 or less (0 included) becomes a uniform 1..4; anything above stays.
    static std::int64_t ReCalcToPreventTooLowDamage(std::int64_t damage);

    // ---- fire
    // trunc(float(total attack x (fire_atk_percent_min + level)) x 0.01f).
    static std::int64_t CalcFireAttack(std::int64_t totalAttack, std::int32_t fireAtkPercentMin,
                                       std::int64_t fireLevel);

    // ---- the monster's element against the protectors
    static std::optional<ElementType> GetMonsterElementType(const MonsterSettingData& monster);
    static std::int64_t RecalcMonsterAttackDamageByProtectorElement(
        const UserData& user, const MonsterSettingData& monster, std::int64_t damage);
    // max(0, trunc((1 - rate) x damage)) in single precision.
    static std::int64_t ReduceDamageByResistanceRate(float rate, std::int64_t damage);

    // ---- monsters in a round of the infinite trial (no round: the columns)
    static std::int64_t CalcMonsterAtk(const MonsterSettingData& monster,
                                       const GeneralSettingData& general,
                                       std::optional<std::int32_t> round);
    static std::int64_t CalcMonsterDef(const MonsterSettingData& monster,
                                       const GeneralSettingData& general,
                                       std::optional<std::int32_t> round);
    static std::int64_t CalcMonsterHpMax(const MonsterSettingData& monster,
                                         const GeneralSettingData& general,
                                         std::optional<std::int32_t> round);
    // In a round: min(exp_max + owned item 50002, exp + growth x round); coins likewise
    // with coin_max and item 50001.
    static std::int64_t CalcMonsterExp(const UserData& user, const MonsterSettingData& monster,
                                       const GeneralSettingData& general,
                                       std::optional<std::int32_t> round);
    static std::int64_t CalcMonsterCoin(const UserData& user, const MonsterSettingData& monster,
                                        const GeneralSettingData& general,
                                        std::optional<std::int32_t> round);

    // ---- extra prize of a lost or abandoned infinite trial
    // False without both points or with less than 10 points of progress; otherwise one
    // draw of min(5, trunc(current / 4000 x 100)) % (losing) or min(10, trunc(current /
    // 2000 x 100)) % (escaping), in single precision.
    static bool DrawLotForExtraEquipmentWhenLose(std::optional<std::int32_t> currentPoint,
                                                 std::optional<std::int32_t> resumedPoint);
    static bool DrawLotForExtraEquipmentWhenEscape(std::optional<std::int32_t> currentPoint,
                                                   std::optional<std::int32_t> resumedPoint);
    // The percent of those draws, or none when no draw is made.
    static std::optional<std::int32_t> ExtraEquipmentPercentWhenLose(
        std::optional<std::int32_t> currentPoint, std::optional<std::int32_t> resumedPoint);
    static std::optional<std::int32_t> ExtraEquipmentPercentWhenEscape(
        std::optional<std::int32_t> currentPoint, std::optional<std::int32_t> resumedPoint);

    // ---- the others
    // min(coins, trunc(level x percent x 0.01)) in exact decimals: the coins a lost battle
    // takes.
    static std::int64_t CalcLostCoinWhenLose(std::int64_t coins, std::int64_t level,
                                             std::int32_t reduceCoinPercent);
    // trunc(1 + 49 x clamp(best point / D, 0, 1)) in single precision, D = 2500 in a Bug
    // stage and 500 elsewhere.
    static std::int32_t CalcRareBossPercent(std::int32_t infiniteTrialScore, StageType stageType);
    // seconds / rate: the length of a move at the player's attack speed rate. A rate that
    // is not above 0 (0, negative, NaN) would make a move that never ends and stall the
    // battle outside Waiting, so it throws naming the rate.
    static float DivideDurationByAttackSpeedRate(float seconds, float rate);
    // hp / hpMax clamped to [0, 1]; 0 when hpMax is not above 0.
    static float CalcHpFillAmount(std::int64_t hp, std::int64_t hpMax);
};

}  // namespace quorbit::BattleScene
