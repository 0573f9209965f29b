// Sound through SDL2_mixer. Every source gets a channel of its own (two looping music
// channels make the cross-fade possible, since SDL_mixer's music stream is single);
// one-shots take any free channel of the shared pool. A channel's volume is its
// source's volume times its mixer group's gain. Clips are decoded on first play.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlAudioSource;

class SdlAudioDevice final : public AudioDevice {
public:
    // Opens the sound output; nullptr with a reason when there is none.
    static std::shared_ptr<SdlAudioDevice> Open(std::string* error);
    ~SdlAudioDevice() override;

    // Starts closing the output on a thread of its own, so that the rest of a shutdown goes
    // on meanwhile: SDL's audio thread lets its buffer drain for two buffer lengths before
    // a close returns. From here on every source is silent and asks SDL_mixer nothing;
    // a clip freed meanwhile keeps its samples until the close is over. The destructor
    // (or FinishClosing) waits for the close, on the thread that started it, before SDL's
    // audio is quit: SDL_mixer never runs on two threads at once, and SDL quits only what
    // is closed.
    void BeginClose();
    // Waits for the close BeginClose started (nothing when none runs).
    static void FinishClosing();
    // Frees a clip's samples, or keeps them until a running close is over.
    static void FreeChunk(Mix_Chunk* chunk);

    std::unique_ptr<AudioSource> CreateSource(const std::string& group, bool loop) override;
    std::shared_ptr<AudioClip> LoadClip(const std::string& path, const std::string& name,
                                        std::string* error) override;
    std::shared_ptr<AudioClip> LoadClipFromMemory(std::string bytes, const std::string& name,
                                                  std::string* error) override;

private:
    friend class SdlAudioSource;
    static constexpr int kChannels = 32;
    // 512 samples at 22,050 Hz: 23 ms a buffer (the mixer's latency), and the close
    // drains two of them.
    static constexpr int kBufferSamples = 512;

    SdlAudioDevice() = default;
    int TakeDedicatedChannel();
    void ApplyVolume(int channel);
    void ApplyGroup(const std::string& group);

    // Who plays on each channel (nullptr: nobody), and whether the channel belongs to
    // its source for good (the source's own channel) or only for one shot.
    std::vector<SdlAudioSource*> _owner = std::vector<SdlAudioSource*>(kChannels, nullptr);
    std::vector<bool> _dedicated = std::vector<bool>(kChannels, false);
    int _reserved = 0;
    bool _closing = false;
    static std::thread& CloseThread();
    static std::vector<Mix_Chunk*>& ChunksFreedWhileClosing();
};

}  // namespace engine
