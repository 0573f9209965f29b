/*
 * Reads the personality and equipped ids off a player state into one AvatarData value.
 */
#include "player/records/AvatarUtil.h"

#include "player/UserBaseData.h"

namespace quorbit {

AvatarData AvatarUtil::CreateAvatarFromUserData(const UserBaseData& userData) {
    return AvatarData(userData.Personality(), userData.EquipmentData().CurrentEquipmentIds());
}

}  // namespace quorbit
