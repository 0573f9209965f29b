#include "engine/sdl/Application.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <utility>

#include "engine/audio/AudioDevice.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/FrameCapture.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTree.h"
#include "engine/sdl/DesktopPlatform.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "engine/sdl/FontLocator.h"
#include "engine/sdl/FramePainter.h"
#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlRenderTexture.h"
#include "engine/sdl/SdlTextEngine.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/sdl/SpriteAtlas.h"

namespace engine {
namespace {

constexpr float kFixedStep = 1.0f / 60.0f;

float ReadSpriteAlpha(const Sprite& sprite, float u, float v) {
    const auto* texture = dynamic_cast<const SdlTexture*>(sprite.texture.get());
    if (!texture) return 1.0f;
    const int x = static_cast<int>(sprite.rect.x + u * sprite.rect.width);
    const int y = static_cast<int>(sprite.rect.y + v * sprite.rect.height);
    return texture->AlphaAt(x, y);
}

void PrintError(const std::string& message) { std::fprintf(stderr, "quorbit: %s\n", message.c_str()); }

}  // namespace

Application::Application() { _current = this; }

Application::~Application() {
    Shutdown();
    if (_current == this) _current = nullptr;
}

std::string Application::ResolveDataFolder(const std::string& requested, std::string* error) {
    namespace fs = std::filesystem;
    std::string folder = requested;
    if (folder.empty()) {
        char* pref = SDL_GetPrefPath("quorbit", "quorbit");
        if (!pref) {
            *error = std::string("no data folder is available (") + SDL_GetError() +
                     "); choose one with --data-dir DIR";
            return {};
        }
        folder = pref;
        SDL_free(pref);
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path probe = fs::path(folder) / ".quorbit-write-test";
    {
        std::ofstream out(probe);
        out << "ok";
        if (!out || ec) {
            *error = "the data folder " + folder +
                     " cannot be written; choose a writable folder with --data-dir DIR";
            return {};
        }
    }
    fs::remove(probe, ec);
    return fs::absolute(folder).string();
}

bool Application::Init(std::string* error, int* code) {
    *code = 1;
    const std::string dataFolder = ResolveDataFolder(_options.dataFolder, error);
    if (dataFolder.empty()) return false;

    if (_options.headless && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        *error = std::string("no display is available (") + SDL_GetError() +
                 "); run with --headless, or start a display server (for example xvfb-run)";
        return false;
    }
    _sdlStarted = true;
    // Looking for the font (fontconfig reads its whole configuration: about 6 ms) needs
    // nothing of SDL, so it goes on while the window and the renderer are made; the text
    // engine's thread takes its answer and opens the font. A start that fails before then
    // waits for it here. It starts only once SDL has: SDL's start may fork a helper
    // process (the session bus's), and a child forked while another thread holds a lock
    // of the allocator (as the sanitizers' allocator does not guard against) hangs.
    struct FontSearchResult {
        std::string path;
        std::string error;
    };
    std::shared_future<FontSearchResult> fontSearch =
        std::async(std::launch::async, [] {
            FontSearchResult found;
            found.path = FontLocator::FindJapaneseFont(&found.error);
            return found;
        }).share();
    if (!_options.headless) {
        // SDL falls back to drivers that open no visible window when there is no display.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver.empty() || driver == "dummy" || driver == "offscreen" || driver == "evdev") {
            *error = "no display is available (video driver '" + driver +
                     "'); run with --headless, or start a display server (for example xvfb-run)";
            return false;
        }
    }
    // SDL's drivers may take tens of milliseconds to find that there is no sound (they try
    // a sound server, then the sound cards), and their probing competes with the start for
    // the processor: the output opens on a thread once the first frame is drawn (the frame
    // loop begins it). What is asked of it before it is open plays once it is; without
    // one the game goes on silently.
    AudioDevice::Install(SdlAudioDevice::OpenLater());
    _audioOpening = true;
    IMG_Init(IMG_INIT_PNG);
    Screen::SetLogicalSize(static_cast<float>(_options.logicalWidth),
                           static_cast<float>(_options.logicalHeight));

    if (_options.headless) {
        _headlessSurface = SDL_CreateRGBSurfaceWithFormat(0, _options.logicalWidth,
                                                          _options.logicalHeight, 32,
                                                          SDL_PIXELFORMAT_RGBA32);
        _renderer = _headlessSurface ? SDL_CreateSoftwareRenderer(_headlessSurface) : nullptr;
        if (!_renderer) {
            *error = std::string("the software renderer could not start: ") + SDL_GetError();
            return false;
        }
    } else {
        int w = _options.windowWidth, h = _options.windowHeight;
        if (w <= 0 || h <= 0) {
            SDL_Rect usable{0, 0, _options.logicalWidth, _options.logicalHeight};
            SDL_GetDisplayUsableBounds(0, &usable);
            h = std::min(_options.logicalHeight, static_cast<int>(usable.h * 0.9));
            w = h * _options.logicalWidth / _options.logicalHeight;
        }
        _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!_window) {
            *error = std::string("no window could be opened (") + SDL_GetError() +
                     "); run with --headless, or start a display server (for example xvfb-run)";
            return false;
        }
        // No vertical sync: the loop paces itself to 60 frames per second.
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (!_renderer) {
            *error = std::string("no renderer could be created: ") + SDL_GetError();
            return false;
        }
        float ddpi = 0;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    _frame = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                               _options.logicalWidth, _options.logicalHeight);
    if (!_frame) {
        *error = std::string("the frame buffer could not be created: ") + SDL_GetError();
        return false;
    }

