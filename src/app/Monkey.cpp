#include "app/Monkey.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "app/FatalErrorHandler.h"
#include "app/SceneLoader.h"
#include "app/ScriptedPlatform.h"
#include "data/json/JsonConvert.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/ScriptRunner.h"
#include "engine/core/Time.h"
#include "engine/sdl/Application.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "player/UserData.h"
#include "services_ui/ads/HouseAdOverlay.h"
#include "ui/button/VnButton.h"
#include "ui/front/FrontCanvas.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit {

// ---- the watch

std::optional<std::string> MonkeyWatch::ObserveFrame(const Frame& frame) {
    if (!_started || frame.tweensAlive != _lastTweens || frame.scenes != _lastScenes ||
        frame.loaderBusy || frame.advertShowing) {
        _lastMovement = frame.time;
        _lastTweens = frame.tweensAlive;
        _lastScenes = frame.scenes;
        _started = true;
    }
    if (frame.countsZero) {
        _blocked = false;
        return std::nullopt;
    }
    if (!_blocked) {
        _blocked = true;
        _blockedSince = frame.time;
    }
    // Stranded: still blocked although nothing has moved for the whole grace period.
    const double still = frame.time - std::max(_lastMovement, _blockedSince);
    if (still > _limits.blockerSeconds) {
        std::ostringstream why;
        why << "the touch blocker or the loading layer stayed up for "
            << (frame.time - _blockedSince) << " s, " << still << " s of it with nothing moving";
        return why.str();
    }
    return std::nullopt;
}

std::optional<std::string> MonkeyWatch::ObserveEvent(double time, std::uint64_t screen,
                                                     std::size_t rss) {
    if (rss > _limits.rssBytes) {
        return "resident memory is " + std::to_string(rss >> 20) + " MB, over the bound of " +
               std::to_string(_limits.rssBytes >> 20) + " MB";
    }
    if (!_screenSeen || screen != _lastScreen) {
        _screenSeen = true;
        _lastScreen = screen;
        _screenSince = time;
        return std::nullopt;
    }
    if (time - _screenSince > _limits.stuckSeconds) {
        return "nothing on screen changed for " +
               std::to_string(static_cast<int>(time - _screenSince)) + " s of taps and back keys";
    }
    return std::nullopt;
}

// ---- the log

void MonkeyLog::BeginEvent(std::size_t index) {
    _events.push_back({index, {}});
    while (_events.size() > Kept)
        _events.pop_front();
}

void MonkeyLog::Add(std::string line) {
    if (_events.empty())
        _events.push_back({0, {}});
    _events.back().lines += line + "\n";
}

std::string MonkeyLog::Report(std::uint64_t seed, std::size_t failedAt,
                              const std::string& why) const {
    std::ostringstream out;
    out << "# monkey failure: " << why << "\n";
    out << "# seed " << seed << ", event " << failedAt << "\n";
    out << "# The last " << _events.size()
        << " events as input commands. They replay from the state\n"
        << "# the game was in before the first of them; `monkey " << failedAt + 1 << " " << seed
        << " FILE` from the same start replays the whole run.\n";
    for (const auto& event : _events)
        out << "# event " << event.index << "\n" << event.lines;
    return out.str();
}

