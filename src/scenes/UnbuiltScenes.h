// The scenes the game opens whose screens are not built yet. A button that would open one
// is hidden, and a request to load one is logged and does nothing, rather than reaching
// the scene stack, which refuses an unknown name. Each screen that lands takes its name
// off the list; a test checks that no listed name is registered and that every name the
// game loads is either registered or listed.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quorbit {

class UnbuiltScenes {
public:
    static std::span<const std::string_view> Names();
    static bool IsListed(std::string_view sceneName);
    // Whether the scene is registered with the scene stack, so that it can be loaded.
    static bool IsBuilt(const std::string& sceneName);
    // Logs that the scene is not built yet and answers false when it is not registered;
    // true when it may be loaded.
    static bool CheckLoadable(const std::string& sceneName);
};

}  // namespace quorbit
