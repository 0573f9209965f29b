#include "app/AppDelegate.h"

#include "app/EssentialObjectHolder.h"
#include "engine/core/Platform.h"
#include "engine/tween/TweenManager.h"

namespace quorbit {

void AppDelegate::OnInitializeBeforeSceneLoad() {
    // The frame rate (60, no vertical sync) and the single tracked touch are fixed by
    // the engine's application shell. The front canvas, made first, connects the touch
    // blocker and the back key to the input system.
    EssentialObjectHolder::InstantiateEssentialObjects();
}

void AppDelegate::OnInitializeAfterSceneLoad() {
    // Screen sleep follows the player's no-sleep option; until the player state exists
    // the operating system's own setting applies.
    engine::Platform::Current().SetScreenSaverEnabled(true);
    // Tweens made without an easing move linearly.
    engine::TweenManager::SetDefaultEase(engine::Ease::Linear);
}

}  // namespace quorbit
