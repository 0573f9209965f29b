// The last drawn frame as a PNG file: the 540x960 logical frame, not the letterboxed
// window, as 24-bit RGB. Tests without a renderer install their own writer.
#pragma once

#include <functional>
#include <string>

namespace quorbit {

class ScreenCapture {
public:
    using Writer = std::function<bool(const std::string& path, std::string* error)>;

    // Writes the frame to path (replacing an earlier file); false with a reason otherwise.
    static bool WritePng(const std::string& path, std::string* error);
    // The app's folder for passing files on (created on first use).
    static std::string TemporaryCacheFolder();
    // nullptr goes back to reading the application's frame.
    static void SetWriter(Writer writer);
};

}  // namespace quorbit
