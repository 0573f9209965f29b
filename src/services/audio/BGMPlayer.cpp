/*
 * Hands its clip to AudioManager at scene start; without a manager, nothing happens.
 */
#include "services/audio/BGMPlayer.h"

#include "services/audio/AudioManager.h"

namespace quorbit {

void BGMPlayer::Start() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->ChangeBGM(_bgm);
}

}  // namespace quorbit
