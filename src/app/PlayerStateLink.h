// What the app shell needs of the player state, as functions the player layer plugs in
// at start-up. None of them may load the state or run its version check: the fatal
// path calls them while the state may be unusable, and a version check there would
// open a second quit popup from inside the log hook.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorbit {

struct PlayerStateLink {
    // Stops every later save of this run (the class-wide exception flag).
    std::function<void()> markExceptionOccurred;
    // The initial tutorial is over (the back key's tutorial rule). Without a player state
    // it counts as over, so the back key works.
    std::function<bool()> hasFinishedInitialTutorial;
    // The save file's text as read when the state was first loaded (empty: none).
    std::function<std::string()> launchedTextOnDisk;
    // The state in memory as JSON, or nothing while no state is loaded.
    std::function<std::optional<std::string>()> serializedInMemory;

    static PlayerStateLink& Current();
    // Back to the defaults (tests).
    static void Reset();
};

}  // namespace quorbit
