// Plays a small text script of input and checks, one command after another, so that
// end-to-end tests and demos can drive the game. One command per line; '#' starts a
// comment. Coordinates are logical pixels measured from the top-left corner, as in a
// screenshot. Built-in commands:
//   tap X Y             press in one frame, release in the next
//   press X Y / move X Y / release   the parts of a drag
//   back                the back key
//   wait S              S seconds of unscaled time
//   expect-scene NAME   waits (up to 10 s) until NAME is the top scene and nothing is
//                       transitioning; fails the run otherwise
//   screenshot FILE     writes the frame as PNG
// Other layers register more commands (the SDL application: expect-pages-only).
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class ScriptRunner {
public:
    enum class Status { Done, Continue };

    struct Line {
        int number = 0;
        std::string command;
        std::vector<std::string> args;
    };

    // A command runs once per frame until it returns Done. `frame` counts the frames
    // this command has been running (0 on the first call). A failure throws
    // ScriptFailure.
    using Handler = std::function<Status(const Line& line, int frame)>;

    ScriptRunner();

    void Register(const std::string& name, int argCount, Handler handler);
    bool HasCommand(const std::string& name) const { return _commands.contains(name); }

    // Parses a script; an unknown command or a wrong number of arguments fails with
    // the line number.
    void LoadFile(const std::string& path);
    void LoadText(const std::string& text, const std::string& sourceName = "<script>");

    // Runs the current command for this frame (before the frame is stepped).
    void Tick();
    bool IsFinished() const { return _index >= _lines.size(); }
    bool IsLoaded() const { return _loaded; }

    // Hooks the built-in commands use.
    std::function<std::string()> currentSceneName;
    std::function<bool()> isBusy;
    std::function<void(const std::string& path)> takeScreenshot;

private:
    struct Command {
        int argCount;  // -1: any
        Handler handler;
    };
    std::map<std::string, Command> _commands;
    std::vector<Line> _lines;
    std::size_t _index = 0;
    int _frame = 0;
    bool _loaded = false;
    std::string _source;
};

class ScriptFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
