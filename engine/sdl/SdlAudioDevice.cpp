#include "engine/sdl/SdlAudioDevice.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace engine {

// A clip whose samples are decoded from its file when it is first played.
class SdlAudioClip final : public AudioClip {
public:
    SdlAudioClip(std::string name, float length, std::string path)
        : AudioClip(std::move(name), length), _path(std::move(path)) {}
    // A clip of WAV bytes in memory (its name stands for the path in messages).
    SdlAudioClip(std::string name, float length, std::string path, std::string bytes)
        : AudioClip(std::move(name), length),
          _path(std::move(path)),
          _bytes(std::move(bytes)),
          _inMemory(true) {}
    ~SdlAudioClip() override {
        if (_chunk)
            SdlAudioDevice::FreeChunk(_chunk);
    }
    Mix_Chunk* Chunk() {
        if (!_chunk && !_failed) {
            _chunk =
                _inMemory
                    ? Mix_LoadWAV_RW(
                          SDL_RWFromConstMem(_bytes.data(), static_cast<int>(_bytes.size())), 1)
                    : Mix_LoadWAV(_path.c_str());
            if (!_chunk) {
                _failed = true;
                Log::Warning("The sound " + _path + " cannot be played: " + Mix_GetError());
            }
        }
        return _chunk;
    }

private:
    std::string _path;
    std::string _bytes;
    bool _inMemory = false;
    Mix_Chunk* _chunk = nullptr;
    bool _failed = false;
};

class SdlAudioSource final : public AudioSource {
public:
    using State = SdlAudioDevice::State;

    SdlAudioSource(SdlAudioDevice& device, std::string group, bool loop, int channel)
        : AudioSource(std::move(group), loop), _device(device), _channel(channel) {
        _device._owner[static_cast<std::size_t>(channel)] = this;
        _device.ApplyVolume(channel);
    }
    ~SdlAudioSource() override {
        Stop();
        _device._owner[static_cast<std::size_t>(_channel)] = nullptr;
    }

    void Play() override {
        _device.Settle();
        _wanted = false;
        if (_device._state == State::Opening) {
            // Started once the output is open.
            _wanted = Clip() != nullptr;
            return;
        }
        if (_device._state != State::Open)
            return;
        Mix_HaltChannel(_channel);
        auto* clip = dynamic_cast<SdlAudioClip*>(Clip().get());
        Mix_Chunk* chunk = clip ? clip->Chunk() : nullptr;
        if (!chunk)
            return;
        _device.ApplyVolume(_channel);
        Mix_PlayChannel(_channel, chunk, Loop() ? -1 : 0);
    }
    void Stop() override {
        _device.Settle();
        _wanted = false;
        _device.ForgetShotsOf(this);
        const bool open = _device._state == State::Open;
        if (open)
            Mix_HaltChannel(_channel);
        for (int c = 0; c < SdlAudioDevice::kChannels; ++c) {
            if (_device._owner[static_cast<std::size_t>(c)] == this &&
                !_device._dedicated[static_cast<std::size_t>(c)]) {
                if (open)
                    Mix_HaltChannel(c);
                _device._owner[static_cast<std::size_t>(c)] = nullptr;
            }
        }
    }
    void PlayOneShot(const std::shared_ptr<AudioClip>& shot) override {
        _device.Settle();
        if (_device._state == State::Opening) {
            if (shot)
                _device.QueueShot(this, shot);
            return;
        }
        if (_device._state != State::Open)
            return;
        auto* clip = dynamic_cast<SdlAudioClip*>(shot.get());
        Mix_Chunk* chunk = clip ? clip->Chunk() : nullptr;
        if (!chunk)
            return;
        // Any free channel of the pool; the reserved ones belong to their sources.
        const int channel = Mix_PlayChannel(-1, chunk, 0);
        if (channel < 0)
            return;  // every channel busy: this shot is dropped
        _device._owner[static_cast<std::size_t>(channel)] = this;
        _device.ApplyVolume(channel);
    }
    bool IsPlaying() const override {
        _device.Settle();
        if (_device._state == State::Opening)
            return _wanted;
        return _device._state == State::Open && Mix_Playing(_channel) != 0;
    }

    // The output has just opened: the clip played (and not stopped) meanwhile starts.
    void PlayWhatWasAsked() {
        if (_wanted)
            Play();
    }

private:
    void OnVolumeChanged() override {
        for (int c = 0; c < SdlAudioDevice::kChannels; ++c) {
            if (_device._owner[static_cast<std::size_t>(c)] == this)
                _device.ApplyVolume(c);
        }
    }

