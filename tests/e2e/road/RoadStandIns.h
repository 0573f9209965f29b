// Stand-ins for the scenes of the main road that the game's catalog does not hold yet,
// so that a screen can be reached and left as on the road: each shows its name. They are
// registered only for names the catalog lacks, and never ship.
#pragma once

#include <string>

namespace quorbit::road {

// Registers a stand-in for each road scene the catalog has not registered.
void RegisterStandIns();
// Whether the named scene is a stand-in in this run.
bool IsStandIn(const std::string& sceneName);

}  // namespace quorbit::road
