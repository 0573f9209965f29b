// Something that plays clips into one mixer group: a current clip played from its start
// (looping or once) and any number of overlapping one-shots, all at the source's volume.
// The audio device implements the playing.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource {
public:
    AudioSource(std::string group, bool loop) : _group(std::move(group)), _loop(loop) {}
    virtual ~AudioSource() = default;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
    const std::string& Group() const { return _group; }
    bool Loop() const { return _loop; }
    float Volume() const { return _volume; }
    // Clamped to [0, 1]; not a number counts as 0.
    void SetVolume(float volume);

    // The current clip from its start.
    virtual void Play() = 0;
    // Stops the current clip and every one-shot of this source.
    virtual void Stop() = 0;
    // Plays a clip once over whatever this source already plays.
    virtual void PlayOneShot(const std::shared_ptr<AudioClip>& clip) = 0;
    virtual bool IsPlaying() const = 0;

protected:
    virtual void OnVolumeChanged() {}

private:
    std::string _group;
    bool _loop;
    float _volume = 1;
    std::shared_ptr<AudioClip> _clip;
};

}  // namespace engine
