// A sound: a name and a length. The audio device that made it owns its samples and may
// load them only when the clip is first played.
#pragma once

#include <string>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, float lengthSeconds)
        : _name(std::move(name)), _length(lengthSeconds) {}
    virtual ~AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }

private:
    std::string _name;
    float _length;
};

}  // namespace engine