    // The font is looked for while the game starts; the first scene waits for it.
    _text = SdlTextEngine::CreateSearching(_renderer, [fontSearch](std::string* why) {
        const FontSearchResult& found = fontSearch.get();
        if (why) *why = found.error;
        return found.path;
    });
    TextEngine::Install(_text.get());
    Image::SetAlphaReader(&ReadSpriteAlpha);
    FrameCapture::Install([this](const BlurSettings& settings) { return CaptureBlurredFrame(settings); });
    SdlRenderTexture::Install(_renderer);
    _draw = std::make_unique<SdlDrawContext>(_renderer, static_cast<float>(_options.logicalHeight));
    _painter = std::make_unique<FramePainter>(_renderer, _frame, *_draw, _options.logicalWidth,
                                              _options.logicalHeight, SDL_Color{16, 18, 28, 255});
    // QUORBIT_WHOLE_FRAMES=1 draws every changed frame whole (to compare, in benchmarks).
    if (const char* whole = std::getenv("QUORBIT_WHOLE_FRAMES"); whole && *whole == '1')
        _painter->SetPartialDrawing(false);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        _draw->UseSoftwareRendererWays(_frame);
        // QUORBIT_SDL_TRIANGLES=1 leaves every triangle to SDL (to compare, in benchmarks).
        if (const char* sdlTriangles = std::getenv("QUORBIT_SDL_TRIANGLES");
            sdlTriangles && *sdlTriangles == '1')
            _draw->SetBlendRotatedQuads(false);
    }

    Platform::Install(std::make_shared<DesktopPlatform>(_options.appVersion, dataFolder));
    if (_options.headless || IsScripted()) {
        // A fixed clock makes headless and scripted runs replay exactly.
        SystemClock system;
        _fixedClock = std::make_shared<ManualClock>(system.RealtimeSeconds(), system.UnixSeconds());
        Clock::Install(_fixedClock);
    }
    // Text input runs only while a text field holds the focus.
    SDL_StopTextInput();
    EventSystem::InstallTextInputSwitch([](bool active) {
        if (active)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    });
    return true;
}

