// Every fuzz target reads the game's own settings (the crypto pieces) once.
#pragma once

#include "core/Settings.h"
#include "engine/core/Log.h"

namespace quorbit::fuzz {

inline void LoadSettings() {
    engine::Log::SetEchoToStderr(false);
    Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
}

}  // namespace quorbit::fuzz
