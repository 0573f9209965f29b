#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/EssentialObjectHolder.h"
#include "app/SceneLoader.h"
#include "app/TouchBlockerCounter.h"
#include "app/core/PlayingTimeRecorder.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace quorbit {
namespace {

TEST(StartUpTest, PersistentObjectsAreCreatedInTheirFixedOrderAndSurviveLoads) {
    engine::Runtime::Reset();
    AppDelegate::OnInitializeBeforeSceneLoad();
    // The objects that exist so far, in their place in the fixed order.
    const std::vector<std::string> expected{"FrontCanvas", "PlayingTimeRecorder"};
    EXPECT_EQ(EssentialObjectHolder::CreationOrder(), expected);
    ASSERT_NE(PlayingTimeRecorder::Instance(), nullptr);

    auto& scenes = engine::Runtime::Instance().Scenes();
    scenes.Register("Empty", [](engine::Scene&) {});
    scenes.LoadImmediate("Empty", engine::LoadSceneMode::Single);
    auto load = scenes.LoadAsync("Empty", engine::LoadSceneMode::Single);
    engine::Runtime::Instance().Step(1.0f / 60);
    EXPECT_NE(PlayingTimeRecorder::Instance(), nullptr);
    EXPECT_EQ(&PlayingTimeRecorder::Instance()->GetObject().GetScene()->Name(),
              &scenes.Persistent().Name());
    engine::Runtime::Reset();
    EXPECT_EQ(PlayingTimeRecorder::Instance(), nullptr);
    TouchBlockerCounter::Reset();
}

TEST(StartUpTest, SingletonsAreMadeOnceAndNeverReplaced) {
    SceneLoader* first = &SceneLoader::Instance();
    EXPECT_EQ(first, &SceneLoader::Instance());
}

}  // namespace
}  // namespace quorbit
