// The desktop answers to the platform questions: SDL's preference folder (or the
// folder given on the command line), the system browser, the clipboard, the screen
// saver, and quitting by ending the frame loop.
#pragma once

#include "engine/core/Platform.h"

namespace engine {

class DesktopPlatform final : public Platform {
public:
    DesktopPlatform(std::string appVersion, std::string dataFolder)
        : _version(std::move(appVersion)), _dataFolder(std::move(dataFolder)) {}

    std::string AppVersion() const override { return _version; }
    std::string DataFolder() const override { return _dataFolder; }
    bool IsMobilePlatform() const override { return false; }
    bool OpenUrl(const std::string& url, std::string* error) override;
    bool SetClipboardText(const std::string& text) override;
    void SetScreenSaverEnabled(bool enabled) override;
    void Quit() override;

private:
    std::string _version;
    std::string _dataFolder;
};

}  // namespace engine
