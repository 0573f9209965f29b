// The saved text of a late-game player, about 75 KB of JSON with every table filled:
// a full roster of pets with their expectations, equipment of every position with element
// levels, items, defeated counts, mission tables, stages and a run in the middle of a floor.
#pragma once

#include <string>

namespace quorbit::bench {

std::string LateGameStateText();

}  // namespace quorbit::bench
