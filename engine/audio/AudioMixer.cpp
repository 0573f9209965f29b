/*
 * Resolves a parameter name to its group and the group to its level in decibels. ExposeVolume adds
 * the group first, so an exposed parameter always has a level to read.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioMixer::AddGroup(const std::string& name) {
    // Adding a group again must not reset its volume to 0 dB.
    if (std::find(_groups.begin(), _groups.end(), name) != _groups.end())
        return;
    _groups.push_back(name);
    _groupDb[name] = 0;
}

void AudioMixer::ExposeVolume(const std::string& parameter, const std::string& group) {
    AddGroup(group);
    _exposed[parameter] = group;
}

bool AudioMixer::SetFloat(const std::string& parameter, float db) {
    const auto it = _exposed.find(parameter);
    if (it == _exposed.end())
        return false;
    if (std::isnan(db))
        db = SilenceDb;
    _groupDb[it->second] = db;
    if (OnGroupChanged)
        OnGroupChanged(it->second);
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& db) const {
    const auto it = _exposed.find(parameter);
    if (it == _exposed.end())
        return false;
    db = _groupDb.at(it->second);
    return true;
}

std::string AudioMixer::FindMatchingGroup(const std::string& text) const {
    for (const auto& g : _groups) {
        if (g.find(text) != std::string::npos)
            return g;
    }
    return {};
}

float AudioMixer::DbToGain(float db) {
    // Written as a negation so that NaN also gives 0. Above silence, -20 dB gives 0.1.
    if (!(db > SilenceDb))
        return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

float AudioMixer::GroupGain(const std::string& group) const {
    const auto it = _groupDb.find(group);
    // An unknown group plays at full gain.
    return it == _groupDb.end() ? 1.0f : DbToGain(it->second);
}

}  // namespace engine
