// Every data test reads the game's own settings file (the crypto group) and the asset
// root of the build, so packed files and settings match what the game uses.
#include <gtest/gtest.h>

#include "core/AssetPaths.h"
#include "core/Settings.h"

namespace {

class DataTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        quorbit::AssetPaths::SetRoot(QUORBIT_DATA_OUT);
        quorbit::Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DataTestEnvironment);

}  // namespace
