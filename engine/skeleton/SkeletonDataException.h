// A skeleton file that cannot be read: the message names the file and the place in it
// ("monster.json: animations[\"wait\"].bones.body.rotate[2]: keys must be in time order").
#pragma once

#include "engine/core/Exception.h"

namespace engine {

class SkeletonDataException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace engine
