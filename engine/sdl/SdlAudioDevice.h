// Sound through SDL2_mixer. Every source gets a channel of its own (two looping music
// channels make the cross-fade possible, since SDL_mixer's music stream is single);
// one-shots take any free channel of the shared pool. A channel's volume is its
// source's volume times its mixer group's gain. Clips are decoded on first play.
//
// The output opens on a thread of its own (SDL's drivers may take tens of milliseconds to
// find that a machine has no sound), so the game starts meanwhile. What is asked before
// it is open waits for it: each source's current clip starts from its beginning once the
// output is open if it was played and not stopped since, and a one-shot plays late unless
// it would already have ended by then (then it went by silently). Without an output the
// device plays nothing and keeps nothing waiting.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlAudioSource;

class SdlAudioDevice final : public AudioDevice {
public:
    // A device whose output opens only once BeginOpening is called; until then (and while
    // it opens) it answers as an opening output does.
    static std::shared_ptr<SdlAudioDevice> OpenLater();
    // Starts opening the sound output on a thread and returns at once (nothing once it has
    // begun or the device closes). SDL's video and events are started on the main thread
    // before this, and no SDL subsystem is started or quit and no hint set on the main
    // thread until the open is over (Settle, WaitForOpen, the close or the destructor):
    // SDL2 counts its subsystems and keeps its hints without a lock.
    void BeginOpening();
    // OpenLater and BeginOpening at once.
    static std::shared_ptr<SdlAudioDevice> OpenInBackground();
    // Opens the sound output and waits for it; nullptr with a reason when there is none.
    static std::shared_ptr<SdlAudioDevice> Open(std::string* error);
    ~SdlAudioDevice() override;

    // Takes the open's outcome on the calling (main) thread once it is over: an open
    // output plays what was asked meanwhile; a failed one logs one line and stays silent.
    // Every source does this itself before it plays; the frame loop calls it so that
    // music asked before the output opened starts without another request. True while
    // the output is still to open or opening.
    bool Settle();
    // Begins the open if it has not begun, waits for it to be over and settles it; false
    // with a reason when there is no output.
    bool WaitForOpen(std::string* error = nullptr);
    bool IsOpening() const { return _state == State::Opening; }
    bool IsOpen() const { return _state == State::Open; }

    // Starts closing the output on a thread of its own, so that the rest of a shutdown goes
    // on meanwhile: SDL's audio thread lets its buffer drain for two buffer lengths before
    // a close returns. A close begun while the output still opens first waits for the
    // open on that thread. From here on every source is silent and asks SDL_mixer
    // nothing; a clip freed meanwhile keeps its samples until the close is over. The
    // destructor (or FinishClosing) waits for the close, on the thread that started it,
    // before SDL's audio is quit: SDL_mixer never runs on two threads at once, and SDL
    // quits only what is closed.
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

    // Tests only: runs on the opening thread before SDL is asked anything (a test holds
    // the open there to ask for sounds, or to shut down, while it is still running).
    static inline void (*beforeOpeningForTesting)() = nullptr;
    // One-shots waiting for the output to open (tests).
    std::size_t WaitingShots() const { return _waitingShots.size(); }

private:
    friend class SdlAudioSource;
    static constexpr int kChannels = 32;
    // 512 samples at 22,050 Hz: 23 ms a buffer (the mixer's latency), and the close
    // drains two of them.
    static constexpr int kBufferSamples = 512;

    enum class State { Opening, Open, Silent, Closing };
    // What the opening thread found, read on the main thread once `done` is set.
    struct Opening {
        std::atomic<bool> done{false};
        bool sdlAudioStarted = false;
        bool mixerOpen = false;
        std::string error;
    };
    // A one-shot asked while the output opens, and when it would have ended.
    struct WaitingShot {
        SdlAudioSource* source;
        std::shared_ptr<AudioClip> clip;
        std::chrono::steady_clock::time_point end;
    };

    SdlAudioDevice() = default;
    static void OpenOutput(Opening& opening);
    void TakeOpening();
    void QueueShot(SdlAudioSource* source, const std::shared_ptr<AudioClip>& clip);
    void ForgetShotsOf(const SdlAudioSource* source);
    int TakeDedicatedChannel();
    void ApplyVolume(int channel);
    void ApplyGroup(const std::string& group);

    State _state = State::Opening;
    bool _openBegun = false;
    std::shared_ptr<Opening> _opening = std::make_shared<Opening>();
    std::thread _opener;
    std::vector<WaitingShot> _waitingShots;
    // Who plays on each channel (nullptr: nobody), and whether the channel belongs to
    // its source for good (the source's own channel) or only for one shot.
    std::vector<SdlAudioSource*> _owner = std::vector<SdlAudioSource*>(kChannels, nullptr);
    std::vector<bool> _dedicated = std::vector<bool>(kChannels, false);
    int _reserved = 0;
    static std::thread& CloseThread();
    static std::vector<Mix_Chunk*>& ChunksFreedWhileClosing();
};

}  // namespace engine
