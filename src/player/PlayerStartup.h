// What start-up wires before the master data loads: the text table asks the player
// state for its language, the save store tests player-state files, any logged exception
// stops further saving, and the player rules' master-data checks join the validator.
// Call Install once before DataStartup::Run; UserData::InitIfNeeded follows after the
// first scene.
#pragma once

namespace quorbit {

class PlayerStartup {
public:
    static void Install();
};

}  // namespace quorbit
