// A software renderer drawing into memory at 540x960, with the game's text engine, for
// benchmarks that draw frames without a window. With QUORBIT_BENCH_WINDOW=1 (under Xvfb:
// scripts/bench.sh runs the frame benchmarks both ways) it draws through SDL's
// accelerated renderer of a real window instead, the path of a player's window.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Screen.h"
#include "engine/sdl/FontLocator.h"
#include "engine/sdl/FramePainter.h"
#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlTextEngine.h"
#include "engine/ui/FrameRecording.h"
#include "engine/ui/UiTree.h"

namespace quorbit::bench {

class HeadlessHarness {
public:
    HeadlessHarness() {
        const char* window = std::getenv("QUORBIT_BENCH_WINDOW");
        _windowed = window && std::string(window) == "1";
        if (!_windowed) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
        if (_windowed) {
            _window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, 0);
            if (!_window) throw std::runtime_error(SDL_GetError());
            _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            if (!_renderer) throw std::runtime_error(SDL_GetError());
        } else {
            _surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
            _renderer = SDL_CreateSoftwareRenderer(_surface);
        }
        _target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 540, 960);
        std::string error;
        const std::string font = engine::FontLocator::FindJapaneseFont(&error);
        _text = engine::SdlTextEngine::Create(_renderer, font, &error);
        if (!_text) throw std::runtime_error(error);
        engine::TextEngine::Install(_text.get());
        engine::Screen::SetLogicalSize(540, 960);
        _draw = std::make_unique<engine::SdlDrawContext>(_renderer, 960.0f);
        // As the application: glyph quads become blits on the software renderer only.
        _draw->SetBlitAxisAlignedQuads(!_windowed);
        if (!_windowed) _draw->SetOpaqueFrameTarget(_target);
        _draw->SetTintedCopies(!_windowed);
        _painter = std::make_unique<engine::FramePainter>(_renderer, _target, *_draw, 540, 960,
                                                          SDL_Color{16, 18, 28, 255});
        static bool said = false;
        if (!said) {
            said = true;
            std::printf("frame benchmarks on %s\n",
                        _windowed ? "the accelerated renderer of a window" : "the software renderer");
        }
    }
    ~HeadlessHarness() {
        engine::TextEngine::Install(nullptr);
        _painter.reset();
        _draw.reset();
        _text.reset();
        SDL_DestroyTexture(_target);
        SDL_DestroyRenderer(_renderer);
        if (_surface) SDL_FreeSurface(_surface);
        if (_window) SDL_DestroyWindow(_window);
        SDL_Quit();
    }
    HeadlessHarness(const HeadlessHarness&) = delete;
    HeadlessHarness& operator=(const HeadlessHarness&) = delete;

    // Draws every canvas into the frame target, as the game does each frame.
    void DrawFrame() {
        SDL_SetRenderTarget(_renderer, _target);
        SDL_SetRenderDrawColor(_renderer, 16, 18, 28, 255);
        SDL_RenderClear(_renderer);
        engine::UiTree::DrawAll(*_draw);
        SDL_SetRenderTarget(_renderer, nullptr);
    }
    // Draws a frame as the game itself does (Application::Render): the tree into a
    // recording, and the frame texture brought to it by the frame painter, which keeps
    // what did not change; the software renderer's own drawing paths turned on as the game
    // turns them on.
    void DrawGameFrame() {
        if (!_gamePaths) {
            _gamePaths = true;
            _draw->SetStretchedCopies(!_windowed);
            _draw->SetBlendRotatedQuads(!_windowed);
        }
        _recording.Clear();
        engine::UiTree::DrawAll(_recording);
        _painter->Paint(_recording);
    }
    // Issues recorded draw calls straight to the renderer (a raw floor).
    void Replay(const engine::FrameRecording& calls) {
        SDL_SetRenderTarget(_renderer, _target);
        SDL_SetRenderDrawColor(_renderer, 16, 18, 28, 255);
        SDL_RenderClear(_renderer);
        calls.Replay(*_draw);
        SDL_SetRenderTarget(_renderer, nullptr);
    }
    // Reads one pixel back so that the software renderer has really finished.
    std::uint32_t ReadPixel() {
        std::uint32_t pixel = 0;
        SDL_Rect r{0, 0, 1, 1};
        SDL_SetRenderTarget(_renderer, _target);
        SDL_RenderReadPixels(_renderer, &r, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        SDL_SetRenderTarget(_renderer, nullptr);
        return pixel;
    }
    int DrawCalls() const { return _draw->DrawCalls(); }
    SDL_Renderer* Renderer() const { return _renderer; }
    void ResetStats() { _draw->ResetStats(); }

private:
    bool _windowed = false;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _target = nullptr;
    std::unique_ptr<engine::SdlTextEngine> _text;
    std::unique_ptr<engine::SdlDrawContext> _draw;
    std::unique_ptr<engine::FramePainter> _painter;
    engine::FrameRecording _recording;
    bool _gamePaths = false;
};

}  // namespace quorbit::bench
