// Seeded random input on the running game, with a watch on what must always hold.
//
//   monkey EVENTS SEED REPORT   plays EVENTS random events (taps, mostly on visible
//                               buttons; drags, long presses, back keys, waits, a lost
//                               and regained window focus, sometimes with the app
//                               minimised in between, and window resizes), drawn from
//                               SEED alone. While the game moves it also presses Escape
//                               a few frames into every scene transition and taps a few
//                               frames into every fade (a burst of new animations).
//                               After every event it checks:
//   - no fatal popup and no unhandled exception;
//   - the touch blocker and the loading layer come back to 0 within 5 s once nothing
//     moves any more (no tween starts or ends, no scene loads, no advert on screen);
//   - the screen never stays the same for 30 s while the monkey keeps pressing;
//   - every 500 events, the save file on disk decrypts and loads;
//   - resident memory stays under QUORBIT_MONKEY_RSS_MB (default 1536) megabytes.
// The run steps every frame but draws only every eighth and the last of each event, so
// that long runs are quick; a run is never paced to the clock except while a transfer is
// in flight (as every scripted run).
// On a failure REPORT gets the seed, the event's index and the last 200 events as a
// script of plain input lines, each on the frame the run sent it, which replays them
// from the same start.
// Quitting is refused for the run. A refused quit or a quit popup (which only leaving
// the app ends) ends the run early and writes how many events were played to
// REPORT.played and the part's figures (frames, transitions, fades, focus losses,
// resizes, peak resident memory, scenes) to REPORT.figures, so that the harness can
// start the game again and go on, as a player would.
//
// The replays' own lines, one frame each:
//   window-focus 0|1   the window loses (0) or gets (1) the input focus
//   app-pause 1|0      the app is minimised (sent to the background) or restored
//   window-size W H    the window is resized to W x H (nothing without a window)
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace engine {
class ScriptRunner;
}

namespace quorbit {

// The rules that judge a run from what it observes, apart from the game.
class MonkeyWatch {
public:
    struct Limits {
        double blockerSeconds = 5;
        double stuckSeconds = 30;
        std::size_t rssBytes = std::size_t{1536} << 20;
    };

    // One frame as the watch sees it: the clock, whether both counters are 0, and what
    // counts as movement (tweens alive, loads, an advert on screen, which holds the game
    // until the player closes it) and as a change on screen.
    struct Frame {
        double time = 0;
        bool countsZero = true;
        std::size_t tweensAlive = 0;
        std::uint64_t scenes = 0;  // the loaded scenes' names
        bool loaderBusy = false;
        bool advertShowing = false;
    };

    explicit MonkeyWatch(Limits limits) : _limits(limits) {}

    // Each frame; a complaint when the counters are stranded.
    std::optional<std::string> ObserveFrame(const Frame& frame);
    // After each event: the shown objects' signature and the resident memory.
    std::optional<std::string> ObserveEvent(double time, std::uint64_t screen, std::size_t rss);

private:
    Limits _limits;
    bool _started = false;
    double _lastMovement = 0;
    std::size_t _lastTweens = 0;
    std::uint64_t _lastScenes = 0;
    bool _blocked = false;
    double _blockedSince = 0;
    std::uint64_t _lastScreen = 0;
    double _screenSince = 0;
    bool _screenSeen = false;
};

// The last events as script lines, kept for the failure report.
class MonkeyLog {
public:
    static constexpr std::size_t Kept = 200;

    void BeginEvent(std::size_t index);
    void Add(std::string line);
    // The report: what failed, the seed, the index, and the kept events to replay.
    std::string Report(std::uint64_t seed, std::size_t failedAt, const std::string& why) const;

private:
    struct Event {
        std::size_t index;
        std::string lines;
    };
    std::deque<Event> _events;
};

class Monkey {
public:
    static void Register(engine::ScriptRunner& script);
};

}  // namespace quorbit
