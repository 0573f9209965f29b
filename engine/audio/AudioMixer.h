// Mixer groups and their exposed volume parameters in decibels. A source feeds one
// group; what reaches the speakers is the source's volume times its group's gain.
// -80 dB or less is silence.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class AudioMixer {
public:
    static constexpr float SilenceDb = -80.0f;

    void AddGroup(const std::string& name);
    // Makes a group's volume settable under a parameter name.
    void ExposeVolume(const std::string& parameter, const std::string& group);

    // False for an unknown parameter. A value that is not a number counts as silence.
    bool SetFloat(const std::string& parameter, float db);
    bool GetFloat(const std::string& parameter, float& db) const;

    // The first group whose name contains the text (empty when none does).
    std::string FindMatchingGroup(const std::string& text) const;
    const std::vector<std::string>& Groups() const { return _groups; }
    // The group's linear gain (0 at or below -80 dB).
    float GroupGain(const std::string& group) const;

    static float DbToGain(float db);

    // Runs after a group's volume changed (the device applies it to playing sounds).
    std::function<void(const std::string& group)> OnGroupChanged;

private:
    std::vector<std::string> _groups;
    std::map<std::string, float> _groupDb;
    std::map<std::string, std::string> _exposed;
};

}  // namespace engine
