/*
 * Holds the one installed audio device and implements the two that make no sound. Both hand out
 * the same quiet source, which differs only in whether it has a log to write to. Clips carry just
 * a name and a length, and the length is found by walking the chunks of a WAV file, from disk or
 * from memory through the same reader.
 */
#include "engine/audio/AudioDevice.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Made on first use and never null, because Install puts a silent device in the place of a null
// one. Current can therefore dereference it unchecked.
std::shared_ptr<AudioDevice>& Installed() {
    static std::shared_ptr<AudioDevice> device = std::make_shared<SilentAudioDevice>();
    return device;
}

// A source that plays nothing; with a log, every request is written to it.
class QuietSource final : public AudioSource {
public:
    // The log is borrowed: a recording device must outlive the sources it made. Null means that
    // nothing is recorded.
    QuietSource(std::vector<std::string>* log, std::string group, bool loop)
        : AudioSource(std::move(group), loop), _log(log) {}
    void Play() override {
        // No time passes in this source, so it counts as playing until Stop, or until Play is
        // called without a clip.
        _playing = Clip() != nullptr;
        if (_log)
            _log->push_back("play " + Group() + " " + (Clip() ? Clip()->Name() : "-"));
    }
    void Stop() override {
        _playing = false;
        if (_log)
            _log->push_back("stop " + Group() + " " + (Clip() ? Clip()->Name() : "-"));
    }
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip) override {
        if (clip && _log)
            _log->push_back("shot " + Group() + " " + clip->Name());
    }
    bool IsPlaying() const override { return _playing; }

private:
    std::vector<std::string>* _log;
    bool _playing = false;
};

// The top byte is widened before its shift, since a value of 128 or more would not fit a signed
// int. Bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

AudioDevice& AudioDevice::Current() {
    return *Installed();
}

void AudioDevice::Install(std::shared_ptr<AudioDevice> device) {
    Installed() = device ? std::move(device) : std::make_shared<SilentAudioDevice>();
}

std::unique_ptr<AudioSource> SilentAudioDevice::CreateSource(const std::string& group, bool loop) {
    return std::make_unique<QuietSource>(nullptr, group, loop);
}

std::shared_ptr<AudioClip> SilentAudioDevice::LoadClip(const std::string& path,
                                                       const std::string& name,
                                                       std::string* /*error*/) {
    // An unreadable file gives a clip of length 0, not a null one, so callers still get something
    // to play.
    const float length = WavLengthSeconds(path);
    return std::make_shared<AudioClip>(name, length < 0 ? 0.0f : length);
}

std::unique_ptr<AudioSource> RecordingAudioDevice::CreateSource(const std::string& group,
                                                                bool loop) {
    return std::make_unique<QuietSource>(&events, group, loop);
}

namespace {

// Seconds are the data size over the byte rate: 352800 bytes at 176400 per second are 2 seconds.
// Running out of chunks before the data gives -1.
float WavLengthOf(std::istream& in) {
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12))
        return -1;
    if (std::string(reinterpret_cast<char*>(header), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(header) + 8, 4) != "WAVE") {
        return -1;
    }
    std::uint32_t byteRate = 0;
    while (true) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8))
            return -1;
        const std::string id(reinterpret_cast<char*>(chunk), 4);
        const std::uint32_t size = Le32(chunk + 4);
        if (id == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16))
                return -1;
            byteRate = Le32(fmt + 8);
            // Sixteen bytes are already read, and chunks are padded to an even size: a size of 18
            // skips 2 more.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            // A zero rate also covers data that comes before the format chunk.
            return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : -1.0f;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
}

}  // namespace

float WavLengthSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    return WavLengthOf(in);
}

float WavLengthSecondsOfBytes(std::string_view bytes) {
    std::istringstream in{std::string(bytes)};
    return WavLengthOf(in);
}

std::shared_ptr<AudioClip> AudioDevice::LoadClipFromMemory(std::string bytes,
                                                           const std::string& name,
                                                           std::string* error) {
    const float length = WavLengthSecondsOfBytes(bytes);
    if (length < 0) {
        if (error)
            *error = name + " is not a WAV file";
        return nullptr;
    }
    return std::make_shared<AudioClip>(name, length);
}

}  // namespace engine
