// The content tests read the game's own settings file, so they load the content exactly
// as the packer and the game do.
#include <gtest/gtest.h>

#include "core/Settings.h"

namespace {

class ContentTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        quorbit::Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ContentTestEnvironment);

}  // namespace
