/*
 * Writes a picture of the current frame through one switchable writer. WritePng uses the writer
 * set by SetWriter, or else reads the running application's frame, converts it and saves it with
 * SDL_image. Both routes report failure as false with a reason.
 */
#include "services_ui/share/ScreenCapture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Platform.h"
#include "engine/sdl/Application.h"

namespace quorbit {
namespace {

// An empty writer means that the application's frame is used.
ScreenCapture::Writer& InstalledWriter() {
    static ScreenCapture::Writer writer;
    return writer;
}

bool WriteApplicationFrame(const std::string& path, std::string* error) {
    engine::Application* app = engine::Application::Current();
    if (!app) {
        *error = "no frame has been drawn";
        return false;
    }
    SDL_Surface* frame = app->CaptureFrame();
    if (!frame) {
        *error = std::string("the frame could not be read: ") + SDL_GetError();
        return false;
    }
    // The conversion makes a new surface, so the captured one is freed at once, whether or not the
    // conversion worked.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(frame);
    if (!rgb) {
        *error = std::string("the frame could not be converted: ") + SDL_GetError();
        return false;
    }
    const bool saved = IMG_SavePNG(rgb, path.c_str()) == 0;
    SDL_FreeSurface(rgb);
    if (!saved)
        *error = path + ": " + IMG_GetError();
    return saved;
}

}  // namespace

bool ScreenCapture::WritePng(const std::string& path, std::string* error) {
    // Writers get a real string to write to even when the caller passed a null error.
    std::string why;
    const bool written =
        InstalledWriter() ? InstalledWriter()(path, &why) : WriteApplicationFrame(path, &why);
    if (!written && error)
        *error = why;
    return written;
}

std::string ScreenCapture::TemporaryCacheFolder() {
    const auto folder = std::filesystem::path(engine::Platform::Current().DataFolder()) / "cache";
    // With an error code the call does not throw, and the path is returned either way.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder.string();
}

void ScreenCapture::SetWriter(Writer writer) {
    InstalledWriter() = std::move(writer);
}

}  // namespace quorbit