namespace {

using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

constexpr std::size_t SaveCheckEvery = 500;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t HashText(const std::string& text) {
    return std::hash<std::string>{}(text);
}

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::uint64_t ParseCount(const Line& line, std::size_t index) {
    const std::string& text = line.args.at(index);
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw engine::ScriptFailure("line " + std::to_string(line.number) + ": '" + text +
                                    "' is not a whole number");
    return value;
}

// What the screen shows: every shown object's name at its depth, in drawing order, and
// the buttons a player could press now.
struct ScreenView {
    std::uint64_t signature = 0;
    std::vector<engine::Vec2> buttons;
};

ScreenView LookAtScreen() {
    ScreenView view;
    const float width = engine::Screen::Width();
    const float height = engine::Screen::Height();
    const std::function<void(engine::Object&, std::uint64_t)> walk = [&](engine::Object& object,
                                                                         std::uint64_t depth) {
        if (object.IsDestroyRequested() || !object.ActiveSelf())
            return;
        view.signature = Mix(Mix(view.signature, HashText(object.Name())), depth);
        if (auto* button = object.GetComponent<VnButton>(); button && button->IsInteractable()) {
            const engine::Vec2 c = object.Transform().WorldRect().Center();
            if (c.x >= 0 && c.x <= width && c.y >= 0 && c.y <= height)
                view.buttons.push_back(c);
        }
        for (const auto& child : object.Children())
            walk(*child, depth + 1);
    };
    auto& scenes = engine::Runtime::Instance().Scenes();
    for (std::size_t i = 0; i < scenes.LoadedCount(); ++i)
        for (const auto& root : scenes.LoadedAt(i)->RootObjects())
            walk(*root, 0);
    for (const auto& root : scenes.Persistent().RootObjects())
        walk(*root, 0);
    return view;
}

std::uint64_t SceneSignature() {
    auto& scenes = engine::Runtime::Instance().Scenes();
    std::uint64_t h = scenes.LoadedCount();
    for (std::size_t i = 0; i < scenes.LoadedCount(); ++i)
        h = Mix(h, HashText(scenes.LoadedAt(i)->Name()));
    return h;
}

// The save file on disk, read the way the data tool reads it and loaded into a fresh
// player state. Nothing when it loads (or when there is no save yet), else why not.
std::optional<std::string> CheckSaveFile() {
    std::string why;
    const auto text = FatalErrorHandler::ReadSaveFileOnce(&why);
    if (!text)
        return why == "no save file" || why == "no save folder" ? std::nullopt
                                                                : std::optional<std::string>(why);
    try {
        UserData probe;
        JsonConvert::Read(JsonConvert::Parse(*text), probe);
    } catch (const std::exception& e) {
        return std::string("the save file does not load: ") + e.what();
    }
    return std::nullopt;
}

// One step of an event: input sent in one frame (with the script line that sends the
// same), or something done to the window or the app, then frames to let it act.
struct Step {
    std::vector<engine::InputEvent> send;
    std::string line;
    std::function<void()> act;
    int waitFrames = 0;
};

// The run draws the last frame of every this many events, and of every event that
// loaded or unloaded a scene, so that every screen is drawn; the frames between are
// stepped exactly as drawn ones are.
constexpr std::uint64_t DrawEveryEvents = 4;

// The window as a desktop player resizes it (under a display server; headless runs
// have no window and skip it).
void ResizeWindow(int width, int height) {
    if (auto* app = engine::Application::Current(); app && app->Window())
        SDL_SetWindowSize(app->Window(), width, height);
}

void SendFocus(bool focused) {
    engine::Runtime::Instance().Events().Enqueue(
        engine::InputEvent(focused ? engine::InputEventType::FocusGained
                                   : engine::InputEventType::FocusLost));
}

class MonkeyRun {
public:
    MonkeyRun(std::uint64_t events, std::uint64_t seed, std::string reportPath)
        : _total(events),
          _seed(seed),
          _reportPath(std::move(reportPath)),
          _random(seed),
          _watch(LimitsFromEnvironment()) {
        _platform = std::dynamic_pointer_cast<ScriptedPlatform>(engine::Platform::CurrentShared());
        if (_platform)
            _platform->refuseQuit = true;
        _fatalCountAtStart = FatalErrorHandler::FatalCount();
        _logSubscription = engine::Log::Subscribe([this](const engine::LogEntry& entry) {
            // The run ends in this frame on an unhandled exception: report it now.
            if (entry.level == engine::LogLevel::Exception)
                WriteReport("unhandled exception: " + entry.message);
        });
    }

    ~MonkeyRun() {
        engine::Log::Unsubscribe(_logSubscription);
        if (_platform)
            _platform->refuseQuit = false;
        // A run cut short never leaves the app paused or the window without focus.
        if (engine::AppLifecycle::IsPaused())
            engine::AppLifecycle::NotifyPause(false);
    }

