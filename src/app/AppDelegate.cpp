#include "app/AppDelegate.h"

#include "app/BackKeyActionRegister.h"
#include "app/EssentialObjectHolder.h"
#include "app/TouchBlockerCounter.h"
#include "engine/core/Platform.h"

namespace quorbit {

void AppDelegate::OnInitializeBeforeSceneLoad() {
    // The frame rate (60, no vertical sync) and the single tracked touch are fixed by
    // the engine's application shell.
    TouchBlockerCounter::Install();
    BackKeyList::Install();
    EssentialObjectHolder::InstantiateEssentialObjects();
}

void AppDelegate::OnInitializeAfterSceneLoad() {
    // Screen sleep follows the player's no-sleep option; until the player state exists
    // the operating system's own setting applies.
    engine::Platform::Current().SetScreenSaverEnabled(true);
}

}  // namespace quorbit
