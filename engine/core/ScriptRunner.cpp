/*
 * Turns script text into a list of checked command lines and plays them through handlers looked up
 * by name. The constructor registers the built-in commands, LoadText parses and validates, and
 * Tick calls the current line's handler once a frame until it returns Done. Input commands queue
 * events on the Runtime instance, while the scene check and the screenshot go through hooks that
 * the owner sets. Further commands must be registered before a script using them is loaded.
 */
#include "engine/core/ScriptRunner.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// The whole argument must be consumed, so "12px", "+5" and an empty string fail with the script's
// line number instead of being read in part.
float ParseNumber(const ScriptRunner::Line& line, std::size_t index) {
    const std::string& s = line.args.at(index);
    float value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size()) {
        throw ScriptFailure("line " + std::to_string(line.number) + ": '" + s +
                            "' is not a number");
    }
    return value;
}

Vec2 ToWorld(const ScriptRunner::Line& line) {
    const float x = ParseNumber(line, 0);
    const float y = ParseNumber(line, 1);
    // Scripts measure y from the top and the world from the bottom: on a screen 960 high, "tap 100
    // 60" lands at (100, 900).
    return {x, Screen::Height() - y};
}

void Send(InputEventType type, Vec2 p) { Runtime::Instance().Events().Enqueue({type, p}); }

}  // namespace

ScriptRunner::ScriptRunner() {
    // Returning Continue after the press ends this Tick, so the press and the release are queued
    // in different frames.
    Register("tap", 2, [](const Line& line, int frame) {
        const Vec2 p = ToWorld(line);
        if (frame == 0) {
            Send(InputEventType::PointerDown, p);
            return Status::Continue;
        }
        Send(InputEventType::PointerUp, p);
        return Status::Done;
    });
    Register("press", 2, [](const Line& line, int) {
        Send(InputEventType::PointerDown, ToWorld(line));
        return Status::Done;
    });
    Register("move", 2, [](const Line& line, int) {
        Send(InputEventType::PointerMove, ToWorld(line));
        return Status::Done;
    });
    Register("release", 0, [](const Line&, int) {
        // The line carries no coordinates, so the pointer is released at the position the event
        // queue reports.
        Send(InputEventType::PointerUp, Runtime::Instance().Events().PointerPosition());
        return Status::Done;
    });
    Register("back", 0, [](const Line&, int) {
        Send(InputEventType::Back, {});
        return Status::Done;
    });
    // key F12: a function key.
    Register("key", 1, [](const Line& line, int) {
        Runtime::Instance().Events().Enqueue({InputEventType::Key, {}, line.args[0]});
        return Status::Done;
    });
    // wheel X Y N: N notches of the mouse wheel at (X, Y), positive away from the user.
    Register("wheel", 3, [](const Line& line, int) {
        Runtime::Instance().Events().Enqueue(
            InputEvent::Scroll(ToWorld(line), ParseNumber(line, 2)));
        return Status::Done;
    });
    // The start time lives in the stored handler and is shared by every wait line, so frame 0 must
    // set it anew. "wait 0" is done on its first call and lets the next command start in the same
    // frame.
    Register("wait", 1, [start = 0.0](const Line& line, int frame) mutable {
        if (frame == 0) start = Time::UnscaledTime();
        return Time::UnscaledTime() - start + 1e-9 >= ParseNumber(line, 0) ? Status::Done
                                                                           : Status::Continue;
    });
    // The match is tested before the timeout, so a scene that is ready on the last call still
    // passes. Without a currentSceneName hook the name is empty, and without isBusy the game
    // counts as idle. The handler captures this runner's address, so the runner must stay where it
    // was constructed.
    Register("expect-scene", 1, [this, start = 0.0](const Line& line, int frame) mutable {
        if (frame == 0) start = Time::UnscaledTime();
        const std::string current = currentSceneName ? currentSceneName() : std::string();
        const bool busy = isBusy && isBusy();
        if (current == line.args[0] && !busy) return Status::Done;
        if (Time::UnscaledTime() - start > 10.0) {
            throw ScriptFailure("line " + std::to_string(line.number) + ": expected scene '" +
                                line.args[0] + "' but the top scene is '" + current + "'");
        }
        return Status::Continue;
    });
    Register("screenshot", 1, [this](const Line& line, int) {
        if (!takeScreenshot) throw ScriptFailure("screenshots are not available in this run");
        takeScreenshot(line.args[0]);
        return Status::Done;
    });
}

// Registering a name again replaces its handler. An input command added here must also be named in
// Tick's list, or the following command starts in the same frame.
void ScriptRunner::Register(const std::string& name, int argCount, Handler handler) {
    _commands[name] = {argCount, std::move(handler)};
}

void ScriptRunner::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ScriptFailure("script " + path + " cannot be opened");
    std::stringstream buffer;
    buffer << in.rdbuf();
    LoadText(buffer.str(), path);
}

// The whole text is parsed before anything plays, so a misspelt last command fails before the
// first one runs.
void ScriptRunner::LoadText(const std::string& text, const std::string& sourceName) {
    _source = sourceName;
    _lines.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so that messages give the line number an editor
        // shows.
        ++number;
        // A comment runs from a '#' outside quotes to the end of the line; a quoted
        // argument may hold one (rich-text colours such as "<#5FFF97>1</color>").
        bool quoted = false;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '"') quoted = !quoted;
            if (raw[i] == '#' && !quoted) {
                raw.erase(i);
                break;
            }
        }
        std::istringstream words(raw);
        Line line;
        line.number = number;
        if (!(words >> line.command)) continue;
        // Arguments may be quoted to hold spaces.
        std::string word;
        // Skipping blanks before the end test keeps trailing spaces from adding an empty argument:
        // "tap 10 20 " has two.
        while (words >> std::ws && !words.eof()) {
            if (words.peek() == '"') {
                words.get();
                // Reads up to the closing quote, which is dropped. There is no escape for a quote
                // inside, and an unclosed one takes the rest of the line.
                std::getline(words, word, '"');
            } else {
                words >> word;
            }
            line.args.push_back(word);
        }
        const auto it = _commands.find(line.command);
        if (it == _commands.end()) {
            throw ScriptFailure(sourceName + ":" + std::to_string(number) + ": unknown command '" +
                                line.command + "'");
        }
        if (it->second.argCount >= 0 &&
            static_cast<int>(line.args.size()) != it->second.argCount) {
            throw ScriptFailure(sourceName + ":" + std::to_string(number) + ": '" + line.command +
                                "' takes " + std::to_string(it->second.argCount) + " argument(s)");
        }
        _lines.push_back(std::move(line));
    }
    _index = 0;
    _frame = 0;
    _loaded = true;
}

void ScriptRunner::Tick() {
    // Commands that finish at once let the next one start in the same frame, except
    // input, which needs a frame to be handled.
    while (_index < _lines.size()) {
        const Line& line = _lines[_index];
        // The lookup finds its command because LoadText rejected unknown names and commands are
        // not removed. If the handler throws, the index and frame count stay on the failing line.
        const Status status = _commands.at(line.command).handler(line, _frame);
        if (status == Status::Continue) {
            ++_frame;
            return;
        }
        ++_index;
        _frame = 0;
        const bool isInput = line.command == "tap" || line.command == "press" ||
                             line.command == "move" || line.command == "release" ||
                             line.command == "back" || line.command == "wheel" ||
                             line.command == "key";
        if (isInput) return;
    }
}

}  // namespace engine
