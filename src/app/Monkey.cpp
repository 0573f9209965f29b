#include "app/Monkey.h"

#include <unistd.h>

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
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/ScriptRunner.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "player/UserData.h"
#include "ui/button/VnButton.h"
#include "ui/front/FrontCanvas.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit {

// ---- the watch

std::optional<std::string> MonkeyWatch::ObserveFrame(const Frame& frame) {
    if (!_started || frame.tweensAlive != _lastTweens || frame.scenes != _lastScenes ||
        frame.loaderBusy) {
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

// One step of an event: input sent in one frame, then frames to let it act.
struct Step {
    std::vector<engine::InputEvent> send;
    int waitFrames = 0;
};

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
    }

    // Once per frame; Done once every event has been played and checked.
    Status Tick() {
        ++_frames;
        if (FatalErrorHandler::FatalCount() > _fatalCountAtStart ||
            FatalErrorHandler::IsFatalPopupShown())
            Fail("the fatal popup opened");
        auto& loader = SceneLoader::Instance();
        const MonkeyWatch::Frame frame{
            engine::Time::UnscaledTime(),
            TouchBlockerCounter::BlockingCount() == 0 && TouchBlockerCounter::LoadingCount() == 0 &&
                TouchBlockerCounter::PendingReductions() == 0,
            engine::TweenManager::Current() ? engine::TweenManager::Current()->AliveCount() : 0,
            SceneSignature(), loader.IsBusy()};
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
        if (!_steps.empty()) {
            Step& step = _steps.front();
            auto& events = engine::Runtime::Instance().Events();
            for (auto& e : step.send)
                events.Enqueue(std::move(e));
            step.send.clear();
            if (step.waitFrames-- <= 0)
                _steps.pop_front();
            return Status::Continue;
        }
        if (_played > 0)
            CheckAfterEvent();
        auto& scenes = engine::Runtime::Instance().Scenes();
        for (std::size_t i = 0; i < scenes.LoadedCount(); ++i)
            _scenesSeen.insert(scenes.LoadedAt(i)->Name());
        if (_played >= _total) {
            Summarize("every event was played");
            return Status::Done;
        }
        PlanEvent();
        ++_played;
        return Status::Continue;
    }

private:
    static MonkeyWatch::Limits LimitsFromEnvironment() {
        MonkeyWatch::Limits limits;
        if (const char* mb = std::getenv("QUORBIT_MONKEY_RSS_MB"))
            limits.rssBytes = static_cast<std::size_t>(std::strtoull(mb, nullptr, 10)) << 20;
        return limits;
    }

    void CheckAfterEvent() {
        const ScreenView view = LookAtScreen();
        if (auto complaint =
                _watch.ObserveEvent(engine::Time::UnscaledTime(), view.signature, ResidentBytes()))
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

    void Send(engine::InputEventType type, Point at, int waitFrames) {
        _steps.push_back({{engine::InputEvent(type, at.World())}, waitFrames});
    }

    void Wait(int frames) {
        if (frames <= 0)
            return;
        _steps.push_back({{}, frames - 1});
        _log.Add("wait-frames " + std::to_string(frames));
    }

    void Tap(Point at) {
        Send(engine::InputEventType::PointerDown, at, 0);
        Send(engine::InputEventType::PointerUp, at, 0);
        _log.Add("tap " + at.Text());
    }

    void PlanEvent() {
        _log.BeginEvent(_played);
        const ScreenView view = LookAtScreen();
        const int roll = Uniform(0, 99);
        if (roll < 50) {
            Tap(ButtonOrRandomPoint(view));
        } else if (roll < 62) {
            Tap(RandomPoint());
        } else if (roll < 70) {
            const Point from = RandomPoint();
            const Point to = RandomPoint();
            const int moves = Uniform(4, 16);
            Send(engine::InputEventType::PointerDown, from, 0);
            _log.Add("press " + from.Text());
            for (int i = 1; i <= moves; ++i) {
                const Point p{from.x + (to.x - from.x) * i / moves,
                              from.y + (to.y - from.y) * i / moves};
                Send(engine::InputEventType::PointerMove, p, 0);
                _log.Add("move " + p.Text());
            }
            _steps.push_back(
                {{engine::InputEvent(engine::InputEventType::PointerUp, to.World())}, 0});
            _log.Add("release");
        } else if (roll < 75) {
            const Point at = ButtonOrRandomPoint(view);
            const int hold = Uniform(30, 45);
            Send(engine::InputEventType::PointerDown, at, 0);
            _log.Add("press " + at.Text());
            Wait(hold);
            _steps.push_back(
                {{engine::InputEvent(engine::InputEventType::PointerUp, at.World())}, 0});
            _log.Add("release");
        } else if (roll < 85) {
            _steps.push_back({{engine::InputEvent(engine::InputEventType::Back)}, 0});
            _log.Add("back");
        } else {
            Wait(Uniform(2, 20));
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
                          std::to_string(_frames) + " frames, ended as " + reason +
                          "; scenes: " + scenes);
        std::ofstream(_reportPath + ".played", std::ios::trunc) << _played << "\n";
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
    std::set<std::string> _scenesSeen;
    int _fatalCountAtStart = 0;
    bool _reported = false;
    std::shared_ptr<ScriptedPlatform> _platform;
    engine::Log::SubscriptionId _logSubscription = 0;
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
}

}  // namespace quorbit
