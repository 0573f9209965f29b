// A record without members, kept for files that name it; nothing in the player state
// holds one.
#pragma once

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserTutorialProgressData {
public:
    bool operator==(const UserTutorialProgressData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V&) {}
};

}  // namespace quorbit