    // Once per frame; Done once every event has been played and checked.
    Status Tick() {
        ++_frames;
        if (FatalErrorHandler::FatalCount() > _fatalCountAtStart ||
            FatalErrorHandler::IsFatalPopupShown())
            Fail("the fatal popup opened");
        auto& loader = SceneLoader::Instance();
        const std::size_t tweens =
            engine::TweenManager::Current() ? engine::TweenManager::Current()->AliveCount() : 0;
        const MonkeyWatch::Frame frame{
            engine::Time::UnscaledTime(),
            TouchBlockerCounter::BlockingCount() == 0 && TouchBlockerCounter::LoadingCount() == 0 &&
                TouchBlockerCounter::PendingReductions() == 0,
            tweens, SceneSignature(), loader.IsBusy(), HouseAdOverlay::LiveCount() > 0};
        if (auto complaint = _watch.ObserveFrame(frame))
            Fail(*complaint);

        // A quit popup, or a quit the run refused, is where a player would start the app
        // again: this part of the run ends here and the harness starts the next.
        if (!FrontCanvas::LastQuitPopupText().empty() || _quits() > 0) {
            const std::string reason =
                FrontCanvas::LastQuitPopupText().empty()
                    ? std::string("the game quit")
                    : "the quit popup says " + FrontCanvas::LastQuitPopupText();
            Summarize(reason);
            return Status::Done;
        }
        WatchTransitionsAndFades(loader.IsBusy(), tweens);
        if (_steps.empty()) {
            // The event before is over: check what must hold, then plan the next one and
            // play its first step in this same frame.
            const ScreenView view = LookAtScreen();
            if (_played > 0)
                CheckAfterEvent(view);
            auto& scenes = engine::Runtime::Instance().Scenes();
            for (std::size_t i = 0; i < scenes.LoadedCount(); ++i)
                _scenesSeen.insert(scenes.LoadedAt(i)->Name());
            if (_played >= _total) {
                Summarize("every event was played");
                return Status::Done;
            }
            PlanEvent(view);
            ++_played;
        }
        PlayStep();
        return Status::Continue;
    }

private:
    static MonkeyWatch::Limits LimitsFromEnvironment() {
        MonkeyWatch::Limits limits;
        if (const char* mb = std::getenv("QUORBIT_MONKEY_RSS_MB"))
            limits.rssBytes = static_cast<std::size_t>(std::strtoull(mb, nullptr, 10)) << 20;
        return limits;
    }

    // Sends this frame's part of the front step. The log gets the same as script lines,
    // with the frames in between as waits, so that a replay sends everything on the same
    // frame as the run did.
    void PlayStep() {
        Step& step = _steps.front();
        const bool sends = !step.send.empty() || step.act;
        if (sends) {
            if (_idleFrames > 0)
                _log.Add("wait-frames " + std::to_string(_idleFrames));
            _idleFrames = 0;
            _log.Add(step.line);
            auto& events = engine::Runtime::Instance().Events();
            for (auto& e : step.send) {
                if (e.type == engine::InputEventType::PointerDown)
                    _pointerHeld = true;
                else if (e.type == engine::InputEventType::PointerUp)
                    _pointerHeld = false;
                events.Enqueue(std::move(e));
            }
            if (step.act)
                step.act();
            step.send.clear();
            step.act = nullptr;
        } else {
            ++_idleFrames;
        }
        const bool last = step.waitFrames-- <= 0;
        if (last)
            _steps.pop_front();
        // Only the last frame of an event is drawn, of every few events and of each one
        // that changed the scenes; the frames between are stepped, not drawn.
        if (auto* app = engine::Application::Current()) {
            const std::uint64_t scenes = SceneSignature();
            const bool draw = _steps.empty() && (_played % DrawEveryEvents == 0 ||
                                                 scenes != _scenesAtLastDraw);
            if (draw)
                _scenesAtLastDraw = scenes;
            app->SkipDrawing(draw ? 0 : 1);
        }
    }

