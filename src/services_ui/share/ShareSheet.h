// The system share sheet: a picture file, a subject and a text go out, and the callback
// tells whether the share was done and where it went. The desktop's sheet saves the
// picture for the player (DesktopShareSheet); tests install their own.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quorbit {

class ShareSheet {
public:
    using Callback = std::function<void(bool isDone, const std::string& shareTarget)>;

    virtual ~ShareSheet() = default;
    virtual void Share(const std::string& filePath, const std::string& subject,
                       const std::string& text, Callback callback) = 0;

    // The installed sheet; the desktop one until another is installed.
    static ShareSheet& Current();
    // nullptr goes back to the desktop sheet.
    static void Install(std::shared_ptr<ShareSheet> sheet);
};

}  // namespace quorbit
