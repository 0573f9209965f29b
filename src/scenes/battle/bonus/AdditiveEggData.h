// The extra egg some players find beside the reward box (owning item 50003). It looks
// for a free pet slot when it is made, after the box was granted, so an egg box that
// took the last slot leaves the extra egg without one.
#pragma once

#include <cstdint>
#include <optional>

namespace quorbit {
class UserData;
}

namespace quorbit::BattleBonusScene {

class AdditiveEggData {
public:
    AdditiveEggData(UserData& user, std::int32_t stageId, bool isRareBossAppeared);
    void ApplyBonusIfEnabled();

    const std::optional<std::int32_t>& MonsterId() const { return _monsterId; }
    bool IsAcquirable() const { return _isAcquirable; }

private:
    UserData& _user;
    std::optional<std::int32_t> _monsterId;
    bool _isAcquirable;
};

}  // namespace quorbit::BattleBonusScene
