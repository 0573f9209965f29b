/*
 * Checks the timing, ordering and lifetime rules of tweens and sequences by stepping a real
 * runtime frame by frame. The fixture makes a scene with a canvas and a box, and collects logged
 * exceptions. A test starts tweens on the box, advances time with Frames and compares the box's
 * position, scale or colour with the value worked out for that moment. Tweens are found again by
 * the id they were given, which is usually the box itself. EaseTest needs no runtime and checks
 * the curves alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// Sixty steps make one second, so 30 frames are half of a 1 s tween.
constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
        box = Object::Create("Box", canvas);
        // Some tests throw on purpose; their messages are collected below instead of being
        // printed.
        Log::SetEchoToStderr(false);
        // The subscriber captures this, so TearDown has to unsubscribe before the fixture is
        // destroyed.
        _sub = Log::Subscribe([this](const LogEntry& e) {
            if (e.level == LogLevel::Exception)
                exceptions.push_back(e.message);
        });
    }
    void TearDown() override {
        Log::Unsubscribe(_sub);
        Log::SetEchoToStderr(true);
        Runtime::Reset();
    }
    // A single large dt stands for one long frame, which is not the same as many short ones adding
    // up to it.
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            Runtime::Instance().Step(dt);
    }
    float Y() const { return box->Transform().LocalPosition().y; }

    Scene* scene = nullptr;
    Object* canvas = nullptr;
    Object* box = nullptr;
    std::vector<std::string> exceptions;

private:
    Log::SubscriptionId _sub = 0;
};

TEST(EaseTest, CurvesMatchTheirFormulasAndEndExactly) {
    struct Case {
        Ease ease;
        float half;
    };
    const float pi = 3.14159265f;
    const Case cases[] = {
        {Ease::Linear, 0.5f},
        {Ease::InSine, 1.0f - std::cos(0.5f * pi / 2)},
        {Ease::OutSine, std::sin(0.5f * pi / 2)},
        {Ease::OutQuad, 0.75f},
        {Ease::InCubic, 0.125f},
        {Ease::OutCubic, 0.875f},
        {Ease::InCirc, 1.0f - std::sqrt(0.75f)},
    };
    // Both ends are compared exactly, since a finished tween must land on its target without a
    // rounding error; the middle gets a small tolerance. OutQuad at one half, for example, is 1 -
    // 0.5 * 0.5 = 0.75.
    for (const auto& c : cases) {
        EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.half, 1e-6f);
        EXPECT_EQ(EvaluateEase(c.ease, 2.0f), 1.0f) << "progress beyond the end is clamped";
    }
}

TEST_F(TweenTest, StartValuesAreTakenAtTheFirstUpdateAndTheDefaultIsLinear) {
    auto tween = Tweens::LocalMoveY(box->Transform(), 100, 1.0f);
    // With the start read at the first update the halfway point is 70; a start read at creation
    // would give 50.
    box->Transform().SetLocalPosition({0, 40});  // moved after creation, before the first update
    Frames(30);
    EXPECT_NEAR(Y(), 40 + 60 * 0.5f, 0.01f);
    // 61 frames in all: the extra one covers the rounding in a sum of sixtieths.
    Frames(31);
    EXPECT_FLOAT_EQ(Y(), 100);
    EXPECT_FALSE(tween->IsAlive());
}

TEST_F(TweenTest, AZeroDurationCompletesAtTheFirstUpdate) {
    int completed = 0;
    Tweens::LocalMoveY(box->Transform(), 25, 0)->OnComplete([&] { ++completed; });
    // Even with no duration, nothing completes inside the call that creates the tween.
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(Y(), 25);
}

TEST_F(TweenTest, ASequenceTakesEachStartWhenItIsReachedAndPlaysEveryStepOfALongFrame) {
    auto* group = box->AddComponent<CanvasGroup>();
    box->Transform().SetLocalScale(0.87f);
    group->SetAlpha(0);
    std::vector<std::string> calls;
    auto seq = Tweens::CreateSequence();
    auto grow = Tweens::Scale(box->Transform(), 1.02f, 0.18f);
    grow->SetEase(Ease::InSine);
    // Join runs the fade alongside the growth, so the second scale starts at 0.18 s and the
    // callback is due at 0.23 s.
    seq->Append(grow)
        .Join(Tweens::Fade(*group, 1, 0.18f))
        .Append(Tweens::Scale(box->Transform(), 1.0f, 0.05f))
        .AppendCallback([&] { calls.push_back("finish"); });
    seq->OnComplete([&] { calls.push_back("complete"); });
    // The sequence has no id yet, and a null id must not match it.
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
    EXPECT_EQ(TweenManager::Current()->AliveCount(), 1u) << "nested tweens leave the manager";

    // 0.02 s into the 0.05 s shrink is 40% of the way from 1.02 to 1.0, about 1.012.
    Frames(12);  // 0.2 s: the second scale has started from 1.02
    EXPECT_NEAR(box->Transform().LocalScale().x, 1.02f + (1.0f - 1.02f) * (0.02f / 0.05f), 1e-3f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    // The rest of the shrink, the callback and the completion all fall into this one step and must
    // keep their order.
    Frames(1, 5.0f);  // one very long frame finishes everything once
    EXPECT_FLOAT_EQ(box->Transform().LocalScale().x, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"finish", "complete"}));
    // More frames must not run either callback again.
    Frames(2);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TweenTest, AnEndlessYoyoGoesOutAndBackForEver) {
    box->Transform().SetLocalPosition({10, 0});
    auto tween = Tweens::LocalMoveBy(box->Transform(), {-30, 0}, 0.5f);
    // A loop count of -1 repeats without end.
    tween->SetEase(Ease::InSine).SetLoops(-1, LoopType::Yoyo);
    Frames(30);
    EXPECT_NEAR(box->Transform().LocalPosition().x, -20, 1e-3f);
    Frames(30);
    EXPECT_NEAR(box->Transform().LocalPosition().x, 10, 1e-3f);
    // Ten seconds are 20 legs of 0.5 s, an even number, so the box is back at x 10.
    Frames(600);
    EXPECT_TRUE(tween->IsAlive());
    EXPECT_NEAR(box->Transform().LocalPosition().x, 10, 1e-3f);
}

TEST_F(TweenTest, ScaledTweensStopWithTheTimeScaleAndUnscaledOnesDoNot) {
    Object* other = Object::Create("Other", canvas);
    Tweens::LocalMoveY(box->Transform(), 60, 1.0f);
    // SetUpdate(true) makes this tween ignore the time scale.
    Tweens::LocalMoveY(other->Transform(), 60, 1.0f)->SetUpdate(true);
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_FLOAT_EQ(Y(), 0);
    EXPECT_NEAR(other->Transform().LocalPosition().y, 30, 0.01f);
    // The scale is static state that the fixture's SetUp does not set, so the test puts it back.
    Time::SetTimeScale(1);
}

TEST_F(TweenTest, APausedTweenIsStillTweeningAndResumesWherItStood) {
    auto tween = Tweens::LocalMoveY(box->Transform(), 60, 1.0f);
    tween->SetId(box).Pause();
    // The paused frames must not count: after 30 more the box is at 30, not 40.
    Frames(10);
    EXPECT_FLOAT_EQ(Y(), 0);
    EXPECT_TRUE(Tweens::IsTweening(box));
    tween->Play();
    Frames(30);
    EXPECT_NEAR(Y(), 30, 0.01f);
}

TEST_F(TweenTest, AKillNeverCompletesButRunsTheKillHookAndCanJumpToTheEnd) {
    struct Case {
        bool complete;
        float y;
    };
    // A quarter of the way is y 15. A plain kill leaves the box there; a completing one moves it
    // to 60, yet OnComplete stays silent in both cases.
    for (const Case c : {Case{false, 15}, Case{true, 60}}) {
        box->Transform().SetLocalPosition({0, 0});
        int completed = 0, killed = 0;
        Tweens::LocalMoveY(box->Transform(), 60, 1.0f)
            ->SetId(box)
            .OnComplete([&] { ++completed; })
            .OnKill([&] { ++killed; });
        Frames(15);
        EXPECT_EQ(Tweens::Kill(box, c.complete), 1);
        EXPECT_NEAR(Y(), c.y, 0.01f);
        EXPECT_EQ(completed, 0);
        EXPECT_EQ(killed, 1);
        EXPECT_FALSE(Tweens::IsTweening(box));
        // Long enough for the tween to have ended by itself, had the kill not removed it.
        Frames(60);
        EXPECT_EQ(killed, 1);
    }
}

TEST_F(TweenTest, TheKillHookRunsOnceAfterANormalEndToo) {
    int completed = 0, killed = 0;
    Tweens::LocalMoveY(box->Transform(), 60, 0.1f)
        ->OnComplete([&] {
            ++completed;
            // Checked inside the callback, because after the frames both counts are 1 and no
            // longer show the order.
            EXPECT_EQ(killed, 0) << "OnComplete runs first";
        })
        .OnKill([&] { ++killed; });
    Frames(20);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, DestroyingTheLinkKillsAtTheEndOfThatFrameButHidingDoesNot) {
    int killed = 0;
    auto seq = Tweens::CreateSequence();
    seq->Append(Tweens::LocalMoveY(box->Transform(), 60, 1.0f));
    seq->SetId(box).SetLink(box).OnKill([&] { ++killed; });
    // The link watches for destruction, not for the active flag, so the hidden box still moves 6
    // units in 6 frames.
    box->SetActive(false);
    Frames(6);
    EXPECT_TRUE(seq->IsAlive()) << "a hidden object keeps its tweens";
    EXPECT_NEAR(Y(), 6, 0.01f);
    Object::Destroy(box);
    // Destroy alone does not run the hook; the kill comes with the next step.
    EXPECT_EQ(killed, 0);
    Runtime::Instance().Step(kFrame);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(seq->IsAlive());
    EXPECT_FALSE(Tweens::IsTweening(box));
}

TEST_F(TweenTest, ACallbackMayDestroyItsOwnObjectAndKillItsOwnTween) {
    int after = 0;
    auto seq = Tweens::CreateSequence();
    seq->SetId(box).SetLink(box);
    // Both ways of ending the sequence are used while its own callback is on the stack. The step
    // after it was due in the same frame, as neither takes time, and must be dropped.
    seq->AppendCallback([&] {
           Object::Destroy(box);
           Tweens::Kill(box);
       })
        .AppendCallback([&] { ++after; });
    Frames(3);
    EXPECT_EQ(after, 0) << "nothing runs after the sequence was killed";
    EXPECT_EQ(TweenManager::Current()->AliveCount(), 0u);
}

TEST_F(TweenTest, AFailingCompletionIsLoggedAndTheKillHookStillRuns) {
    int killed = 0;
    // A float tween accepts a null setter, which leaves just its hooks to test.
    Tweens::Float(0, 1, 0.05f, nullptr)
        ->OnComplete([] { throw std::runtime_error("boom"); })
        .OnKill([&] { ++killed; });
    Frames(5);
    EXPECT_EQ(killed, 1);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0], "boom");
}

TEST_F(TweenTest, AFloatReportsEveryValue) {
    std::vector<float> values;
    Tweens::Float(0, 1, 0.05f, [&](float v) { values.push_back(v); });
    Frames(5);
    // 0.05 s is three frames, reporting 1/3, 2/3 and 1. The start value 0 is not reported, and the
    // two spare frames add nothing.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[0], 1.0f / 3, 1e-4f);
    EXPECT_FLOAT_EQ(values[2], 1.0f);
}

TEST_F(TweenTest, ASequenceRejectsTweensThatAlreadyRunAndGrowingAfterItStarted) {
    auto running = Tweens::LocalMoveY(box->Transform(), 60, 1.0f);
    // One update is enough to make the tween count as running, which bars it from a sequence.
    Frames(1);
    auto seq = Tweens::CreateSequence();
    EXPECT_THROW(seq->Append(running), InvalidOperationException);
    seq->AppendInterval(1);
    // The same single update starts the sequence and closes it to new steps.
    Frames(1);
    EXPECT_THROW(seq->AppendInterval(1), InvalidOperationException);
}

TEST_F(TweenTest, AColourTweenMovesEveryChannelAlphaIncludedFromItsFirstUpdate) {
    auto* image = box->AddComponent<Image>();
    auto tween = Tweens::ColorTo(*image, Color(0, 0, 0, 0), 1.0f);
    image->SetColor(Color(1, 0.5f, 0, 1));  // set after creation: the start is taken later
    // Halfway from (1, 0.5, 0, 1) to zero, so green is 0.25 and alpha fades along with the
    // colours.
    Frames(30);
    const Color half = image->GetColor();
    EXPECT_NEAR(half.r, 0.5f, 0.01f);
    EXPECT_NEAR(half.g, 0.25f, 0.01f);
    EXPECT_NEAR(half.a, 0.5f, 0.01f);
    Frames(31);
    EXPECT_EQ(image->GetColor(), Color(0, 0, 0, 0));
    EXPECT_FALSE(tween->IsAlive());
}

TEST_F(TweenTest, AShakeStaysWithinItsStrengthFadesOutAndEndsWhereItStarted) {
    box->Transform().SetLocalPosition({10, 20});
    // A fixed stream of draws, so the same shake replays.
    auto draws = [] {
        // Yields 0, 0.37, 0.74, 0.11 and so on, always below 1. Each call to draws() starts a new
        // counter at 0, which is what lets the twin repeat the first shake.
        return [n = 0u]() mutable { return static_cast<float>((n++ * 37u) % 100u) / 100.0f; };
    };
    std::vector<Vec2> path;
    Tweens::ShakePosition(box->Transform(), 1.0f, 30, 10, 90, true, draws());
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        path.push_back(box->Transform().LocalPosition());
    }
    // One spare frame for rounding, after which the box must be back exactly, with no tolerance.
    Frames(1);
    EXPECT_EQ(box->Transform().LocalPosition(), (Vec2{10, 20}));
    float early = 0, late = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const float d = std::hypot(path[i].x - 10, path[i].y - 20);
        EXPECT_LE(d, 30.001f) << "frame " << i;
        // Compares the peak of the first 20 frames with that of the last 20; a single frame could
        // be near the centre by chance.
        if (i < 20)
            early = std::max(early, d);
        else if (i >= 40)
            late = std::max(late, d);
    }
    EXPECT_GT(early, 20.0f) << "the first legs reach near the full strength";
    EXPECT_LT(late, early * 0.6f) << "the last third has faded";

    Object* twin = Object::Create("Twin", canvas);
    Tweens::ShakePosition(twin->Transform(), 1.0f, 30, 10, 90, true, draws());
    // 17 frames match path[16], the 17th entry. The twin shakes around the origin, so the box's
    // start is added before comparing.
    Frames(17);
    const Vec2 replayed = twin->Transform().LocalPosition() + Vec2{10, 20};
    EXPECT_NEAR(replayed.x, path[16].x, 1e-3f) << "the same draws shake the same way";
    EXPECT_NEAR(replayed.y, path[16].y, 1e-3f);
}

TEST_F(TweenTest, ASequenceInsideItsLastCallbackIsStillTweeningButNoLongerRunning) {
    // A view that answers the end of one move by starting the next checks, inside the
    // first move's last callback, that nothing of its own is still running.
    std::vector<std::pair<bool, bool>> seen;
    auto first = Tweens::CreateSequence();
    first->Append(Tweens::LocalMoveY(box->Transform(), 60, 0.1f));
    first->AppendCallback([&] {
        // The first sequence has nothing left after this callback, so it still exists for
        // IsTweening but no longer counts for IsRunning.
        seen.emplace_back(Tweens::IsTweening(box), Tweens::IsRunning(box));
        auto second = Tweens::CreateSequence();
        second->Append(Tweens::LocalMoveY(box->Transform(), 0, 0.1f));
        // This callback runs after the outer one has returned, so it may use seen and the fixture
        // but not the local second.
        second->AppendCallback(
            [&] { seen.emplace_back(Tweens::IsTweening(box), Tweens::IsRunning(box)); });
        second->SetId(box);
        // Now that second carries the same id, IsRunning is true again because of it. This entry
        // is pushed before the inner callback's, hence index 1.
        seen.emplace_back(Tweens::IsTweening(box), Tweens::IsRunning(box));
    });
    first->SetId(box);
    EXPECT_TRUE(Tweens::IsRunning(box)) << "not started yet";
    Frames(1);
    EXPECT_TRUE(Tweens::IsRunning(box));
    // Half a second covers both 0.1 s moves, which run one after the other.
    Frames(30);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(true, false)) << "the first's last callback";
    EXPECT_EQ(seen[1], std::make_pair(true, true)) << "the second, made there, runs";
    EXPECT_EQ(seen[2], std::make_pair(true, false)) << "the second's last callback";
    EXPECT_FALSE(Tweens::IsRunning(box));
    EXPECT_FALSE(Tweens::IsTweening(box));
    EXPECT_NEAR(Y(), 0, 0.01f);
}

TEST_F(TweenTest, ALoopingOrPausedTweenKeepsRunningAndAKilledOneDoesNot) {
    auto loop = Tweens::LocalMoveY(box->Transform(), 60, 0.1f);
    loop->SetLoops(-1).SetId(box);
    // Five rounds of 0.1 s: an endless loop never reaches a last step that would end its running.
    Frames(30);
    EXPECT_TRUE(Tweens::IsRunning(box));
    loop->Pause();
    Frames(3);
    // Paused work is still unfinished, so it counts as running until it is killed.
    EXPECT_TRUE(Tweens::IsRunning(box));
    Tweens::Kill(box);
    EXPECT_FALSE(Tweens::IsRunning(box));
    EXPECT_FALSE(Tweens::IsRunning(nullptr));
}

}  // namespace
}  // namespace engine
