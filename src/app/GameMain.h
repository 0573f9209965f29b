// Runs the game from its command line; returns the process exit code.
#pragma once

#include <functional>
#include <string>

namespace engine {
class ScriptRunner;
}

namespace quorbit {

// What a test binary adds to the game's own start-up: scenes registered after the
// catalog, script commands after the game's, and another first scene than the title.
struct GameMainExtras {
    std::function<void()> registerScenes;
    std::string firstScene;  // empty: "Title"
    std::function<void(engine::ScriptRunner&)> registerScriptCommands;
};

int GameMain(int argc, const char* const* argv);
int GameMain(int argc, const char* const* argv, const GameMainExtras& extras);

}  // namespace quorbit
