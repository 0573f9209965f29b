/*
 * Checks small interface helpers: object paths, activation, rectangle centres, image fitting,
 * colour texts and touch phases. Tests that need objects or input run in a fixture that resets the
 * global runtime and loads an empty scene, then build the few objects they use. Touch phases are
 * read between frames stepped by hand. The last test loads master data first, since it looks
 * colours up by equipment row.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "ui/util/ColorUtil.h"
#include "ui/util/ImageUtil.h"
#include "ui/util/RectUtil.h"
#include "ui/util/SceneObjectUtil.h"
#include "ui/util/TouchUtil.h"

namespace quorbit {
namespace {

class UiUtilTest : public ::testing::Test {
protected:
    // The scene has to be registered before it is loaded by name. Resetting first drops whatever
    // an earlier test left in the shared runtime.
    void SetUp() override {
        engine::Runtime::Reset();
        engine::Runtime::Instance().Scenes().Register("S", [](engine::Scene&) {});
        scene = engine::Runtime::Instance().Scenes().LoadImmediate("S", engine::LoadSceneMode::Single);
    }
    void TearDown() override { engine::Runtime::Reset(); }
    engine::Scene* scene = nullptr;
};

TEST_F(UiUtilTest, GetPathNamesTheObjectsFromTheRoot) {
    engine::Object* root = engine::Object::CreateRoot("Scene", *scene);
    // The inner Create runs first and its Canvas becomes the parent of Icon. The path of a
    // component is its object's path with the type name added.
    engine::Object* icon = engine::Object::Create("Icon", engine::Object::Create("Canvas", root));
    EXPECT_EQ(SceneObjectUtil::GetPath(*icon), "/Scene/Canvas/Icon");
    auto* image = icon->AddComponent<engine::Image>();
    EXPECT_EQ(SceneObjectUtil::GetPath(*image), "/Scene/Canvas/Icon/engine::Image");
}

TEST_F(UiUtilTest, SetActiveIfExistsSkipsObjectsBeingDestroyed) {
    engine::Object* root = engine::Object::CreateRoot("Root", *scene);
    engine::Object::Destroy(root);
    // Destroy leaves the object readable for now, so the flag can still be checked: it stays true
    // because the call skips an object already marked for destruction.
    SceneObjectUtil::SetActiveIfExists(root, false);
    EXPECT_TRUE(root->ActiveSelf());
    // A null object is skipped as well. The cast gives the null a pointer type for the call.
    SceneObjectUtil::SetActiveIfExists(static_cast<engine::Object*>(nullptr), false);
}

TEST_F(UiUtilTest, LocalCenterAccountsForPivotAndScale) {
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", *scene);
    canvas->AddComponent<engine::Canvas>();
    engine::Object* box = engine::Object::Create("Box", canvas);
    auto& t = box->Transform();
    t.SetSizeDelta({100, 40});
    EXPECT_EQ(RectUtil::GetLocalCenterPos(t), t.LocalPosition());
    // With the pivot at the top left, the centre lies half the size to the right and down, times
    // the scale: 100 / 2 * 2 = 100 across and 40 / 2 * 2 = 40 down. With the starting pivot the
    // centre was the position itself.
    t.SetPivot({0, 1});
    t.SetLocalScale(2.0f);
    // Read after the pivot and scale are set, so the expected values hold just the offset to the
    // centre.
    const engine::Vec2 local = t.LocalPosition();
    const engine::Vec2 center = RectUtil::GetLocalCenterPos(t);
    EXPECT_FLOAT_EQ(center.x, local.x + 100);
    EXPECT_FLOAT_EQ(center.y, local.y - 40);
}

TEST_F(UiUtilTest, FitToSpecifiedSizeKeepsSmallImagesUnlessAskedToGrow) {
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", *scene);
    canvas->AddComponent<engine::Canvas>();
    auto* image = engine::Object::Create("Image", canvas)->AddComponent<engine::Image>();
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->rect = {0, 0, 40, 20};
    image->SetSprite(sprite);
    // True leaves a sprite that already fits at its own 40 x 20. With false the wider axis is set
    // to the limit of 100 and the height stays 20.
    ImageUtil::FitToSpecifiedSize(*image, {100, 100}, true);
    EXPECT_EQ(image->Transform().SizeDelta(), engine::Vec2(40, 20));
    ImageUtil::FitToSpecifiedSize(*image, {100, 100}, false);
    EXPECT_EQ(image->Transform().SizeDelta(), engine::Vec2(100, 20)) << "wider axis fitted";
    EXPECT_TRUE(image->PreserveAspect());
}

TEST(ColorUtilTest, ParsesColourTextsAndRefusesOthers) {
    EXPECT_EQ(ColorUtil::ToColor("  #00FF00 "), engine::Color(0, 1, 0, 1));
    // Text that is no colour gives transparent black and does not throw, so callers cannot tell it
    // from a real colour with those values.
    EXPECT_EQ(ColorUtil::ToColor("not a colour"), engine::Color(0, 0, 0, 0));
    EXPECT_EQ(ColorUtil::ToColor(""), engine::Color(0, 0, 0, 0));
    EXPECT_EQ(ColorUtil::GetEquipmentColorByCubeColor(2, 20001), engine::Color::FromBytes(20, 148, 255));
    // A cube colour outside the known ones throws, unlike an unreadable colour text, which falls
    // back to a value.
    EXPECT_THROW(ColorUtil::GetEquipmentColorByCubeColor(5, 20001), std::exception);
    EXPECT_EQ(ColorUtil::ToHtmlRgb(engine::Color::FromBytes(255, 22, 99)), "#FF1663");
}

TEST_F(UiUtilTest, TouchPhaseFollowsTheMouseButton) {
    EXPECT_FALSE(TouchUtil::GetTouchPhase().has_value()) << "no mouse activity gives none";
    auto& events = engine::Runtime::Instance().Events();
    events.Enqueue({engine::InputEventType::PointerDown, {10, 10}});
    // A queued event takes effect when the runtime steps, so each phase is read after a step.
    engine::Runtime::Instance().Step(1.0f / 60);
    EXPECT_EQ(TouchUtil::GetTouchPhase(), TouchPhase::Began);
    // Nothing is queued for this frame: a button that is held reports Moved even when the pointer
    // stands still.
    engine::Runtime::Instance().Step(1.0f / 60);
    EXPECT_EQ(TouchUtil::GetTouchPhase(), TouchPhase::Moved);
    EXPECT_TRUE(TouchUtil::IsTouching());
    events.Enqueue({engine::InputEventType::PointerUp, {10, 10}});
    engine::Runtime::Instance().Step(1.0f / 60);
    EXPECT_EQ(TouchUtil::GetTouchPhase(), TouchPhase::Ended);
    // Ended lasts a single frame, and then there is no phase again.
    engine::Runtime::Instance().Step(1.0f / 60);
    EXPECT_FALSE(TouchUtil::GetTouchPhase().has_value());
}

}  // namespace
}  // namespace quorbit

#include "data/DataStartup.h"
#include "data/master/MasterData.h"

namespace quorbit {
namespace {

TEST(ColorUtilTest, EquipmentColourComesFromTheRowsCubeColour) {
    const std::string folder = std::string(QUORBIT_TEST_OUTPUT) + "/color-util";
    std::filesystem::create_directories(folder);
    DataStartup::Run(folder, QUORBIT_DATA_OUT);
    const auto& table = MasterData::Instance().Equipment();
    // Stops the test before begin() is dereferenced on an empty table.
    ASSERT_GT(table.Count(), 0);
    const auto& row = table.begin()->second;
    EXPECT_EQ(ColorUtil::GetEquipmentColor(row.id),
              ColorUtil::GetEquipmentColorByCubeColor(row.cube_color, row.id));
    EXPECT_THROW(ColorUtil::GetEquipmentColor(-5), std::exception) << "no row, no colour";
}

}  // namespace
}  // namespace quorbit