    SdlAudioDevice& _device;
    int _channel;
    // Played while the output opened, and neither stopped nor played again since.
    bool _wanted = false;
};

namespace {

// ALSA writes each step of a failed probe to stderr (a machine without sound gets a
// dozen lines of it). While the output opens, its messages go nowhere; what went wrong
// still comes back as the error text. Only ALSA's own reporting is changed: the rest of
// the game keeps writing to stderr meanwhile. The library is the one SDL loads (the same
// file, so the same handler); without it there is nothing to quiet.
extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa {
public:
    QuietAlsa() {
        _library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (_library)
            _setHandler =
                reinterpret_cast<SetHandler>(::dlsym(_library, "snd_lib_error_set_handler"));
        if (_setHandler)
            _setHandler(&IgnoreAlsaMessage);
    }
    ~QuietAlsa() {
        if (_setHandler)
            _setHandler(nullptr);  // ALSA's own reporting again
        if (_library)
            ::dlclose(_library);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* _library = nullptr;
    SetHandler _setHandler = nullptr;
};

}  // namespace

void SdlAudioDevice::OpenOutput(Opening& opening) {
    if (beforeOpeningForTesting)
        beforeOpeningForTesting();
    {
        const QuietAlsa quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            opening.error = SDL_GetError();
        } else if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, kBufferSamples) != 0) {
            opening.error = Mix_GetError();
            // Taking SDL's audio down again waits for its device watcher (up to a tenth of
            // a second): here, not on the main thread.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            opening.sdlAudioStarted = true;
            opening.mixerOpen = true;
            Mix_AllocateChannels(kChannels);
        }
    }
    SDL_TLSCleanup();  // what SDL keeps for this thread, which SDL did not start
    opening.done.store(true, std::memory_order_release);
}

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::OpenLater() {
    auto device = std::shared_ptr<SdlAudioDevice>(new SdlAudioDevice());
    SdlAudioDevice* raw = device.get();
    device->Mixer().OnGroupChanged = [raw](const std::string& group) { raw->ApplyGroup(group); };
    return device;
}

void SdlAudioDevice::BeginOpening() {
    if (_state != State::Opening || _openBegun)
        return;
    _openBegun = true;
    _opener = std::thread([opening = _opening] { OpenOutput(*opening); });
}

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::OpenInBackground() {
    auto device = OpenLater();
    device->BeginOpening();
    return device;
}

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* error) {
    auto device = OpenInBackground();
    if (!device->WaitForOpen(error))
        return nullptr;
    return device;
}

bool SdlAudioDevice::Settle() {
    if (_state != State::Opening)
        return false;
    if (!_openBegun || !_opening->done.load(std::memory_order_acquire))
        return true;
    TakeOpening();
    return false;
}

bool SdlAudioDevice::WaitForOpen(std::string* error) {
    if (_state == State::Opening) {
        BeginOpening();
        if (_opener.joinable())
            _opener.join();
        TakeOpening();
    }
    if (_state == State::Open)
        return true;
    if (error)
        *error =
            _state == State::Closing ? std::string("the sound output is closing") : _opening->error;
    return false;
}

void SdlAudioDevice::TakeOpening() {
    if (_opener.joinable())
        _opener.join();
    if (!_opening->mixerOpen) {
        _state = State::Silent;
        _waitingShots.clear();
        // One line, whatever the sound libraries had to say.
        Log::Warning("no audio device: sound off");
        return;
    }
    _state = State::Open;
    Mix_ReserveChannels(_reserved);
    for (int c = 0; c < kChannels; ++c)
        ApplyVolume(c);
    // The sources' own clips first, then the one-shots that would still be sounding.
    for (int c = 0; c < kChannels; ++c) {
        if (_dedicated[static_cast<std::size_t>(c)] && _owner[static_cast<std::size_t>(c)])
            _owner[static_cast<std::size_t>(c)]->PlayWhatWasAsked();
    }
    const auto now = std::chrono::steady_clock::now();
    std::vector<WaitingShot> shots;
    shots.swap(_waitingShots);
    for (const WaitingShot& shot : shots) {
        if (shot.end > now)
            shot.source->PlayOneShot(shot.clip);
    }
}

void SdlAudioDevice::QueueShot(SdlAudioSource* source, const std::shared_ptr<AudioClip>& clip) {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(_waitingShots, [now](const WaitingShot& shot) { return shot.end <= now; });
    // No more than the channels could play at once; a further shot is dropped as it
    // would be with every channel busy.
    if (_waitingShots.size() >= static_cast<std::size_t>(kChannels))
        return;
    const auto length = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(0.0f, clip->Length())));
    _waitingShots.push_back({source, clip, now + length});
}

