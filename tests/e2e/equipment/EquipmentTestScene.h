// The test scene of the equipment popups on the game's real start-up: a plain first
// screen whose player owns an enhanceable weapon, from which scripts open the enhancement
// popup and drive it and its confirmation with the game's script commands.
#pragma once

namespace engine {
class Scene;
class ScriptRunner;
}  // namespace engine

namespace quorbit::equipmentdemo {

class EquipmentTestScene {
public:
    static constexpr const char* SceneName = "EquipmentTest";
    static void Build(engine::Scene& scene);
    // give-fixture (the weapon 20011 at level 0, coins 15m + 7, 9 cubes of its colour, the
    // tutorial finished), set-item ID COUNT, open-enhancement ID, and expect-level-diff DIFF
    // MAX (the picker's "<#5FFF97>{diff}</color>/{max}": a script line ends at '#'),
    // beside the game's own commands.
    static void RegisterScriptCommands(engine::ScriptRunner& script);
};

}  // namespace quorbit::equipmentdemo
