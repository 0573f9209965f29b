/*
 * Gives a scene's view its draw order, its back-key hook and the refresh of its resource header.
 * Each step does nothing when the part it needs was not set or found.
 */
#include "ui/front/View.h"

#include "engine/core/Runtime.h"

namespace quorbit {

void View::SetUiCanvasSortOrderAsTopScene() {
    if (_uiCanvas) {
        // With 2 scenes loaded the order is 2000, so this must run after the scene is counted as
        // loaded.
        _uiCanvas->SetSortOrder(
            static_cast<int>(engine::Runtime::Instance().Scenes().LoadedCount()) * 1000);
    }
}

void View::RegisterBackKeyActionIfExists() {
    _backKeyActionRegister = GetObject().GetComponent<BackKeyActionRegister>();
    if (!_backKeyActionRegister)
        return;
    // The action is read at each press, so SetOnPushBackKey may be called before or after this.
    _backKeyActionRegister->OnBack = [this] {
        if (_onPushBackKey)
            _onPushBackKey();
    };
}

void View::ApplyUserResourceImmediately() {
    if (_userResourceUi)
        _userResourceUi->ApplyImmediately();
}

void View::ApplyUserResourceWithAnimation() {
    if (_userResourceUi)
        _userResourceUi->ApplyWithAnimation();
}

}  // namespace quorbit
