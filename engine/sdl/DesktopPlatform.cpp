#include "engine/sdl/DesktopPlatform.h"

#include <SDL.h>

#include "engine/core/Runtime.h"

namespace engine {

bool DesktopPlatform::OpenUrl(const std::string& url, std::string* error) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

bool DesktopPlatform::SetClipboardText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

void DesktopPlatform::SetScreenSaverEnabled(bool enabled) {
    // SDL blocks the screen saver by default, so letting it run must be asked for.
    if (enabled) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

void DesktopPlatform::Quit() { Runtime::Instance().RequestQuit(); }

}  // namespace engine
