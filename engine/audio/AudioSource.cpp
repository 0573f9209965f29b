/*
 * Stores a source's volume, bounded first, then notifies the subclass through OnVolumeChanged.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::SetVolume(float volume) {
    _volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    OnVolumeChanged();
}

}  // namespace engine
