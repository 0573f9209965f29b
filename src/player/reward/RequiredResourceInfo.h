// What an enhancement costs, and whether the player has enough of each part.
#pragma once

#include <cstdint>

namespace quorbit {

// The caller works out the two flags and passes them in; nothing here compares holdings with the
// price. They therefore describe the moment of construction and do not follow later changes to the
// player's coins or items. The whole cost is covered only when both are true.
class RequiredResourceInfo {
public:
    RequiredResourceInfo(std::int64_t requiredCoin, std::int32_t requiredItemId,
                         std::int64_t requiredItemCount, bool isEnoughCoin, bool isEnoughItemCount)
        : _requiredCoin(requiredCoin),
          _requiredItemId(requiredItemId),
          _requiredItemCount(requiredItemCount),
          _isEnoughCoin(isEnoughCoin),
          _isEnoughItemCount(isEnoughItemCount) {}

    std::int64_t RequiredCoin() const { return _requiredCoin; }
    std::int32_t RequiredItemId() const { return _requiredItemId; }
    std::int64_t RequiredItemCount() const { return _requiredItemCount; }
    bool IsEnoughCoin() const { return _isEnoughCoin; }
    bool IsEnoughItemCount() const { return _isEnoughItemCount; }

    // Compares the flags too, so equal prices with different flags are unequal.
    bool operator==(const RequiredResourceInfo&) const = default;

private:
    std::int64_t _requiredCoin;
    std::int32_t _requiredItemId;
    std::int64_t _requiredItemCount;
    bool _isEnoughCoin;
    bool _isEnoughItemCount;
};

}  // namespace quorbit
