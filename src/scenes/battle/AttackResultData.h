// One exchange of strikes as the battle hands it to the screen: the player's strike with
// its fire addition, the holy heal, the monster's strike with the water reduction and
// both HPs after it. Built once with every value and only read afterwards.
#pragma once

#include <cstdint>
#include <optional>

namespace quorbit::BattleScene {

struct PlayerAttackResultData {
    // Never set; kept because the screen's record carries it.
    const bool IsCriticalAttack = false;
    // Absent on a miss.
    const std::optional<std::int64_t> BaseDamage;
    // Absent when fire did not trigger.
    const std::optional<std::int64_t> FireDamage;
};

struct MonsterAttackResultData {
    const std::int32_t MonsterId = 0;
    // Before the water reduction; absent on a miss.
    const std::optional<std::int64_t> BaseDamage;
    // The HP the player lost: max(0, base - reduction), 0 on a miss.
    const std::int64_t FinalDamage = 0;
    // Absent when water did not trigger.
    const std::optional<std::int64_t> ReducedDamageByWater;
};

struct AttackResultData {
    const BattleScene::PlayerAttackResultData PlayerAttackResultData;
    const BattleScene::MonsterAttackResultData MonsterAttackResultData;
    // The heal drawn, even when full HP kept it from changing anything.
    const std::optional<std::int32_t> PlayerHolyRecoveredValue;
    const bool IsPlayerAlive = false;
    const bool IsMonsterAlive = false;
    const std::int64_t BeforePlayerHp = 0;
    const std::int64_t AfterPlayerHp = 0;
    const std::int64_t AfterMonsterHp = 0;
    const std::int64_t MonsterHpMax = 0;
};

}  // namespace quorbit::BattleScene
