#include "ui/front/PopupView.h"

#include "ui/animation/AnimationUtil.h"
#include "ui/button/VnButton.h"

namespace quorbit {

void PopupView::Init() {
    SetOnPushBackKey([this] { PlayCloseAnimation(); });
    VnButtonExtension::SetOnPointerClickCallbackIfExists(_closeButton,
                                                         [this] { PlayCloseAnimation(); });
    VnButtonExtension::SetOnPointerClickCallbackIfExists(_closeUnderlayButton,
                                                         [this] { PlayCloseAnimation(); });
    if (_popupRoot)
        AnimationUtil::PlayPopupShowAnimation(*this, *_popupRoot, nullptr);
}

void PopupView::PlayCloseAnimation() {
    // The close button, the underlay and the back key may all arrive before the animation
    // ends: one close.
    if (_isClosing)
        return;
    _isClosing = true;
    if (!_popupRoot) {
        if (_onClosePopup)
            _onClosePopup();
        return;
    }
    // The action is read when the animation ends, so a presenter may still set it.
    AnimationUtil::PlayPopupHideAnimation(*this, *_popupRoot, [this] {
        if (_onClosePopup)
            _onClosePopup();
    });
}

}  // namespace quorbit
