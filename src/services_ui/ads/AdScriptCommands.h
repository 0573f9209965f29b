// Script commands for the house adverts:
//   ad-fail-next CODE MSG            the next advert load fails with that code and message
//   expect-ad none|rewarded|interstitial   waits (up to 10 s) until that full-screen advert
//                                     (or none) is on screen; fails the run otherwise
//   expect-banner shown|hidden       the house banner strip is (not) on screen
#pragma once

namespace engine {
class ScriptRunner;
}

namespace quorbit {

class AdScriptCommands {
public:
    static void Register(engine::ScriptRunner& script);
};

}  // namespace quorbit
