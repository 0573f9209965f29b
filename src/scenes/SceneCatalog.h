// Registers every scene of the game with the engine by name.
#pragma once

#include <string>
#include <vector>

namespace quorbit {

class SceneCatalog {
public:
    static void RegisterAll();
    // The names RegisterAll registered, in its order (empty before it ran). Developer
    // views register elsewhere and are not among them.
    static const std::vector<std::string>& Names();
};

}  // namespace quorbit
