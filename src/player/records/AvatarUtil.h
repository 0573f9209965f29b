// Builds the avatar description of a player from a player state.
#pragma once

#include "player/records/AvatarData.h"

namespace quorbit {

class UserBaseData;

class AvatarUtil {
public:
    // The personality in use and the equipped id of each position, as they are now (a
    // copy: call again after the equipment changes).
    static AvatarData CreateAvatarFromUserData(const UserBaseData& userData);
};

}  // namespace quorbit