    // Bad input a player makes while the game moves: Escape during every scene
    // transition, and a tap a few frames into every fade (a burst of new animations).
    // They go before the rest of the event, which then plays a little later.
    void WatchTransitionsAndFades(bool busy, std::size_t tweens) {
        // Escape on the first frame of every transition, and again further in when it
        // lasts that long.
        if (busy && !_wasBusy) {
            ++_transitions;
            _busyFrames = 0;
            _secondEscapeAt = Uniform(2, 20);
        }
        _wasBusy = busy;
        if (busy) {
            if (_busyFrames == 0 || _busyFrames == _secondEscapeAt) {
                ++_transitionEscapes;
                _steps.push_front(
                    {{engine::InputEvent(engine::InputEventType::Back)}, "back", {}, 0});
            }
            ++_busyFrames;
        }
        // A fade: more animations alive than the frame before, after a quiet spell.
        if (tweens > _lastTweens && _frames >= _nextFadeTap && !_fadeTapAt) {
            ++_fades;
            _fadeTapAt = _frames + static_cast<std::uint64_t>(Uniform(1, 4));
        }
        _lastTweens = tweens;
        if (_fadeTapAt && _frames >= *_fadeTapAt && !_pointerHeld && FrontStepIsIdle()) {
            _fadeTapAt.reset();
            _nextFadeTap = _frames + 30;
            ++_fadeTaps;
            const Point at = Uniform(0, 1) == 0 ? ButtonOrRandomPoint(LookAtScreen()) : RandomPoint();
            _steps.push_front(TapSteps(at)[1]);
            _steps.push_front(TapSteps(at)[0]);
        }
    }

    bool FrontStepIsIdle() const {
        return _steps.empty() || (_steps.front().send.empty() && !_steps.front().act);
    }

    void CheckAfterEvent(const ScreenView& view) {
        const std::size_t rss = ResidentBytes();
        _peakRss = std::max(_peakRss, rss);
        if (auto complaint = _watch.ObserveEvent(engine::Time::UnscaledTime(), view.signature, rss))
            Fail(*complaint);
        if (_played % SaveCheckEvery == 0) {
            if (auto complaint = CheckSaveFile())
                Fail(*complaint);
        }
    }

    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(_random);
    }

    // Screen coordinates as scripts write them (from the top-left), whole pixels.
    struct Point {
        int x;
        int y;
        engine::Vec2 World() const {
            return {static_cast<float>(x), engine::Screen::Height() - static_cast<float>(y)};
        }
        std::string Text() const { return std::to_string(x) + " " + std::to_string(y); }
    };

    Point RandomPoint() {
        return {Uniform(0, static_cast<int>(engine::Screen::Width()) - 1),
                Uniform(0, static_cast<int>(engine::Screen::Height()) - 1)};
    }

    Point ButtonOrRandomPoint(const ScreenView& view) {
        if (view.buttons.empty())
            return RandomPoint();
        const engine::Vec2 c = view.buttons[Uniform(0, static_cast<int>(view.buttons.size()) - 1)];
        return {static_cast<int>(c.x), static_cast<int>(engine::Screen::Height() - c.y)};
    }

    static Step Press(Point at, int waitFrames = 0) {
        return {{engine::InputEvent(engine::InputEventType::PointerDown, at.World())},
                "press " + at.Text(), {}, waitFrames};
    }
    static Step Move(Point at) {
        return {{engine::InputEvent(engine::InputEventType::PointerMove, at.World())},
                "move " + at.Text(), {}, 0};
    }
    // The release where the press was, as the script's release sends it.
    static Step Release(Point at, int waitFrames = 0) {
        return {{engine::InputEvent(engine::InputEventType::PointerUp, at.World())}, "release",
                {}, waitFrames};
    }
    static std::array<Step, 2> TapSteps(Point at) { return {Press(at), Release(at)}; }

    void Wait(int frames) {
        if (frames > 0)
            _steps.push_back({{}, {}, {}, frames - 1});
    }