void Application::Shutdown() {
    if (!_sdlStarted) return;
    // The sound output closes while the rest is taken down.
    if (auto* audio = dynamic_cast<SdlAudioDevice*>(&AudioDevice::Current()))
        audio->BeginClose();
    _audioOpening = false;
    Runtime::Reset();
    EventSystem::InstallTextInputSwitch(nullptr);
    TextEngine::Install(nullptr);
    Image::SetAlphaReader(nullptr);
    FrameCapture::Install(nullptr);
    SdlRenderTexture::Install(nullptr);
    _painter.reset();
    _draw.reset();
    _text.reset();
    // Before the renderer goes; a blur texture going later is destroyed as it goes.
    _spareBlur->open = false;
    if (_spareBlur->texture)
        SDL_DestroyTexture(std::exchange(_spareBlur->texture, nullptr));
    if (_frame) SDL_DestroyTexture(_frame);
    _frame = nullptr;
    if (_renderer) SDL_DestroyRenderer(_renderer);
    _renderer = nullptr;
    if (_headlessSurface) SDL_FreeSurface(_headlessSurface);
    _headlessSurface = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    Clock::Install(nullptr);
    Platform::Install(nullptr);
    AudioDevice::Install(nullptr);
    // Even were the device still held elsewhere, its close is over before SDL quits.
    SdlAudioDevice::FinishClosing();
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    _sdlStarted = false;
}

void Application::RequestExit(int code, const std::string& message) {
    if (_exitCode < 0) {
        _exitCode = code;
        _exitMessage = message;
    }
    Runtime::Instance().RequestQuit();
}

void Application::PumpEvents() {
    auto& events = Runtime::Instance().Events();
    auto toWorld = [&](float px, float py) {
        int outW = _options.logicalWidth, outH = _options.logicalHeight;
        if (_window) SDL_GetRendererOutputSize(_renderer, &outW, &outH);
        const float s = std::min(static_cast<float>(outW) / _options.logicalWidth,
                                 static_cast<float>(outH) / _options.logicalHeight);
        const float offX = (outW - _options.logicalWidth * s) * 0.5f;
        const float offY = (outH - _options.logicalHeight * s) * 0.5f;
        const float lx = (px - offX) / s;
        const float ly = (py - offY) / s;
        return Vec2{lx, static_cast<float>(_options.logicalHeight) - ly};
    };
    auto windowToPixels = [&](int x, int y) {
        int winW = 1, winH = 1, outW = 1, outH = 1;
        if (_window) {
            SDL_GetWindowSize(_window, &winW, &winH);
            SDL_GetRendererOutputSize(_renderer, &outW, &outH);
        }
        return std::pair<float, float>{x * static_cast<float>(outW) / std::max(winW, 1),
                                       y * static_cast<float>(outH) / std::max(winH, 1)};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: Runtime::Instance().RequestQuit(); break;
            case SDL_APP_WILLENTERBACKGROUND: AppLifecycle::NotifyPause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: AppLifecycle::NotifyPause(false); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Touches arrive as finger events; SDL's mouse copies of them are dropped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                const auto [px, py] = windowToPixels(e.button.x, e.button.y);
                events.Enqueue({e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown
                                                              : InputEventType::PointerUp,
                                toWorld(px, py)});
                break;
            }
            case SDL_MOUSEWHEEL: {
                // The wheel stands in for a pinch on the desktop: SDL's precise notches at
                // the mouse's position.
                if (e.wheel.which == SDL_TOUCH_MOUSEID)
                    break;
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                const auto [px, py] = windowToPixels(mx, my);
                float notches = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                    notches = -notches;
                if (notches != 0)
                    events.Enqueue(InputEvent::Scroll(toWorld(px, py), notches));
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                const auto [px, py] = windowToPixels(e.motion.x, e.motion.y);
                events.Enqueue({InputEventType::PointerMove, toWorld(px, py)});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // One touch at a time: the first finger down is tracked until it lifts.
                const auto finger = static_cast<std::int64_t>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    if (_touchFinger >= 0) break;
                    _touchFinger = finger;
                } else if (finger != _touchFinger) {
                    break;
                }
                int outW = _options.logicalWidth, outH = _options.logicalHeight;
                if (_window) SDL_GetRendererOutputSize(_renderer, &outW, &outH);
                const Vec2 p = toWorld(e.tfinger.x * outW, e.tfinger.y * outH);
                const InputEventType type = e.type == SDL_FINGERDOWN   ? InputEventType::PointerDown
                                            : e.type == SDL_FINGERUP ? InputEventType::PointerUp
                                                                     : InputEventType::PointerMove;
                if (e.type == SDL_FINGERUP) _touchFinger = -1;
                events.Enqueue({type, p});
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat &&
                    (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                    events.Enqueue({InputEventType::Back, {}});
                } else if (!e.key.repeat && e.key.keysym.sym >= SDLK_F1 &&
                           e.key.keysym.sym <= SDLK_F12) {
                    events.Enqueue({InputEventType::Key,
                                    {},
                                    "F" + std::to_string(e.key.keysym.sym - SDLK_F1 + 1)});
                } else if (events.IsTextInputActive()) {
                    const SDL_Keycode key = e.key.keysym.sym;
                    if (key == SDLK_BACKSPACE) {
                        events.Enqueue({InputEventType::TextBackspace});
                    } else if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && !e.key.repeat) {
                        events.Enqueue({InputEventType::TextSubmit});
                    } else if (key == SDLK_v && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) &&
                               !e.key.repeat && SDL_HasClipboardText()) {
                        // A paste arrives as typed text; the field keeps what fits its line.
                        if (char* clip = SDL_GetClipboardText()) {
                            events.Enqueue({InputEventType::TextInput, {}, clip});
                            SDL_free(clip);
                        }
                    }
                }
                break;
            case SDL_TEXTINPUT:
                if (events.IsTextInputActive())
                    events.Enqueue({InputEventType::TextInput, {}, e.text.text});
                break;
            case SDL_TEXTEDITING:
                if (events.IsTextInputActive())
                    events.Enqueue({InputEventType::TextComposition, {}, e.edit.text});
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    events.Enqueue({InputEventType::FocusLost, {}});
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    events.Enqueue({InputEventType::FocusGained, {}});
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    // A minimised window is the desktop's "sent to the background".
                    AppLifecycle::NotifyPause(true);
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    AppLifecycle::NotifyPause(false);
                }
                // The window's pixels may be gone or its size changed: show the frame again.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                    _windowInvalid = true;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The frame texture's pixels are gone: the next frame is drawn whole.
                if (_painter) _painter->Invalidate();
                _windowInvalid = true;
                break;
            default: break;
        }
    }
}

