// The platform of a scripted run: the game's requests to open an address or fill the
// clipboard are recorded for the script's checks instead of reaching the desktop (a test
// run must not start a browser), and the script can make the next address fail to open.
// A run can also refuse to quit.
// Everything else goes to the platform it wraps.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Platform.h"

namespace quorbit {

class ScriptedPlatform final : public engine::Platform {
public:
    explicit ScriptedPlatform(std::shared_ptr<engine::Platform> wrapped)
        : _wrapped(std::move(wrapped)) {}

    std::string AppVersion() const override { return _wrapped->AppVersion(); }
    std::string DataFolder() const override { return _wrapped->DataFolder(); }
    bool IsMobilePlatform() const override { return _wrapped->IsMobilePlatform(); }
    bool IsAndroid() const override { return _wrapped->IsAndroid(); }
    bool OpenUrl(const std::string& url, std::string* error) override {
        if (_failNextOpen) {
            _failNextOpen = false;
            if (error)
                *error = "the script made this address fail to open";
            return false;
        }
        openedUrls.push_back(url);
        return true;
    }
    bool SetClipboardText(const std::string& text) override {
        clipboard = text;
        return true;
    }
    void SetScreenSaverEnabled(bool enabled) override { _wrapped->SetScreenSaverEnabled(enabled); }
    void Quit() override {
        ++quitRequests;
        if (!refuseQuit)
            _wrapped->Quit();
    }

    void FailNextOpen() { _failNextOpen = true; }

    std::vector<std::string> openedUrls;
    std::optional<std::string> clipboard;
    // A run that must go on whatever is tapped (the monkey) counts quits instead.
    bool refuseQuit = false;
    int quitRequests = 0;

private:
    std::shared_ptr<engine::Platform> _wrapped;
    bool _failNextOpen = false;
};

}  // namespace quorbit
