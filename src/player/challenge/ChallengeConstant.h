// The fixed tuning values of challenge mode, by topic. Designers tune the floors,
// monsters and shops in the master data; these values are part of the rules.
#pragma once

#include <cstdint>
#include <vector>

namespace quorbit {

struct ChallengeConstant {
    struct Stamina {
        // The cost of one run; a recovery by video or ticket gives the same amount.
        static constexpr std::int32_t RequiredStaminaPerBattle = 25;
        static constexpr std::int32_t DefaultAutoRecoverableLimit = 100;
        static constexpr std::int32_t RecoverIntervalSec = 600;
        static constexpr std::int32_t RecoverableCountByVideoPerDay = 3;
    };

    struct Pet {
        static constexpr std::int32_t DefaultNormalAttackHitPercent = 90;
        static constexpr std::int32_t DefaultHardAttackHitPercent = 50;
        static constexpr std::int32_t DefaultHardAttackDamagePercent = 200;
        static constexpr std::int32_t PetMonsterIdForSpecialImageWhenClear = 3001011;
    };

    struct Monster {
        static constexpr std::int32_t DefaultRareMobAppearancePercent = 5;
        static constexpr std::int32_t RewardChallengeCoinBaseAmountOnDefeated = 100;
    };

    struct Battle {
        static constexpr std::int32_t RecoveryHpPercentOnRecoveryNode = 40;
        static constexpr std::int32_t InitialContinuousEffectLevel = 1;
        static constexpr float MoveToAttackPosDuration = 0.167f;
        static constexpr float MoveToWaitPosDuration = 0.167f;
        static constexpr std::int32_t DefaultChallengeRushBasePoint = 10;
        static constexpr std::int32_t AddedChallengeRushBasePointOfRareMob = 1;
        static constexpr std::int32_t AddedChallengeRushBasePointOfBoss = 3;
    };

    struct Shop {
        static constexpr std::int32_t ShopItemCount = 3;
    };

    struct Bonus {
        static constexpr std::int32_t ShopItemCount = 3;
    };

    struct Ability {};

    struct PointRush {
        static constexpr std::int32_t LevelMin = 1;
        static constexpr std::int32_t LevelMax = 5;
        static constexpr std::int32_t ExistsLevelCount = LevelMax - LevelMin + 1;
        // The longest rush a node is drawn with. The screen shows a rush draw by draw, so
        // no tuned percent comes near it (at 99 % a rush of 1,000 has odds of 4 in
        // 100,000), and it keeps the rush's payment, per-draw value x length, far inside
        // 32 bits for any per-draw value below 2,147,483.
        static constexpr std::int32_t ContinuedCountMax = 1000;
        static std::vector<std::int32_t> ExistsLevelList() {
            std::vector<std::int32_t> levels;
            for (std::int32_t level = LevelMin; level <= LevelMax; ++level)
                levels.push_back(level);
            return levels;
        }
    };
};

}  // namespace quorbit
