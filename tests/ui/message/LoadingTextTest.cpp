/*
 * Checks the hopping wave of the loading text in two ways. The offset of a single character is
 * compared with worked values for given times and indices, with no scene needed. The component's
 * clock is then followed on a real screen as it runs, wraps round, is hidden and is shown again.
 */
#include "ui/message/LoadingText.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"

namespace quorbit {
namespace {

using testing::UiTestWorld;

TEST(LoadingTextWave, EachCharacterHopsHighThenLowInItsTurn) {
    struct Case {
        float t;
        int index;
        float lift;
    };
    // Each index starts 0.075 s after the one before. Index 24 starts at 1.8 s, so at 2.45 s it is
    // 0.65 s in, which is 0.6 of the way through the small hop: 20 * sin(0.6 pi). Index 33 starts
    // at 2.475 s and is 0.015 s into its big hop at 2.49 s: 50 * sin(0.03 pi).
    const Case cases[] = {
        {0.0f, 0, 0},
        {0.25f, 0, 50},  // the top of the big hop
        {0.5f, 0, 0},
        {0.625f, 0, 20},  // the top of the small hop
        {0.75f, 0, 0},
        {0.074f, 1, 0},  // the next one waits its turn
        {0.075f + 0.25f, 1, 50},
        {2.45f, 24, 20 * 0.9510565f},  // index 24 is cut by the restart
        {2.49f, 33, 50 * 0.0941083f},  // index 33 barely starts
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LoadingText::HopOffset(c.t, c.index), c.lift, 0.01f) << c.t << " " << c.index;
    // From index 34 on a character starts after the wave restarts: it never moves.
    for (float t = 0; t < LoadingText::TotalDuration; t += 0.01f)
        EXPECT_EQ(LoadingText::HopOffset(t, 34), 0.0f) << t;
}

TEST(LoadingTextRun, RunsWhileShownRestartsWhenShownAgainAndAnEmptyTextDoesNothing) {
    UiTestWorld world;
    world.RegisterScreen("Home", [](engine::Object& canvas) {
        engine::Object* o = UiFactory::Centered(canvas, "Loading", {400, 60});
        UiFactory::AddLabel(*o, "Loading...", 30, engine::Color::White());
        o->AddComponent<LoadingText>();
        engine::Object* e = UiFactory::Centered(canvas, "Empty", {400, 60});
        UiFactory::AddLabel(*e, "", 30, engine::Color::White());
        e->AddComponent<LoadingText>();
    });
    world.Open("Home");
    auto* loading = world.TopCanvas().Find("Loading")->GetComponent<LoadingText>();
    auto* empty = world.TopCanvas().Find("Empty")->GetComponent<LoadingText>();
    EXPECT_TRUE(loading->IsRunning());
    EXPECT_FALSE(empty->IsRunning()) << "nothing to move, nothing kept running";
    world.Seconds(1.0f);
    // The tolerance accepts about 1.00 to 1.10 s, which leaves room for the few frames run while
    // the screen opens.
    EXPECT_NEAR(loading->Elapsed(), 1.0f + 3.0f / 60.0f, 0.05f);
    world.Seconds(1.6f);
    // About 1.05 + 1.6 = 2.65 s have passed, so after the wrap at 2.5 s roughly 0.15 s should
    // remain.
    EXPECT_LT(loading->Elapsed(), 0.2f) << "the wave starts again after 2.5 s";

    loading->GetObject().SetActive(false);
    EXPECT_FALSE(loading->IsRunning());
    world.Seconds(0.5f);
    loading->GetObject().SetActive(true);
    EXPECT_TRUE(loading->IsRunning());
    // No frame runs between showing the text and this check, so the value must be exactly zero.
    EXPECT_EQ(loading->Elapsed(), 0.0f) << "shown again, it starts from the beginning";
}

}  // namespace
}  // namespace quorbit
