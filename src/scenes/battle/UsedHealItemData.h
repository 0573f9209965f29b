// A heal item used in battle, and why one was refused.
#pragma once

#include <cstdint>

namespace quorbit::BattleScene {

enum class UseItemFailureType : std::int32_t { IsAlreadyHpFull = 0, NotPossessed = 1 };

struct UsedHealItemData {
    // The item's position in the heal item list.
    const std::int32_t Index = 0;
    const std::int32_t HealItemId = 0;
    // The HP actually gained (after - before), less than the item's value at the maximum.
    const std::int64_t RecoveredValue = 0;
    const std::int64_t AfterPlayerHp = 0;
};

}  // namespace quorbit::BattleScene
