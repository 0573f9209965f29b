// Script commands that drive the game's own screens through the real input path and
// check what the player would see. PATH names an object by its name and, before it,
// the names of its parents, matched from the end ("StageCell_1001/SelectButton"); a
// button lifted by a tutorial step is matched under the parent it was lifted from.
//   tap-button PATH          waits up to 5 s for an active button at PATH with the blocker
//                            and the loading layer at 0, then presses and releases it
//   popup-ok / popup-cancel  the same for the newest popup's OK or Cancel button
//   wait-scene NAME S        waits up to S seconds until NAME is on top, settled
//   expect-popup KEY|none    the newest message, confirm or tips popup shows that text
//   expect-toast KEY         a toast shows that text
//   expect-tutorial PATH|none   the button a tutorial step waits for
//   expect-counts B L        the touch blocker is at B and the loading layer at L
//   expect-text PATH TEXT    the label at PATH (or its first label below) shows TEXT
//   expect-active PATH 0|1   the object at PATH is shown (1) or hidden or absent (0)
//   expect-battle-stage ID   the battle on top was handed that stage
//   expect-no-save           no save file, nor any file beside it of the same name
//   hold-button PATH         as tap-button, but the press is not released (the built-in
//                            release lets go)
//   wait-frames N            N frames go by
//   expect-battle-state S    the battle on top is in state S (Waiting, MovingToAttack, ...)
//   trace FILE               from here on, each frame's events go to FILE (ScriptTrace)
//   wait-battle-state S T    waits up to T seconds until the battle on top is in state S
//   expect-battle-state-now S  the battle on top is in state S on this very frame (no
//                            polling: a state that only comes later fails)
//   type-text TEXT           types TEXT into the focused text field (waits up to 5 s for one)
//   drag-to FROM TO S        presses on FROM's centre, moves to TO's over S seconds, releases
//   expect-notification ID none|S [TEXT]   the desktop schedule holds no entry ID, or one
//                            due within S seconds whose body holds TEXT
//   expect-opened-url TEXT|none  the last address the game opened holds TEXT, or none was
//                            opened (a scripted run only records addresses)
//   open-url-fail-next       the next address the game opens fails to open
//   expect-clipboard TEXT    the game's last copy is TEXT
//   expect-popup-contains TEXT  the newest popup's text holds TEXT as written
//   expect-scene-count N     N scenes are loaded
//   reseed N                 the rules' and the looks' generators start again from seed N
//   play-run POLICY UNTIL S  the run played on its screen by the driver's policy (greedy,
//                            leftmost) with real taps and holds, until the scene UNTIL is on
//                            top or a lane of the kind UNTIL shows, within S seconds
//   set-stamina N S          the challenge stamina is N, S seconds before its next point
//   run-until SITUATION N [POLICY]  the driver plays the saved run off screen up to its
//                            N-th lane|fight|rush|shop, then the hub is loaded
//   run-to-end [POLICY [FILE]]  the driver plays the run off screen to its result and
//                            back (FILE: the model events it saw), then the hub is loaded
//   load-scene NAME          (development builds) a single load of NAME
//   kill-9                   (development builds, scripted runs) ends the game by SIGKILL
//   expect-atlas-alive ATLAS 0|1  a page of that atlas is alive (1) or none is (0)
// expect-popup also sees the quit popup.
// A KEY or TEXT that names a text key is compared in the current language. The expect-
// commands poll for up to 1 s before they fail the run.
#pragma once

#include <string>

namespace engine {
class Object;
class ScriptRunner;
}  // namespace engine

namespace quorbit {

class VnButton;

class GameScriptCommands {
public:
    static void Register(engine::ScriptRunner& script);

    // The front-most object of a loaded scene (or the persistent scene) that PATH names,
    // or nullptr. With activeOnly, inactive objects are skipped.
    static engine::Object* Find(const std::string& path, bool activeOnly);
    // Whether PATH names the object, counting a lifted button under its former parent.
    static bool Matches(const engine::Object& object, const std::string& path);
    // The button a tutorial step waits for, or nullptr.
    static VnButton* TutorialButton();

private:
    static void RegisterPlatformCommands(engine::ScriptRunner& script);
};

}  // namespace quorbit