    void Tap(Point at) {
        for (Step& step : TapSteps(at))
            _steps.push_back(std::move(step));
    }

    void PlanEvent(const ScreenView& view) {
        _log.BeginEvent(_played);
        const int roll = Uniform(0, 99);
        if (roll < 50) {
            Tap(ButtonOrRandomPoint(view));
        } else if (roll < 62) {
            Tap(RandomPoint());
        } else if (roll < 70) {
            const Point from = RandomPoint();
            const Point to = RandomPoint();
            const int moves = Uniform(4, 16);
            _steps.push_back(Press(from));
            for (int i = 1; i <= moves; ++i)
                _steps.push_back(Move({from.x + (to.x - from.x) * i / moves,
                                       from.y + (to.y - from.y) * i / moves}));
            _steps.push_back(Release(to));
        } else if (roll < 75) {
            const Point at = ButtonOrRandomPoint(view);
            _steps.push_back(Press(at, Uniform(30, 45)));
            _steps.push_back(Release(at));
        } else if (roll < 85) {
            _steps.push_back({{engine::InputEvent(engine::InputEventType::Back)}, "back", {}, 0});
        } else if (roll < 97) {
            Wait(Uniform(2, 20));
        } else if (roll < 99) {
            // The window loses focus and gets it back; now and then it is minimised in
            // between (the desktop's "sent to the background").
            ++_focusLosses;
            const bool minimise = Uniform(0, 2) == 0;
            _steps.push_back({{}, "window-focus 0", [] { SendFocus(false); }, 0});
            if (minimise)
                _steps.push_back(
                    {{}, "app-pause 1", [] { engine::AppLifecycle::NotifyPause(true); }, 0});
            Wait(Uniform(1, 30));
            if (minimise)
                _steps.push_back(
                    {{}, "app-pause 0", [] { engine::AppLifecycle::NotifyPause(false); }, 0});
            _steps.push_back({{}, "window-focus 1", [] { SendFocus(true); }, 0});
        } else {
            // A new window size, portrait or landscape, from a quarter to twice the layout.
            ++_resizes;
            const int width = Uniform(135, 1080);
            const int height = Uniform(240, 1920);
            _steps.push_back({{},
                              "window-size " + std::to_string(width) + " " + std::to_string(height),
                              [width, height] { ResizeWindow(width, height); },
                              0});
        }
        Wait(Uniform(1, 4));
    }

    // One line for the run's log: how far it got and where.
    // The count also goes to REPORT.played, for the harness to go on from there.
    void Summarize(const std::string& reason) const {
        std::string scenes;
        for (const auto& name : _scenesSeen)
            scenes += (scenes.empty() ? "" : ", ") + name;
        engine::Log::Info("monkey: " + std::to_string(_played) + " events, " +
                          std::to_string(_frames) + " frames, " + std::to_string(_transitions) +
                          " transitions (" + std::to_string(_transitionEscapes) + " Escapes), " +
                          std::to_string(_fades) + " fades (" + std::to_string(_fadeTaps) +
                          " tapped), " + std::to_string(_focusLosses) + " focus losses, " +
                          std::to_string(_resizes) + " resizes, peak resident " +
                          std::to_string(_peakRss >> 20) + " MB; ended as " + reason +
                          "; scenes: " + scenes);
        std::ofstream(_reportPath + ".played", std::ios::trunc) << _played << "\n";
        // The figures of this part, for the harness to add up.
        std::ofstream(_reportPath + ".figures", std::ios::trunc)
            << "frames " << _frames << "\ntransitions " << _transitions << "\nescapes "
            << _transitionEscapes << "\nfades " << _fades << "\nfade_taps " << _fadeTaps
            << "\nfocus_losses " << _focusLosses << "\nresizes " << _resizes << "\npeak_rss_mb "
            << (_peakRss >> 20) << "\nscenes " << scenes << "\n";
    }

    int _quits() const { return _platform ? _platform->quitRequests : 0; }

