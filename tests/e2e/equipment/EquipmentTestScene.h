// The test scene of the equipment popups on the game's real start-up: a plain first
// screen whose player owns an enhanceable weapon, from which scripts open the enhancement
// popup and drive it and its confirmation by object name.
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
    // Plain screens named "StageSelect" and "Home" where the game has none yet.
    static void RegisterStandIns();
    // give-fixture (the weapon 20011 at level 0, coins 15m + 7, 9 cubes of its colour, the
    // tutorial finished), set-item ID COUNT, start-choose-equipment STAGE, expect-coins N,
    // open-enhancement ID, press-button NAME SECONDS (the
    // first live button of that object name in the top scene, held for the seconds), press-popup
    // ok|cancel, expect-text NAME TEXT, expect-level-diff DIFF MAX, expect-level ID LEVEL,
    // expect-item ID COUNT, expect-top SCENE, expect-blocker N.
    static void RegisterScriptCommands(engine::ScriptRunner& script);
};

}  // namespace quorbit::equipmentdemo
