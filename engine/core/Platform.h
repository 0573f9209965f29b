// What the game asks of the operating system: the app version, the data folder,
// opening addresses, the clipboard, the screen saver and quitting. The desktop layer
// implements it with SDL; tests install TestPlatform and read back what was asked.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Platform {
public:
    virtual ~Platform() = default;

    virtual std::string AppVersion() const = 0;
    // The folder for the player's files; created by the platform and writable.
    virtual std::string DataFolder() const = 0;
    virtual bool IsMobilePlatform() const = 0;
    virtual bool IsAndroid() const { return false; }
    // Opens an address in the system's browser; false (with a reason) on failure.
    virtual bool OpenUrl(const std::string& url, std::string* error) = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;
    // Lets the screen dim and sleep (true) or keeps it awake (false).
    virtual void SetScreenSaverEnabled(bool enabled) = 0;
    // Ends the frame loop cleanly after the current frame.
    virtual void Quit() = 0;

    static Platform& Current();
    // The installed platform itself, for a layer that wraps it.
    static std::shared_ptr<Platform> CurrentShared();
    static void Install(std::shared_ptr<Platform> platform);
};

// Records every request; nothing reaches the operating system.
class TestPlatform : public Platform {
public:
    std::string version = "1.0.0";
    std::string dataFolder = "/tmp";
    bool mobile = false;
    bool openUrlSucceeds = true;
    std::vector<std::string> openedUrls;
    std::string clipboard;
    bool screenSaverEnabled = false;
    int quitCount = 0;

    std::string AppVersion() const override { return version; }
    std::string DataFolder() const override { return dataFolder; }
    bool IsMobilePlatform() const override { return mobile; }
    bool OpenUrl(const std::string& url, std::string* error) override;
    bool SetClipboardText(const std::string& text) override {
        clipboard = text;
        return true;
    }
    void SetScreenSaverEnabled(bool enabled) override { screenSaverEnabled = enabled; }
    void Quit() override;
};

}  // namespace engine
