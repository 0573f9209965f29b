// Errors of the data layer: a file, container, stream or text that cannot be read.
// One type so that callers (the save store's retries, the start-up check) can tell a
// data problem from a programming error.
#pragma once

#include "engine/core/Exception.h"

namespace quorbit {

class DataException : public engine::Exception {
public:
    using engine::Exception::Exception;
};

}  // namespace quorbit