void Application::Render() {
    // The tree is drawn into a recording first; only what differs from the last drawn
    // frame (or the whole frame, when its textures changed since) is rasterised.
    _recording.Clear();
    UiTree::DrawAll(_recording);
    // What a later opaque panel or picture hides is neither drawn nor compared.
    _recording.DropHiddenCalls(_options.logicalWidth, _options.logicalHeight);
    const FramePainter::Outcome outcome = _painter->Paint(_recording);
    const bool unchanged = outcome == FramePainter::Outcome::Kept;
    if (unchanged) {
        ++_keptFrames;
    } else {
        ++_drawnFrames;
        if (outcome == FramePainter::Outcome::DrawnInPart) ++_framesDrawnInPart;
        _drawnPixels += _painter->LastDrawnPixels();
    }
    if (_window && (!unchanged || _windowInvalid)) {
        PresentToWindow();
        _windowInvalid = false;
        ++_presentedFrames;
    }
}

void Application::PresentToWindow() {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    const float s = std::min(static_cast<float>(outW) / _options.logicalWidth,
                             static_cast<float>(outH) / _options.logicalHeight);
    const SDL_FRect dst{(outW - _options.logicalWidth * s) * 0.5f,
                        (outH - _options.logicalHeight * s) * 0.5f, _options.logicalWidth * s,
                        _options.logicalHeight * s};
    SDL_RenderCopyF(_renderer, _frame, nullptr, &dst);
    SDL_RenderPresent(_renderer);
}

