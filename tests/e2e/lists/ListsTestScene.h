// The test scene of the list and skeleton widgets: a sortable list of pet cells with
// skeletons, a 10,000-row list, a 5-wide grid, a 3-page pager, the engine drop-down with
// the position adjuster, the game's drop-down and a slider. Scripts drive it and check
// what it recorded through the commands it registers.
#pragma once

#include <string>

namespace engine {
class Scene;
class ScriptRunner;
}  // namespace engine

namespace quorbit::listsdemo {

class ListsTestScene {
public:
    static constexpr const char* SceneName = "ListsTest";
    static void Build(engine::Scene& scene);
    // expect-sort-order, expect-swaps, wait-sorts, expect-blocker, expect-pager-page,
    // expect-dropdown-value, expect-resume-point, expect-slider, expect-first-row.
    static void RegisterScriptCommands(engine::ScriptRunner& script);
};

}  // namespace quorbit::listsdemo
