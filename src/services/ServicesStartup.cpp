#include "services/ServicesStartup.h"

#include "data/text/LocalizeUtil.h"
#include "player/UserData.h"

namespace quorbit {

void ServicesStartup::Install() {
    LocalizeUtil::SetPlayerLevelProvider(
        [] { return UserData::Instance().BattleBaseData().Level(); });
}

}  // namespace quorbit
