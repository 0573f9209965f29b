#include "services/ServicesStartup.h"

#include "data/text/LocalizeUtil.h"
#include "engine/core/Platform.h"
#include "player/UserData.h"

namespace quorbit {

void ServicesStartup::Install() {
    LocalizeUtil::SetPlayerLevelProvider(
        [] { return UserData::Instance().BattleBaseData().Level(); });
    LocalizeUtil::SetIsAndroidProvider([] { return engine::Platform::Current().IsAndroid(); });
}

}  // namespace quorbit
