/*
 * Tests the hop of damage numbers in two parts: the height formula, called directly with a
 * character index and a time, and the playback, watched through character offsets while frames are
 * stepped. A playback ends with the widget destroying its own object, so the tests look it up by
 * name in the top canvas instead of using the old pointer.
 */
#include "ui/battle/DamageText.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"

namespace quorbit {
namespace {

using testing::UiTestWorld;

TEST(DamageTextHop, EachCharacterMakesAHighThenALowArcInItsTurn) {
    DamageText widget;
    // The lifts fit two sine arcs: 50 high for 0.5 s, then 20 high for 0.25 s, each character
    // starting 0.075 s after the one before. Character 4 starts at 0.3, so at 0.99 it is 0.19 s
    // into its low arc: 20 * sin(180 * 0.19 / 0.25 degrees) = 13.69.
    const struct {
        int index;
        float t;
        float lift;
    } cases[] = {
        {1, 0.325f, 50},                       // the first peak of character 1
        {0, 0.5f, 0},                          // back on its line between the arcs
        {0, 0.3f, 47.5528f},                   // the first frame of a playback
        {4, 0.99f, 13.69f},                    // a six-digit number when it goes
        {5, 0.99f, 19.84f},  {0, 0.625f, 20},  // the top of the low arc
        {2, 0.149f, 0},                        // not started yet
        {0, 0.75f, 0},                         // landed
    };
    for (const auto& c : cases)
        EXPECT_NEAR(widget.GetCurrentDiffY(c.index, c.t), c.lift, 0.01f) << c.index << " " << c.t;
    for (float t = 0; t < 2; t += 0.005f)
        EXPECT_GE(widget.GetCurrentDiffY(3, t), 0.0f) << t;
}

class DamageTextTest : public ::testing::Test {
protected:
    DamageText* Copy(const std::string& text) {
        engine::TextStyle style;
        style.fontSize = 30;
        DamageText* copy =
            DamageText::Create(world.TopCanvas(), "Damage", style, {0, 0}, {300, 60});
        copy->GetText()->SetText(text);
        return copy;
    }
    void SetUp() override {
        world.RegisterScreen("Battle");
        world.Open("Battle");
    }
    UiTestWorld world;
};

TEST_F(DamageTextTest, PlaysSevenTenthsOfASecondThenGoesWithEveryCharacterLanded) {
    DamageText* copy = Copy("123");
    engine::Text* text = copy->GetText();
    copy->PlayDamageAnimation();
    EXPECT_NEAR(text->CharacterOffset(0).y, 47.55f, 0.01f) << "the first 0.3 s are skipped";
    // Character 2 starts at 0.15, so at 0.3 it is 0.15 s into its high arc: 50 * sin(54 degrees) =
    // 40.45.
    EXPECT_NEAR(text->CharacterOffset(2).y, 40.45f, 0.01f);
    // 0.7 s at 60 frames a second: 42 frames, the last of which destroys it.
    world.Frames(41);
    ASSERT_NE(world.TopCanvas().Find("Damage"), nullptr);
    // The last character lands at 0.15 + 0.75 = 0.9 s, before the playback ends at 1.0.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(text->CharacterOffset(i).y, 0.0f, 1e-3f) << i;
    world.Frames(2);
    EXPECT_EQ(world.TopCanvas().Find("Damage"), nullptr);
}

TEST_F(DamageTextTest, ASpaceCountsInTheOrderARestartBeginsAgainAndHidingDestroys) {
    DamageText* copy = Copy("1 2");
    copy->PlayDamageAnimation();
    world.Frames(5);
    const float afterSpace = copy->GetText()->CharacterOffset(2).y;
    // The offsets are set before the clock moves on, so they belong to a time one frame behind
    // ElapsedTime().
    EXPECT_NEAR(afterSpace, copy->GetCurrentDiffY(2, copy->ElapsedTime() - 1.0f / 60), 0.01f)
        << "the character after the space waits two intervals";
    copy->PlayDamageAnimation();
    EXPECT_NEAR(copy->ElapsedTime(), 0.3f + 1.0f / 60, 1e-4f) << "restarted from the beginning";
    world.Frames(10);
    EXPECT_TRUE(copy->IsPlaying());
    copy->GetObject().SetActive(false);
    world.Frame();
    EXPECT_EQ(world.TopCanvas().Find("Damage"), nullptr) << "hidden while playing, it goes";

    DamageText* empty = Copy("");
    empty->PlayDamageAnimation();
    EXPECT_FALSE(empty->IsPlaying());
    world.Frames(70);
    // The first copy had the same name but is gone by now, so this finds the empty one.
    EXPECT_NE(world.TopCanvas().Find("Damage"), nullptr) << "an empty text stays";
    empty->GetObject().SetActive(false);
    world.Frame();
    EXPECT_NE(world.TopCanvas().Find("Damage"), nullptr) << "a template that never played stays";
}

}  // namespace
}  // namespace quorbit