void SdlAudioDevice::ForgetShotsOf(const SdlAudioSource* source) {
    std::erase_if(_waitingShots,
                  [source](const WaitingShot& shot) { return shot.source == source; });
}

SdlAudioDevice::~SdlAudioDevice() {
    switch (_state) {
        case State::Closing:
            FinishClosing();
            break;
        case State::Opening:
            if (_opener.joinable())
                _opener.join();
            if (_opening->mixerOpen)
                Mix_CloseAudio();
            break;
        case State::Open:
            Mix_HaltChannel(-1);
            Mix_CloseAudio();
            break;
        case State::Silent:
            break;
    }
    if (_opening->sdlAudioStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::thread& SdlAudioDevice::CloseThread() {
    static std::thread thread;
    return thread;
}

std::vector<Mix_Chunk*>& SdlAudioDevice::ChunksFreedWhileClosing() {
    static std::vector<Mix_Chunk*> chunks;
    return chunks;
}

void SdlAudioDevice::BeginClose() {
    if (_state == State::Closing)
        return;
    const State was = _state;
    _state = State::Closing;
    _waitingShots.clear();
    if (was == State::Silent || (was == State::Opening && !_openBegun))
        return;  // nothing is open, or ever will be
    if (was == State::Open)
        Mix_HaltChannel(-1);
    // One close at a time: a close still running from an earlier output ends first.
    FinishClosing();
    // A close begun while the output opens waits for the open there, not here.
    CloseThread() = std::thread([opener = std::move(_opener), opening = _opening]() mutable {
        if (opener.joinable())
            opener.join();
        if (opening->mixerOpen)
            Mix_CloseAudio();
        SDL_TLSCleanup();
    });
}

void SdlAudioDevice::FinishClosing() {
    if (!CloseThread().joinable())
        return;
    CloseThread().join();
    // With the output closed SDL_mixer frees a clip's samples without the audio thread.
    for (Mix_Chunk* chunk : ChunksFreedWhileClosing())
        Mix_FreeChunk(chunk);
    ChunksFreedWhileClosing().clear();
}

void SdlAudioDevice::FreeChunk(Mix_Chunk* chunk) {
    if (CloseThread().joinable())
        ChunksFreedWhileClosing().push_back(chunk);
    else
        Mix_FreeChunk(chunk);
}

int SdlAudioDevice::TakeDedicatedChannel() {
    const int channel = _reserved++;
    if (channel >= kChannels)
        return kChannels - 1;
    _dedicated[static_cast<std::size_t>(channel)] = true;
    // While the output opens the channels are reserved once it is open.
    if (_state == State::Open)
        Mix_ReserveChannels(_reserved);
    return channel;
}
std::unique_ptr<AudioSource> SdlAudioDevice::CreateSource(const std::string& group, bool loop) {
    return std::make_unique<SdlAudioSource>(*this, group, loop, TakeDedicatedChannel());
}

std::shared_ptr<AudioClip> SdlAudioDevice::LoadClip(const std::string& path,
                                                    const std::string& name, std::string* error) {
    const float length = WavLengthSeconds(path);
    if (length < 0) {
        if (error)
            *error = path + " is not a WAV file";
        return nullptr;
    }
    return std::make_shared<SdlAudioClip>(name, length, path);
}

std::shared_ptr<AudioClip> SdlAudioDevice::LoadClipFromMemory(std::string bytes,
                                                              const std::string& name,
                                                              std::string* error) {
    const float length = WavLengthSecondsOfBytes(bytes);
    if (length < 0 || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        if (error)
            *error = name + " is not a WAV file";
        return nullptr;
    }
    return std::make_shared<SdlAudioClip>(name, length, "bundle " + name, std::move(bytes));
}

void SdlAudioDevice::ApplyVolume(int channel) {
    if (_state != State::Open)
        return;
    const SdlAudioSource* owner = _owner[static_cast<std::size_t>(channel)];
    if (!owner)
        return;
    const float v = owner->Volume() * Mixer().GroupGain(owner->Group());
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudioDevice::ApplyGroup(const std::string& group) {
    for (int c = 0; c < kChannels; ++c) {
        const SdlAudioSource* owner = _owner[static_cast<std::size_t>(c)];
        if (owner && owner->Group() == group)
            ApplyVolume(c);
    }
}

}  // namespace engine
