// The last drawn frame, read back once and blurred, as a sprite for popup backgrounds.
// The drawing layer installs the reader; without one (tests without a renderer) there is
// no capture and callers fall back to a plain dim.
#pragma once

#include <functional>
#include <memory>

#include "engine/ui/BoxBlur.h"
#include "engine/ui/Draw.h"

namespace engine {

class FrameCapture {
public:
    using Provider = std::function<std::shared_ptr<const Sprite>(const BlurSettings&)>;

    static std::shared_ptr<const Sprite> CaptureBlurred(const BlurSettings& settings = {});
    static void Install(Provider provider);
    static bool IsAvailable();
    // Captures taken since start (a popup blurs once when it opens, never per frame).
    static int CaptureCount() { return _count; }

private:
    static inline int _count = 0;
};

}  // namespace engine
