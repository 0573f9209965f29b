// The test scene of the game's services: the coin and gem header, a row of every kind of
// reward icon, and buttons for a rewarded video, an interstitial, the banner, a second
// scene (the banner across scenes), the rankings and sharing. Scripts drive it and check
// the blocker, the coins and the popups through the commands it registers.
#pragma once

namespace engine {
class Scene;
class ScriptRunner;
}  // namespace engine

namespace quorbit::servicesdemo {

class ServicesTestScene {
public:
    static constexpr const char* SceneName = "ServicesTest";
    static constexpr const char* SecondSceneName = "ServicesTest2";
    static void BuildFirst(engine::Scene& scene);
    static void BuildSecond(engine::Scene& scene);
    // tap-button NAME, expect-blocker N, expect-coins N, expect-popup TEXT|none,
    // expect-toast TEXT, report-scores L S C.
    static void RegisterScriptCommands(engine::ScriptRunner& script);
};

}  // namespace quorbit::servicesdemo
