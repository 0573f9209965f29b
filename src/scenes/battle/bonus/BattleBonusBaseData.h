// One reward box of the battle bonus. A box draws its contents when it is made and adds
// them to the player state in ApplyBonusIfEnabled, so that the model can keep the record
// for the screen after granting it.
#pragma once

#include <cstdint>

#include "scenes/battle/bonus/BattleBonusBoxType.h"
#include "scenes/battle/bonus/BattleRewardType.h"

namespace quorbit {
class UserData;
}

namespace quorbit::BattleBonusScene {

class BattleBonusBaseData {
public:
    virtual ~BattleBonusBaseData() = default;
    BattleBonusBaseData(const BattleBonusBaseData&) = delete;
    BattleBonusBaseData& operator=(const BattleBonusBaseData&) = delete;

    BattleBonusBoxType BoxType() const { return _boxType; }
    virtual BattleRewardType RewardType() const = 0;
    // Adds the drawn contents to the player state when there is something to add.
    virtual void ApplyBonusIfEnabled() = 0;

protected:
    BattleBonusBaseData(UserData& user, BattleBonusBoxType boxType)
        : _user(user), _boxType(boxType) {}
    UserData& User() const { return _user; }
    void SetBoxType(BattleBonusBoxType boxType) { _boxType = boxType; }

private:
    UserData& _user;
    BattleBonusBoxType _boxType;
};

}  // namespace quorbit::BattleBonusScene
