// The frame event record of a scripted run ("trace FILE"): from the moment it starts,
// every frame on which something the player could notice changed adds one line per change
// to FILE, "frame N: what", in order: the screens' own events (Record, called by the
// presenters for their models' events and animation ends), then the battle state, the touch
// blocker and loading counts and the scene on top as seen after the frame's tweens. The file
// is flushed after each frame, so a run that fails still leaves its record.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace quorbit {

class ScriptTrace {
public:
    // Starts (or restarts) the record into path; an unwritable path throws.
    static void Start(const std::string& path);
    static void Stop();
    static bool IsRecording();
    // One event of this frame; nothing when no record runs.
    static void Record(const std::string& event);
    // The lines written so far (tests).
    static const std::vector<std::string>& Lines();

private:
    static void EndOfFrame();
};

}  // namespace quorbit
