// Registers every scene of the game with the engine by name.
#pragma once

namespace quorbit {

class SceneCatalog {
public:
    static void RegisterAll();
};

}  // namespace quorbit
