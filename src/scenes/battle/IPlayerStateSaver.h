// Writes the player state at the moments the battle and its bonus save. The game saves
// through UserData::Save (and with it the tutorial gate); a benchmark counts instead.
#pragma once

namespace quorbit::BattleScene {

class IPlayerStateSaver {
public:
    virtual ~IPlayerStateSaver() = default;
    virtual void Save() = 0;
};

}  // namespace quorbit::BattleScene
