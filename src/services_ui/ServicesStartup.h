// Connects the game's services to the layers below that cannot see them: the player's
// level for the text builders, the reward icon for the popups' icon slots, the
// leaderboards for the player state. Start-up calls Install once, before the persistent
// objects are made.
#pragma once

namespace engine {
class ScriptRunner;
}

namespace quorbit {

class ServicesStartup {
public:
    static void Install();
    // After the first scene is built: the silent game-services sign-in.
    static void AfterFirstScene();
    // The adverts' script commands (ad-fail-next, expect-ad, expect-banner).
    static void RegisterScriptCommands(engine::ScriptRunner& script);
};

}  // namespace quorbit
