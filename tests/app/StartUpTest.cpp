/*
 * Runs the application's start-up step over a test platform and checks which persistent objects it
 * makes, in what order, and that they outlive scene loads and go away with the runtime. The
 * platform and its data folder have to be in place before start-up is called. A second, separate
 * test checks that SceneLoader hands out one instance.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/master/MasterData.h"
#include "engine/core/Platform.h"

#include "app/AppDelegate.h"
#include "app/EssentialObjectHolder.h"
#include "app/SceneLoader.h"
#include "core/PlayingTimeRecorder.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit {
namespace {

TEST(StartUpTest, PersistentObjectsAreCreatedInTheirFixedOrderAndSurviveLoads) {
    engine::Runtime::Reset();
    auto platform = std::make_shared<engine::TestPlatform>();
    platform->dataFolder = std::string(QUORBIT_TEST_OUTPUT) + "/startup-data";
    std::filesystem::create_directories(platform->dataFolder);
    engine::Platform::Install(platform);
    AppDelegate::OnInitializeBeforeSceneLoad();
    // The objects that exist so far, in their place in the fixed order.
    const std::vector<std::string> expected{"FrontCanvas",         "CloudServicesManager",
                                            "MasterData",          "PlayingTimeRecorder",
                                            "AudioManager",        "SpriteAtlasHolder"};
    EXPECT_EQ(EssentialObjectHolder::CreationOrder(), expected);
    ASSERT_NE(PlayingTimeRecorder::Instance(), nullptr);

    auto& scenes = engine::Runtime::Instance().Scenes();
    scenes.Register("Empty", [](engine::Scene&) {});
    // Empty is loaded and then replaced by a second copy of itself, so an object living in an
    // ordinary scene would be lost here.
    scenes.LoadImmediate("Empty", engine::LoadSceneMode::Single);
    auto load = scenes.LoadAsync("Empty", engine::LoadSceneMode::Single);
    engine::Runtime::Instance().Step(1.0f / 60);
    EXPECT_NE(PlayingTimeRecorder::Instance(), nullptr);
    // Compares the addresses of the two name strings, not their text, so it passes only if both
    // belong to the same scene object.
    EXPECT_EQ(&PlayingTimeRecorder::Instance()->GetObject().GetScene()->Name(),
              &scenes.Persistent().Name());
    EXPECT_TRUE(MasterData::IsLoaded()) << "the tables load before the first scene";
    ASSERT_NE(SpriteAtlasHolder::Instance(), nullptr);
    EXPECT_EQ(&SpriteAtlasHolder::Instance()->GetObject().GetScene()->Name(),
              &scenes.Persistent().Name());
    // Resetting the runtime destroys the persistent objects, and Instance must then give null, not
    // a stale pointer.
    engine::Runtime::Reset();
    EXPECT_EQ(PlayingTimeRecorder::Instance(), nullptr);
    EXPECT_EQ(SpriteAtlasHolder::Instance(), nullptr);
    TouchBlockerCounter::Reset();
    // Takes the test platform out again, so that tests run later in this process do not use its
    // folder.
    engine::Platform::Install(nullptr);
}

TEST(StartUpTest, SingletonsAreMadeOnceAndNeverReplaced) {
    SceneLoader* first = &SceneLoader::Instance();
    EXPECT_EQ(first, &SceneLoader::Instance());
}

}  // namespace
}  // namespace quorbit
