// A named moment of an animation (a sound cue, a hit), reported to the event handler of
// the entry that plays it.
#pragma once

#include <string>

namespace engine {

struct SkeletonEvent {
    std::string name;
    float time = 0;
};

}  // namespace engine