SDL_Surface* Application::CaptureFrame() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, _options.logicalWidth,
                                                          _options.logicalHeight, 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_SetRenderTarget(_renderer, _frame);
    const int rc = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                        surface->pitch);
    SDL_SetRenderTarget(_renderer, nullptr);
    if (rc != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

std::shared_ptr<const Sprite> Application::CaptureBlurredFrame(const BlurSettings& settings) {
    const int width = _options.logicalWidth, height = _options.logicalHeight;
    // The blur is written straight into the texture's own pixels, in the frame's format:
    // no copy of it is made on the way. (Popups draw it untinted, so none is kept for a
    // tinted copy either.)
    // The last popup's blur texture, once nothing draws it any more, is written over
    // rather than a new one made: a new one's 2 MB are cleared, and their pages touched
    // for the first time, before the blur writes them.
    SDL_Texture* made = std::exchange(_spareBlur->texture, nullptr);
    Uint32 spareFormat = 0;
    int spareAccess = 0, spareWidth = 0, spareHeight = 0;
    if (made &&
        (SDL_QueryTexture(made, &spareFormat, &spareAccess, &spareWidth, &spareHeight) != 0 ||
         spareFormat != SDL_PIXELFORMAT_RGBA32 || spareAccess != SDL_TEXTUREACCESS_STREAMING ||
         spareWidth != width || spareHeight != height)) {
        SDL_DestroyTexture(made);
        made = nullptr;
    }
    if (!made)
        made = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (!made)
        return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(made, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(made);
        return nullptr;
    }
    // The frame is read a band of rows at a time, each shrunk while it is still in the
    // cache: read whole, its rows went out to memory and came back for the shrink.
    // An overlay is laid over the blur here only where the frame would have it blitted
    // over with the same bytes.
    BlurSettings laid = settings;
    if (laid.overlayAlpha > 0 && !_draw->FillBlitsAsOverlay(laid.overlay[0], laid.overlay[1],
                                                            laid.overlay[2], laid.overlayAlpha))
        laid.overlayAlpha = 0;
    SDL_SetRenderTarget(_renderer, _frame);
    const bool blurred = BoxBlur::ApplyIntoFromBands(
        width, height, laid,
        [&](int y0, int rows, std::uint8_t* into) {
            const SDL_Rect band{0, y0, width, rows};
            return SDL_RenderReadPixels(_renderer, &band, SDL_PIXELFORMAT_RGBA32, into,
                                        width * 4) == 0;
        },
        static_cast<std::uint8_t*>(pixels), pitch);
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_UnlockTexture(made);
    if (!blurred) {
        SDL_DestroyTexture(made);
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    auto texture = std::make_shared<SdlTexture>(made, width, height);
    // One is kept for the next popup (till shutdown); a second one going is destroyed.
    texture->SetRecycler([spare = _spareBlur](SDL_Texture* gone) {
        if (spare->open && !spare->texture)
            spare->texture = gone;
        else
            SDL_DestroyTexture(gone);
    });
    texture->SetPixelsFixed(true);
    texture->SetOpaque(true);
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "frame_blur";
    sprite->texture = std::move(texture);
    sprite->rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    sprite->pixelsPerUnit = 1;
    sprite->opaque = true;  // a frame read back: every pixel is opaque
    sprite->overlayBlended = laid.overlayAlpha > 0;
    return sprite;
}

bool Application::SaveScreenshot(const std::string& path, std::string* error) {
    SDL_Surface* surface = CaptureFrame();
    if (!surface) {
        if (error) *error = std::string("the frame could not be read: ") + SDL_GetError();
        return false;
    }
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        if (error) *error = "the screenshot " + path + " could not be written: " + IMG_GetError();
        return false;
    }
    return true;
}

int Application::Run(const AppOptions& options, const AppHooks& hooks) {
    _options = options;
    std::string error;
    int code = 1;
    if (!Init(&error, &code)) {
        PrintError(error);
        Shutdown();
        return code;
    }
    _script = std::make_unique<ScriptRunner>();
    _script->currentSceneName = [] {
        Scene* top = Runtime::Instance().Scenes().Top();
        return top ? top->Name() : std::string();
    };
    _script->takeScreenshot = [this](const std::string& path) {
        std::string why;
        if (!SaveScreenshot(path, &why)) throw ScriptFailure(why);
    };
    // expect-pages-only [ATLAS|ATLAS/PAGE...]: every atlas page loaded so far belongs to one
    // of the named atlases or is one of the named pages (with none named: no page was loaded).
    _script->Register("expect-pages-only", -1, [](const ScriptRunner::Line& line, int) {
        std::string stray;
        const auto named = [&](const std::string& what) {
            return std::find(line.args.begin(), line.args.end(), what) != line.args.end();
        };
        for (const std::string& page : SpriteAtlas::PageLoads()) {
            if (!named(page.substr(0, page.find('/'))) && !named(page)) stray += " " + page;
        }
        if (!stray.empty()) throw ScriptFailure("pages of other atlases were loaded:" + stray);
        return ScriptRunner::Status::Done;
    });
    if (hooks.registerScriptCommands) hooks.registerScriptCommands(*_script);
    if (!_options.scriptPath.empty()) {
        try {
            _script->LoadFile(_options.scriptPath);
        } catch (const std::exception& e) {
            PrintError(e.what());
            Shutdown();
            return 2;
        }
    }

    auto& runtime = Runtime::Instance();
    try {
        if (hooks.beforeFirstScene) hooks.beforeFirstScene();
        // Without a font nothing can be shown: the run ends as if it had not started.
        if (std::string fontError; !_text->WaitForFont(&fontError)) {
            PrintError(fontError);
            Shutdown();
            return 1;
        }
        if (!runtime.QuitRequested()) {
            runtime.Scenes().LoadImmediate(hooks.firstScene, LoadSceneMode::Single);
            if (hooks.afterFirstScene) hooks.afterFirstScene();
        }
    } catch (...) {
        Log::Exception(std::current_exception());
    }

    const bool fixedStep = _options.headless || IsScripted();
    int frames = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!runtime.QuitRequested()) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        PumpEvents();
        // The sound output opens once the first frame is drawn (SDL reads its hints and
        // starts its audio there, on a thread: none is set or started here from then on),
        // and music asked for before it was open starts as soon as it is.
        if (_audioOpening && frames > 0) {
            auto* audio = dynamic_cast<SdlAudioDevice*>(&AudioDevice::Current());
            if (audio) audio->BeginOpening();
            _audioOpening = audio && audio->Settle();
        }
        if (_script->IsLoaded() && !_script->IsFinished()) {
            try {
                _script->Tick();
            } catch (const std::exception& e) {
                RequestExit(3, std::string("script failed: ") + e.what());
            }
        }
        float dt = kFixedStep;
        if (!fixedStep) {
            const Uint64 now = SDL_GetPerformanceCounter();
            dt = static_cast<float>(std::clamp((now - last) / frequency, 0.0, 0.25));
            last = now;
        } else {
            _fixedClock->Advance(kFixedStep);
        }
        runtime.Step(dt);
        if (_undrawnFrames > 0)
            --_undrawnFrames;
        else
            Render();
        ++frames;
        if (_options.frames > 0 && frames >= _options.frames) runtime.RequestQuit();
        if (_script->IsLoaded() && _script->IsFinished() && _options.frames <= 0) runtime.RequestQuit();
        const auto& realTime = RealTimeCondition();
        if (!fixedStep || (realTime && realTime())) {
            const double spent = (SDL_GetPerformanceCounter() - frameStart) / frequency;
            const double wait = 1.0 / 60.0 - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }

    if (_script->IsLoaded() && !_script->IsFinished() && _exitCode < 0) {
        RequestExit(3, "script failed: the run ended before the script finished");
    }
    if (!_options.screenshotPath.empty()) {
        if (!SaveScreenshot(_options.screenshotPath, &error)) {
            PrintError(error);
            if (_exitCode < 0) _exitCode = 1;
        }
    }
    if (hooks.beforeShutdown) hooks.beforeShutdown();
    Shutdown();
    if (_exitCode > 0 && !_exitMessage.empty()) PrintError(_exitMessage);
    return _exitCode < 0 ? 0 : _exitCode;
}

}  // namespace engine
