/*
 * Forwards each call to the current engine platform and keeps no state.
 */
#include "services/AppUtil.h"

#include "engine/core/Platform.h"

namespace quorbit {

bool AppUtil::IsMobilePlatform() { return engine::Platform::Current().IsMobilePlatform(); }

void AppUtil::Quit() { engine::Platform::Current().Quit(); }

}  // namespace quorbit
