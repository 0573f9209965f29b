/*
 * Maps the three cost types to fixed names and falls through to the decimal number for any other
 * value.
 */
#include "player/reward/CostData.h"

namespace quorbit {

std::string CostTypeName(CostType type) {
    switch (type) {
        case CostType::Coin:
            return "Coin";
        case CostType::Gem:
            return "Gem";
        case CostType::RewardVideo:
            return "RewardVideo";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace quorbit
