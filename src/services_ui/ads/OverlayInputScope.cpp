/*
 * Swaps the runtime's back-key, focus and blocker handling for the lifetime of one object and puts
 * it back at the end. The two handlers are saved and moved back, so nested scopes must end in
 * reverse order of creation.
 */
#include "services_ui/ads/OverlayInputScope.h"

#include "engine/core/Runtime.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit {

OverlayInputScope::OverlayInputScope(std::function<void()> onBack,
                                     std::function<void(bool focused)> onFocus) {
    auto& events = engine::Runtime::Instance().Events();
    _previousBack = events.OnBackKey;
    _previousFocus = events.OnFocusChanged;
    events.SetBlockerQuery([] { return FrontCanvas::IsInputFrozen(); });
    events.OnBackKey = [onBack = std::move(onBack)] {
        if (!FrontCanvas::IsInputFrozen() && onBack)
            onBack();
    };
    events.OnFocusChanged = [previous = _previousFocus,
                             onFocus = std::move(onFocus)](bool focused) {
        if (onFocus)
            onFocus(focused);
        // The earlier focus handler still runs, after the overlay's own; the earlier back-key
        // handler stays silent until the scope ends.
        if (previous)
            previous(focused);
    };
}

OverlayInputScope::~OverlayInputScope() {
    auto& events = engine::Runtime::Instance().Events();
    events.SetBlockerQuery(
        [] { return FrontCanvas::IsBlocking() || FrontCanvas::IsInputFrozen(); });
    events.OnBackKey = std::move(_previousBack);
    events.OnFocusChanged = std::move(_previousFocus);
}

}  // namespace quorbit
