// The fatal-error path: every exception that reaches the engine's log ends the run in
// order. The player state is marked so that nothing is saved again (for every
// exception, marked or not); unless the message carries the marker of a code path that
// showed its own quit popup, the fatal popup opens on the front canvas's top layer, input
// freezes, and the crash reporter gets the exception with three redacted copies of the
// player data.
//
// The hook never runs into itself: it takes no player-state instance (that would run
// the version check, which opens a popup and throws), tests the marker first, lets one
// pass run at a time, builds each copy under its own guard, and writes a failure of its
// own to stderr rather than to the log. A run sends at most MaxCrashReportsPerRun
// reports, and a repeated exception brings the one fatal popup to the front instead of
// stacking copies of it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace quorbit {

class QuitAppPopup;

class FatalErrorHandler {
public:
    static constexpr int MaxCrashReportsPerRun = 3;

    static void OnLogMessageReceived(const engine::LogEntry& entry);

    // Unmarked exceptions handled so far, and whether the fatal popup is up.
    static int FatalCount() { return _fatalCount; }
    static int CrashReportsSent() { return _reportsSent; }
    static bool IsFatalPopupShown();

    // The three crash-copy lines, built now; a copy that cannot be built says why instead.
    static std::vector<std::string> BuildCrashCopies();
    // The save file's text as it is on disk now: one read and one decryption, with no
    // retries and no popup; nothing when it cannot be read.
    static std::optional<std::string> ReadSaveFileOnce(std::string* why);

    // Runs after the popup of each unmarked exception (headless runs end on it).
    static inline std::function<void(const engine::LogEntry&)> OnFatal;

    static void ResetForTests();

private:
    static void Handle(const engine::LogEntry& entry);

    static inline bool _inHook = false;
    static inline int _fatalCount = 0;
    static inline int _reportsSent = 0;
};

}  // namespace quorbit
