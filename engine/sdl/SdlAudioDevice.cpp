#include "engine/sdl/SdlAudioDevice.h"

#include <fcntl.h>
#include <unistd.h>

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
        if (_device._closing)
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
        const bool open = !_device._closing;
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
        if (_device._closing)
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
    bool IsPlaying() const override { return !_device._closing && Mix_Playing(_channel) != 0; }

private:
    void OnVolumeChanged() override {
        for (int c = 0; c < SdlAudioDevice::kChannels; ++c) {
            if (_device._owner[static_cast<std::size_t>(c)] == this)
                _device.ApplyVolume(c);
        }
    }

    SdlAudioDevice& _device;
    int _channel;
};

namespace {

// The sound libraries below SDL write their probing to stderr (a machine without sound
// gets a dozen lines of it); while the device opens, stderr goes to /dev/null. What
// went wrong still comes back as the error text.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (_saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (_saved >= 0) {
            ::dup2(_saved, STDERR_FILENO);
            ::close(_saved);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;
};

}  // namespace

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string* error) {
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, kBufferSamples) != 0) {
        if (error)
            *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    auto device = std::shared_ptr<SdlAudioDevice>(new SdlAudioDevice());
    SdlAudioDevice* raw = device.get();
    device->Mixer().OnGroupChanged = [raw](const std::string& group) { raw->ApplyGroup(group); };
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (_closing) {
        FinishClosing();
    } else {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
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
    if (_closing)
        return;
    Mix_HaltChannel(-1);
    _closing = true;
    CloseThread() = std::thread([] {
        Mix_CloseAudio();
        SDL_TLSCleanup();  // what SDL keeps for this thread, which SDL did not start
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
    if (!_closing)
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
    if (_closing)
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
