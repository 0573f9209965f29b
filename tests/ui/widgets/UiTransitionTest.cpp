// The wipe: where each fade starts and ends for every direction, that the two fades of a
// floor change meet without a jump, and that a fade nobody places plays by itself.
#include <gtest/gtest.h>

#include "../list/UiListTestSupport.h"
#include "engine/core/Exception.h"
#include "engine/ui/Canvas.h"
#include "ui/widgets/UiTransition.h"

namespace quorbit::testing {
namespace {

using Padding = UiTransition::Padding;

class UiTransitionTest : public UiListTest {
protected:
    void Frame() { Frames(1); }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST(UiTransitionPaddings, EachDirectionStartsAndEndsOnItsOwnSides) {
    // A mask of 540 x 960 with a soft edge of 300.
    struct Case {
        Direction direction;
        Padding fadeOutStart, fadeInEnd;
    };
    const float h = -150;
    const Case cases[] = {
        {Direction::Left, {540, 0, h, 0}, {h, 0, 540, 0}},
        {Direction::Up, {0, h, 0, 960}, {0, 960, 0, h}},
        {Direction::Right, {h, 0, 540, 0}, {540, 0, h, 0}},
        {Direction::Down, {0, 960, 0, h}, {0, h, 0, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        EXPECT_EQ(UiTransition::FadeOutStart(c.direction, {540, 960}, 300), c.fadeOutStart);
        EXPECT_EQ(UiTransition::FadeInEnd(c.direction, {540, 960}, 300), c.fadeInEnd);
    }
    EXPECT_EQ(UiTransition::Covering(300), (Padding{h, h, h, h}));
    EXPECT_THROW(UiTransition::GetUnitVector(static_cast<Direction>(7)),
                 engine::ArgumentOutOfRangeException);
}

TEST_F(UiTransitionTest, TheCurtainComesDownAndLeavesDownwardWithoutAJump) {
    engine::Object* wipe = engine::Object::Create("Wipe", canvas);
    wipe->Transform().SetSizeDelta({540, 960});
    auto* transition = wipe->AddComponent<UiTransition>();
    auto* mask = wipe->AddComponent<engine::RectMask>();
    transition->SetMask(mask);
    transition->Hide();
    // Not placed anywhere: it plays by itself.
    transition->PlayOrCreateFadeOutAnimation(Direction::Down, 0.25f);
    Frame();
    EXPECT_TRUE(wipe->ActiveSelf());
    EXPECT_EQ(mask->Softness(), (engine::Vec2{0, 300}));
    EXPECT_GT(mask->Padding()[1], 700) << "the bottom edge starts low: barely anything shows";
    Seconds(0.3f);
    for (int side = 0; side < 4; ++side)
        EXPECT_FLOAT_EQ(mask->Padding()[side], -150) << side;
    transition->PlayOrCreateFadeInAnimation(Direction::Down, 0.25f);
    Frame();
    EXPECT_NEAR(mask->Padding()[3], -150 + (960 + 150) / 15.0f, 2) << "one frame on";
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(mask->Padding()[3], 960);
    EXPECT_FLOAT_EQ(mask->Padding()[1], -150);
    EXPECT_TRUE(wipe->ActiveSelf()) << "it stays on, clipped away";
    transition->Show();
    EXPECT_FLOAT_EQ(mask->Padding()[3], 0);
    EXPECT_EQ(mask->Softness(), (engine::Vec2{0, 0}));
}

}  // namespace
}  // namespace quorbit::testing
