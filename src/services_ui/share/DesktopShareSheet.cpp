/*
 * Offers to keep a picture through a chain of popups: Share opens the confirm popup, its OK action
 * runs SaveToScreenshots, and a message popup then reports the outcome. The share callback is
 * copied into each popup's lambda, so it outlives the Share call and is passed on with the closing
 * message instead of running straight after the copy. Cancelling and a failed copy both report
 * false with an empty target.
 */
#include "services_ui/share/DesktopShareSheet.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/ui/RichText.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Local time to the second, for example "20240305_140709": 15 characters, well inside the 32-byte
// buffer.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
    return text;
}

}  // namespace

// Writes to error without checking it, so it must not be null. An empty result is the only sign of
// failure.
std::string DesktopShareSheet::SaveToScreenshots(const std::string& filePath, std::string* error) {
    std::error_code ec;
    const fs::path folder = fs::path(engine::Platform::Current().DataFolder()) / "screenshots";
    fs::create_directories(folder, ec);
    if (ec) {
        *error = folder.string() + ": " + ec.message();
        return {};
    }
    const std::string stem = "quorbit_" + TimeStamp();
    fs::path target = folder / (stem + ".png");
    // Two pictures in one second share a stem, so the second becomes
    // "quorbit_20240305_140709_2.png" and the third ends in "_3". If exists itself fails it
    // returns false, which ends the loop and leaves the copy to report the trouble.
    for (int n = 2; fs::exists(target, ec); ++n)
        target = folder / (stem + "_" + std::to_string(n) + ".png");
    // Without copy options an existing target is an error, so an earlier picture is not
    // overwritten.
    fs::copy_file(filePath, target, ec);
    if (ec) {
        *error = target.string() + ": " + ec.message();
        return {};
    }
    return target.string();
}

void DesktopShareSheet::Share(const std::string& filePath, const std::string& subject,
                              const std::string& text, Callback callback) {
    (void)text;  // the desktop has no one to send the text to; the picture is kept
    FrontCanvas::OpenConfirmPopup(
        subject, Text("co_share_desktop_confirm"), std::nullopt, Text("co_share_desktop_save"),
        std::nullopt, {},
        [filePath, callback] {
            std::string error;
            const std::string saved = SaveToScreenshots(filePath, &error);
            if (saved.empty()) {
                engine::Log::Warning("The screenshot could not be kept: " + error);
                FrontCanvas::OpenMessagePopup(std::nullopt, Text("co_share_desktop_failed"),
                                              std::nullopt, std::nullopt, [callback] {
                                                  if (callback)
                                                      callback(false, "");
                                              });
                return;
            }
            engine::Platform::Current().SetClipboardText(saved);
            // The clipboard gets the plain path, while the popup gets an escaped one, because its
            // text is read as markup.
            FrontCanvas::OpenMessagePopup(
                std::nullopt,
                LocalizedString::Replace(Text("co_share_desktop_saved"), "path",
                                         engine::RichText::Escape(saved)),
                std::nullopt, std::nullopt, [callback, saved] {
                    if (callback)
                        callback(true, saved);
                });
        },
        [callback] {
            if (callback)
                callback(false, "");
        });
}

}  // namespace quorbit
