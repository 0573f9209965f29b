// The test scene of the UI framework: buttons that open every popup kind, toasts, a
// mission notice, a tutorial step, a save and an exception in a task, on top of the
// game's real start-up (front canvas, cloud services, master data, audio). Scripts drive
// it with taps and check what it recorded through the commands it registers.
#pragma once

namespace engine {
class Scene;
class ScriptRunner;
}  // namespace engine

namespace quorbit::uidemo {

class UiTestScene {
public:
    static constexpr const char* SceneName = "UiTest";
    static void Build(engine::Scene& scene);
    // expect-popups, expect-blocker, expect-events, expect-toasts, expect-tutorial-bound,
    // expect-mission-queue, expect-counter, expect-fatal, expect-not-frozen, remember-save,
    // expect-save-unchanged, expect-crash-entries, pretend-release-build, open-popup,
    // tap-popup-button, allow-confirm.
    static void RegisterScriptCommands(engine::ScriptRunner& script);
};

}  // namespace quorbit::uidemo