    void WriteReport(const std::string& why) {
        if (_reported)
            return;
        _reported = true;
        std::ofstream out(_reportPath, std::ios::binary | std::ios::trunc);
        out << _log.Report(_seed, _played == 0 ? 0 : _played - 1, why);
    }

    // Where the run was: the scenes and both counters.
    static std::string Situation() {
        auto& scenes = engine::Runtime::Instance().Scenes();
        std::string names;
        for (std::size_t i = 0; i < scenes.LoadedCount(); ++i)
            names += (names.empty() ? "" : ", ") + scenes.LoadedAt(i)->Name();
        return "scenes " + names + "; blocker " +
               std::to_string(TouchBlockerCounter::BlockingCount()) + ", loading " +
               std::to_string(TouchBlockerCounter::LoadingCount());
    }

    [[noreturn]] void Fail(const std::string& what) {
        const std::string why = what + " (" + Situation() + ")";
        WriteReport(why);
        throw engine::ScriptFailure(
            "monkey, event " + std::to_string(_played == 0 ? 0 : _played - 1) + " of seed " +
            std::to_string(_seed) + ": " + why + " (replay: " + _reportPath + ")");
    }

    std::uint64_t _total;
    std::uint64_t _seed;
    std::string _reportPath;
    std::mt19937_64 _random;
    MonkeyWatch _watch;
    MonkeyLog _log;
    std::deque<Step> _steps;
    std::uint64_t _played = 0;
    std::uint64_t _frames = 0;
    // Frames since the last one that sent something (the log's next wait).
    std::uint64_t _idleFrames = 0;
    bool _pointerHeld = false;
    std::set<std::string> _scenesSeen;
    int _fatalCountAtStart = 0;
    bool _reported = false;
    std::shared_ptr<ScriptedPlatform> _platform;
    engine::Log::SubscriptionId _logSubscription = 0;
    // Bad input while the game moves.
    bool _wasBusy = false;
    int _busyFrames = 0;
    int _secondEscapeAt = 0;
    std::size_t _lastTweens = 0;
    std::optional<std::uint64_t> _fadeTapAt;
    std::uint64_t _nextFadeTap = 0;
    std::uint64_t _transitions = 0;
    std::uint64_t _transitionEscapes = 0;
    std::uint64_t _fades = 0;
    std::uint64_t _fadeTaps = 0;
    std::uint64_t _focusLosses = 0;
    std::uint64_t _resizes = 0;
    std::size_t _peakRss = 0;
    std::uint64_t _scenesAtLastDraw = 0;
};

}  // namespace

void Monkey::Register(engine::ScriptRunner& script) {
    script.Register("monkey", 3,
                    [run = std::shared_ptr<MonkeyRun>()](const Line& line, int frame) mutable {
                        if (frame == 0)
                            run = std::make_shared<MonkeyRun>(ParseCount(line, 0),
                                                              ParseCount(line, 1), line.args[2]);
                        try {
                            const Status status = run->Tick();
                            if (status == Status::Done)
                                run.reset();
                            return status;
                        } catch (...) {
                            run.reset();
                            throw;
                        }
                    });
    // What the monkey does to the window and the app, as lines its replays can play. Each
    // takes its frame, as an input line does, so that a replay keeps the run's timing.
    const auto oneFrame = [](std::function<void(const Line&)> act) {
        return [act = std::move(act)](const Line& line, int frame) {
            if (frame > 0)
                return Status::Done;
            act(line);
            return Status::Continue;
        };
    };
    script.Register("window-focus", 1,
                    oneFrame([](const Line& line) { SendFocus(ParseCount(line, 0) != 0); }));
    script.Register("app-pause", 1, oneFrame([](const Line& line) {
                        engine::AppLifecycle::NotifyPause(ParseCount(line, 0) != 0);
                    }));
    script.Register("window-size", 2, oneFrame([](const Line& line) {
                        ResizeWindow(static_cast<int>(ParseCount(line, 0)),
                                     static_cast<int>(ParseCount(line, 1)));
                    }));
}

}  // namespace quorbit
