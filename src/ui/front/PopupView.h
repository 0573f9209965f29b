// The view of a popup-style scene: its close button, its underlay and the back key all
// play the popup closing animation and then run OnClosePopup (the presenter makes that
// pop the scene); the opening animation plays when the view initialises.
#pragma once

#include <functional>

#include "engine/ui/Canvas.h"
#include "ui/front/View.h"

namespace quorbit {

class VnButton;

class PopupView : public View {
public:
    void SetCloseButton(VnButton* button) { _closeButton = button; }
    void SetCloseUnderlayButton(VnButton* button) { _closeUnderlayButton = button; }
    void SetPopupRoot(engine::CanvasGroup* root) { _popupRoot = root; }
    void SetOnClosePopup(std::function<void()> action) { _onClosePopup = std::move(action); }

    // A derived view that adds its own set-up calls this first.
    void Init() override;
    // The closing animation, then OnClosePopup; once, however many closes arrive.
    void PlayCloseAnimation();

    std::string TypeName() const override { return "quorbit::PopupView"; }

private:
    VnButton* _closeButton = nullptr;
    VnButton* _closeUnderlayButton = nullptr;
    engine::CanvasGroup* _popupRoot = nullptr;
    std::function<void()> _onClosePopup;
    bool _isClosing = false;
};

}  // namespace quorbit
