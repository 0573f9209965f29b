/*
 * Hooks a click listener onto the engine button of the same object, which plays the clip through
 * AudioManager.
 */
#include "services/audio/ButtonSE.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "services/audio/AudioManager.h"

namespace quorbit {

void ButtonSE::Start() {
    AudioManager* audio = AudioManager::Instance();
    if (!_se && audio)
        _se = audio->TapSE();
    if (auto* button = GetObject().GetComponent<engine::Button>()) {
        // The listener copies the clip, so a SetSe after Start changes nothing.
        button->OnClick().AddListener([se = _se] {
            if (AudioManager* manager = AudioManager::Instance())
                manager->PlaySE(se);
        });
    }
}

}  // namespace quorbit
