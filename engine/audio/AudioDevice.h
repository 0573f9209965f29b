// The sound output: makes sources and loads clips, and owns the mixer. The SDL layer
// installs SDL2_mixer; without it (tests, or no sound device) the silent device answers,
// which plays nothing. Tests that check what was asked install the recording device.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual std::unique_ptr<AudioSource> CreateSource(const std::string& group, bool loop) = 0;
    // A clip from a WAV file; nullptr with a reason when it cannot be read.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& path, const std::string& name,
                                                std::string* error) = 0;
    // A clip from the bytes of a WAV file held in memory (a downloaded bundle); the clip
    // keeps them. nullptr with a reason when they are no WAV file. This default makes a
    // silent clip of the right length (the recording device).
    virtual std::shared_ptr<AudioClip> LoadClipFromMemory(std::string bytes,
                                                          const std::string& name,
                                                          std::string* error);

    AudioMixer& Mixer() { return _mixer; }

    static AudioDevice& Current();
    // nullptr goes back to the silent device.
    static void Install(std::shared_ptr<AudioDevice> device);

private:
    AudioMixer _mixer;
};

// Plays nothing and remembers nothing, so that a game without a sound device (or run
// headless) keeps no record of its sounds, which would grow for as long as it runs. Clips
// take their length from the WAV header when the file exists.
class SilentAudioDevice : public AudioDevice {
public:
    std::unique_ptr<AudioSource> CreateSource(const std::string& group, bool loop) override;
    std::shared_ptr<AudioClip> LoadClip(const std::string& path, const std::string& name,
                                        std::string* error) override;
};

// Plays nothing; every request is written to Events ("play BGM title_bgm", "shot SE
// tap_se", "stop BGM title_bgm", "volume BGM 0.50").
class RecordingAudioDevice final : public SilentAudioDevice {
public:
    std::unique_ptr<AudioSource> CreateSource(const std::string& group, bool loop) override;

    std::vector<std::string> events;
};

// The length in seconds of a PCM WAV file, from its header; negative when it is not one.
float WavLengthSeconds(const std::string& path);
float WavLengthSecondsOfBytes(std::string_view bytes);

}  // namespace engine
