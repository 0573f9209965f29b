// The desktop shell: opens a portrait window (or, headless, an in-memory software
// renderer), installs text, images and the platform, and runs the frame loop at 60
// frames per second. Headless and scripted runs step a fixed 1/60 s per frame.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/ScriptRunner.h"
#include "engine/ui/BoxBlur.h"
#include "engine/ui/Draw.h"
#include "engine/ui/FrameRecording.h"

namespace engine {

class SdlTextEngine;
class SdlDrawContext;
class FramePainter;
class ManualClock;

struct AppOptions {
    std::string title = "quorbit";
    std::string appVersion = "1.0.0";
    bool headless = false;
    int frames = -1;  // stop after this many frames (-1: run until quit)
    std::string screenshotPath;  // written after the last frame
    std::string scriptPath;
    int windowWidth = 0;  // 0: fit the portrait layout to the display
    int windowHeight = 0;
    std::string dataFolder;  // empty: SDL's preference folder
    int logicalWidth = 540;
    int logicalHeight = 960;
};

struct AppHooks {
    // Before the first scene is built.
    std::function<void()> beforeFirstScene;
    std::string firstScene;
    // After the first scene is built, before its components start.
    std::function<void()> afterFirstScene;
    // Called once the script runner exists, to add commands.
    std::function<void(ScriptRunner&)> registerScriptCommands;
    // Called when the loop ends, before the renderer goes away.
    std::function<void()> beforeShutdown;
};

class Application {
public:
    Application();
    ~Application();

    // Runs the program; returns the process exit code. Start-up failures print one
    // line naming the cause and the fix and return 1; a failed script returns 3.
    int Run(const AppOptions& options, const AppHooks& hooks);

    static Application* Current() { return _current; }
    static std::function<bool()>& RealTimeCondition() {
        static std::function<bool()> condition;
        return condition;
    }
    // Headless and scripted runs step a fixed 1/60 s as fast as they can; while this
    // says so (network transfers in flight), each frame takes at least 1/60 s of real
    // time too, so a script's time-outs mean real seconds for what a server answers.
    static void SetRealTimeWhile(std::function<bool()> condition) {
        RealTimeCondition() = std::move(condition);
    }

    // Writes the last drawn logical frame as PNG; false with a reason on failure.
    bool SaveScreenshot(const std::string& path, std::string* error);
    // Reads the last drawn frame (RGBA, logical size) into a new surface the caller frees.
    SDL_Surface* CaptureFrame();
    // The last drawn frame, blurred, as a sprite of the logical size (popup backgrounds).
    std::shared_ptr<const Sprite> CaptureBlurredFrame(const BlurSettings& settings);

    SDL_Renderer* Renderer() const { return _renderer; }
    bool IsHeadless() const { return _options.headless; }
    bool IsScripted() const { return !_options.scriptPath.empty(); }
    ScriptRunner& Script() { return *_script; }

    // Frames drawn, and frames whose draw calls and pictures equalled the last drawn
    // frame's, so that frame was kept (and the window shown it again only when asked to).
    std::int64_t DrawnFrames() const { return _drawnFrames; }
    std::int64_t KeptFrames() const { return _keptFrames; }
    // Of the drawn frames, those drawn again only where they differed from the last one,
    // and the pixels drawn in all (benchmarks and tests).
    std::int64_t FramesDrawnInPart() const { return _framesDrawnInPart; }
    std::int64_t DrawnPixels() const { return _drawnPixels; }
    // Frames shown in the window (a kept frame is shown again only when the window asks).
    std::int64_t PresentedFrames() const { return _presentedFrames; }
    SDL_Window* Window() const { return _window; }

    // The next `frames` frames are stepped as usual but not drawn (a script fast-forwards
    // through long waits); the last drawn frame stays what screenshots read.
    void SkipDrawing(int frames) { _undrawnFrames = frames < 0 ? 0 : frames; }
    int UndrawnFramesLeft() const { return _undrawnFrames; }

    // Ends the loop with an exit code (used when a run must fail).
    void RequestExit(int code, const std::string& message);
    int PendingExitCode() const { return _exitCode; }

private:
    bool Init(std::string* error, int* code);
    void Shutdown();
    void PumpEvents();
    void Render();
    void PresentToWindow();
    static std::string ResolveDataFolder(const std::string& requested, std::string* error);

    static inline Application* _current = nullptr;
    AppOptions _options;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _headlessSurface = nullptr;
    SDL_Texture* _frame = nullptr;
    // The last popup blur's texture, kept for the next one once nothing draws it
    // (CaptureBlurredFrame); closed at shutdown.
    struct SpareBlur {
        SDL_Texture* texture = nullptr;
        bool open = true;
    };
    std::shared_ptr<SpareBlur> _spareBlur = std::make_shared<SpareBlur>();
    std::unique_ptr<SdlTextEngine> _text;
    std::unique_ptr<SdlDrawContext> _draw;
    std::unique_ptr<ScriptRunner> _script;
    std::shared_ptr<ManualClock> _fixedClock;
    bool _sdlStarted = false;
    // The sound output is still opening (the frame loop settles it once it is open).
    bool _audioOpening = false;
    int _exitCode = -1;
    std::string _exitMessage;
    std::int64_t _touchFinger = -1;
    // This frame's draw calls; the painter keeps the last drawn frame's.
    FrameRecording _recording;
    std::unique_ptr<FramePainter> _painter;
    int _undrawnFrames = 0;
    // The window was resized, exposed or shown again: it must be presented anew.
    bool _windowInvalid = true;
    std::int64_t _drawnFrames = 0;
    std::int64_t _keptFrames = 0;
    std::int64_t _framesDrawnInPart = 0;
    std::int64_t _drawnPixels = 0;
    std::int64_t _presentedFrames = 0;
};

}  // namespace engine
