#include "scenes/UnbuiltScenes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Runtime.h"
#include "scenes/SceneCatalog.h"

namespace quorbit {
namespace {

// Every scene name the game's code asks the scene loader for by a literal.
std::set<std::string> LoadedNames() {
    namespace fs = std::filesystem;
    const std::regex load(
        R"re((TransitionScene|AddScene|ReplaceScene|ReplaceTopScene|CheckLoadable)\(\s*"([A-Za-z]+)")re");
    std::set<std::string> names;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(QUORBIT_SOURCE_DIR) / "src")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), load), end; it != end; ++it)
            names.insert((*it)[2]);
    }
    return names;
}

class UnbuiltScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        SceneCatalog::RegisterAll();
    }
    void TearDown() override { engine::Runtime::Reset(); }
};

TEST_F(UnbuiltScenesTest, NoListedSceneIsRegistered) {
    for (const auto name : UnbuiltScenes::Names())
        EXPECT_FALSE(UnbuiltScenes::IsBuilt(std::string(name))) << name << " is built: unlist it";
}

TEST_F(UnbuiltScenesTest, EverySceneTheGameLoadsIsRegisteredOrListed) {
    const auto names = LoadedNames();
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        EXPECT_TRUE(UnbuiltScenes::IsBuilt(name) || UnbuiltScenes::IsListed(name))
            << name << " is loaded but neither registered nor listed";
    }
}

// The tour reaches every name of this list, so it must hold each scene the game can load,
// once, and only registered ones (registering again after a reset adds no copies).
TEST_F(UnbuiltScenesTest, TheCatalogueListsEachRegisteredSceneOnce) {
    engine::Runtime::Reset();
    SceneCatalog::RegisterAll();
    const auto& listed = SceneCatalog::Names();
    ASSERT_FALSE(listed.empty());
    const std::set<std::string> unique(listed.begin(), listed.end());
    EXPECT_EQ(unique.size(), listed.size());
    for (const auto& name : listed)
        EXPECT_TRUE(UnbuiltScenes::IsBuilt(name)) << name;
    EXPECT_TRUE(unique.count("Title"));
    for (const auto& name : LoadedNames()) {
        if (UnbuiltScenes::IsBuilt(name)) {
            EXPECT_TRUE(unique.count(name)) << name << " is loaded but not in the catalogue's list";
        }
    }
}

TEST_F(UnbuiltScenesTest, AnUnbuiltSceneIsNotLoadable) {
    EXPECT_TRUE(UnbuiltScenes::CheckLoadable("Title"));
    // Any name still listed (the list shrinks as screens are built).
    ASSERT_FALSE(UnbuiltScenes::Names().empty());
    EXPECT_FALSE(UnbuiltScenes::CheckLoadable(std::string(UnbuiltScenes::Names().front())));
    EXPECT_FALSE(UnbuiltScenes::CheckLoadable("NoSuchScene"));
}

}  // namespace
}  // namespace quorbit
