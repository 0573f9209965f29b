#include "ui/util/TouchUtil.h"

#include "engine/core/Runtime.h"

namespace quorbit {

bool TouchUtil::IsTouching() { return engine::Runtime::Instance().Events().IsPointerHeld(); }

std::optional<TouchPhase> TouchUtil::GetTouchPhase() {
    const auto& events = engine::Runtime::Instance().Events();
    if (events.PointerWentDownThisFrame()) return TouchPhase::Began;
    if (events.PointerWentUpThisFrame()) return TouchPhase::Ended;
    if (events.IsPointerHeld()) return TouchPhase::Moved;
    return std::nullopt;
}

std::optional<engine::Vec2> TouchUtil::GetPosition() {
    if (!GetTouchPhase()) return std::nullopt;
    return engine::Runtime::Instance().Events().PointerPosition();
}

}  // namespace quorbit
