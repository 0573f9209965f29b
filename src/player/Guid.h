// Random version-4 GUIDs from the system's secure random source, written as 32
// lower-case hexadecimal digits without dashes (the player's conflict id).
#pragma once

#include <string>

namespace quorbit {

class Guid {
public:
    static std::string NewLowerHex();
};

}  // namespace quorbit
