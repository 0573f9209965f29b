/*
 * Passes each blurred capture request to one shared provider, which Install replaces, or removes
 * when given an empty function.
 */
#include "engine/ui/FrameCapture.h"

namespace engine {
namespace {

FrameCapture::Provider& Installed() {
    static FrameCapture::Provider provider;
    return provider;
}

}  // namespace

std::shared_ptr<const Sprite> FrameCapture::CaptureBlurred(const BlurSettings& settings) {
    if (!Installed())
        return nullptr;
    // Counted before the provider runs, so a capture that returns null still counts.
    ++_count;
    return Installed()(settings);
}

void FrameCapture::Install(Provider provider) {
    Installed() = std::move(provider);
}

bool FrameCapture::IsAvailable() {
    return static_cast<bool>(Installed());
}

}  // namespace engine
