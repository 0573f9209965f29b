#include "engine/skeleton/AnimationState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "SkeletonFixture.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::testing {
namespace {

class AnimationStateTest : public ::testing::Test {
protected:
    // Records "name:event" and "name:complete" for an entry.
    void Watch(const std::shared_ptr<TrackEntry>& entry) {
        entry->OnEvent = [this](TrackEntry& e, const SkeletonEvent& ev) {
            log.push_back(e.Name() + ":" + ev.name);
        };
        entry->OnComplete = [this](TrackEntry& e) { log.push_back(e.Name() + ":complete"); };
    }
    float BodyRotation() {
        state.Apply(skeleton);
        return skeleton.Bones()[1].pose.rotation;
    }

    std::shared_ptr<const SkeletonData> data = LoadFixture();
    Skeleton skeleton{data};
    AnimationState state{data};
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(AnimationStateTest, ANonLoopingEntryCompletesOnceAtItsEndAlsoAfterATimeJump) {
    Watch(state.SetAnimation(0, "move", false));
    for (int i = 0; i < 4; ++i)
        state.Update(0.1f);
    EXPECT_TRUE(log.empty());
    state.Update(0.1f);
    state.Update(0.1f);
    state.Update(5);
    EXPECT_EQ(log, (Log{"move:complete"}));
    EXPECT_TRUE(state.GetCurrent(0)->IsComplete());

    log.clear();
    auto entry = state.SetAnimation(0, "wait", false);
    Watch(entry);
    entry->SetTrackTime(3);  // past the end, past both events: none fires
    state.Update(0);
    state.Update(1);
    EXPECT_EQ(log, (Log{"wait:complete"}));
}

// Entries' memory is kept and handed out again: an entry somebody still holds is never
// one of them, and keeps its own values, also once its state is gone.
TEST_F(AnimationStateTest, HeldEntriesKeepTheirOwnValuesWhileOthersAreMadeAgain) {
    std::vector<std::shared_ptr<TrackEntry>> held;
    {
        AnimationState other{data};
        for (int i = 0; i < 600; ++i) {
            auto entry = other.SetAnimation(i % 3, i % 2 == 0 ? "move" : "wait", i % 5 == 0);
            entry->SetTimeScale(static_cast<float>(i));
            if (i % 7 == 0)
                held.push_back(entry);
            other.Update(0.05f);
        }
    }
    std::vector<const TrackEntry*> addresses;
    for (std::size_t k = 0; k < held.size(); ++k) {
        const int i = static_cast<int>(k) * 7;
        const TrackEntry& entry = *held[k];
        EXPECT_EQ(entry.TimeScale(), static_cast<float>(i));
        EXPECT_EQ(entry.Name(), i % 2 == 0 ? "move" : "wait");
        EXPECT_EQ(entry.TrackIndex(), i % 3);
        EXPECT_EQ(entry.Loop(), i % 5 == 0);
        addresses.push_back(&entry);
    }
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(std::adjacent_find(addresses.begin(), addresses.end()), addresses.end());
    // Blocks handed back are taken again by the next entries, which start fresh.
    held.clear();
    auto fresh = state.SetAnimation(0, "move", false);
    EXPECT_EQ(fresh->TimeScale(), 1.0f);
    EXPECT_EQ(fresh->TrackTime(), 0.0f);
    EXPECT_FALSE(fresh->IsDisposed());
}

TEST_F(AnimationStateTest, ALoopingEntryCompletesAtEveryBoundaryWithItsEventsFirst) {
    Watch(state.SetAnimation(0, "wait", true));
    state.Update(2.5f);
    EXPECT_EQ(log, (Log{"wait:formula", "wait:bubble", "wait:complete", "wait:formula",
                        "wait:bubble", "wait:complete", "wait:formula"}));
    log.clear();
    state.Update(0);  // nothing twice
    state.Update(0.25f);
    EXPECT_EQ(log, (Log{}));
    state.Update(0.25f);  // 3.0: the bubble at the loop's end, then the boundary
    EXPECT_EQ(log, (Log{"wait:bubble", "wait:complete"}));
}

TEST_F(AnimationStateTest, EventsFireInTheSpanSinceTheLastUpdateButNotInASkippedOne) {
    auto entry = state.SetAnimation(0, "wait", false);
    Watch(entry);
    state.Update(0.25f);
    EXPECT_EQ(log, (Log{"wait:formula"}));
    state.Update(0);
    entry->SetTrackTime(0.1f);
    state.Update(0.1f);  // (0.1, 0.2]
    EXPECT_EQ(log.size(), 1u);
    entry->SetTrackTime(0.9f);
    state.Update(0.2f);
    EXPECT_EQ(log, (Log{"wait:formula", "wait:bubble", "wait:complete"}));

    // An event at time 0 fires on the first update, and in a loop at every lap's start.
    log.clear();
    Watch(state.SetAnimation(0, "start_event", true));
    state.Update(0);
    state.Update(1.5f);
    EXPECT_EQ(log, (Log{"start_event:bubble", "start_event:complete", "start_event:bubble"}));
}

TEST_F(AnimationStateTest, ReplacedClearedAndDroppedEntriesNeverCallAHandler) {
    auto replaced = state.SetAnimation(0, "move", false);
    Watch(replaced);
    state.Update(0.2f);
    state.SetAnimation(0, "wait", true);
    state.Update(2);
    EXPECT_TRUE(replaced->IsDisposed());

    auto cleared = state.SetAnimation(0, "move", false);
    Watch(cleared);
    state.ClearTrack(0);
    state.Update(2);
    EXPECT_EQ(state.GetCurrent(0), nullptr);

    state.SetAnimation(0, "move", false);
    auto queued = state.AddAnimation(0, "blink", false, 0);
    Watch(queued);
    state.SetAnimation(0, "wait", false);  // a set clears the queue
    state.Update(3);
    EXPECT_TRUE(queued->IsDisposed());
    EXPECT_EQ(state.GetCurrent(0)->Name(), "wait");
    EXPECT_EQ(log, (Log{}));
}

TEST_F(AnimationStateTest, AHandlerMaySetAnimationsAndTheReplacedEntryFallsSilent) {
    auto entry = state.SetAnimation(0, "wait", true);
    Watch(entry);
    entry->OnComplete = [this](TrackEntry& e) {
        log.push_back(e.Name() + ":complete");
        state.SetAnimation(0, "move", false);
    };
    state.Update(2.5f);
    // The events of the later laps of "wait" in the same update are dropped.
    EXPECT_EQ(log, (Log{"wait:formula", "wait:bubble", "wait:complete"}));
    EXPECT_EQ(state.GetCurrent(0)->Name(), "move");
    state.Update(0.25f);
    state.Apply(skeleton);
    EXPECT_FLOAT_EQ(skeleton.Bones()[0].pose.x, 50);  // the new animation's pose
}

TEST_F(AnimationStateTest, AZeroLengthAnimationCompletesOnceAndNeverSpins) {
    for (bool loop : {false, true}) {
        log.clear();
        Watch(state.SetAnimation(0, "zero", loop));
        state.Update(0);
        state.Update(100);
        state.Update(1e9f);
        EXPECT_EQ(log, (Log{"zero:formula", "zero:complete"})) << loop;
    }
    // And a tiny loop under a huge step stops after a bounded number of laps.
    Watch(state.SetAnimation(0, "wait", true));
    log.clear();
    state.Update(1e7f);
    EXPECT_LE(log.size(), 300u);
}

TEST_F(AnimationStateTest, SpeedIsTheProductOfTheStateAndEntryScalesAndZeroStillPoses) {
    auto entry = state.SetAnimation(0, "wait", true);
    state.SetTimeScale(0.8f);
    entry->SetTimeScale(0.8f);
    state.Update(1);
    EXPECT_NEAR(entry->TrackTime(), 0.64f, 1e-6f);

    entry->SetTimeScale(0);
    entry->SetTrackTime(0.5f);
    state.Update(1);
    EXPECT_FLOAT_EQ(entry->TrackTime(), 0.5f);
    EXPECT_FLOAT_EQ(BodyRotation(), 10);

    auto move = state.SetAnimation(0, "move", false);  // the pair's mix is 0: at once
    move->SetTrackTime(0.25f);
    state.Update(0);
    state.Apply(skeleton);
    EXPECT_FLOAT_EQ(skeleton.Bones()[0].pose.x, 50);
    EXPECT_FLOAT_EQ(skeleton.Bones()[2].pose.scaleX, 2);
}

TEST_F(AnimationStateTest, AQueuedEntryStartsItsDelayAfterThePreviousEnds) {
    state.SetEmptyAnimation(0, 0);
    auto queued = state.AddAnimation(0, "move", false, 0.5f);
    Watch(queued);
    state.Update(0.4f);
    EXPECT_EQ(state.GetCurrent(0)->Name(), Animation::EmptyName);
    state.Update(0.2f);
    ASSERT_EQ(state.GetCurrent(0), queued);
    EXPECT_NEAR(queued->TrackTime(), 0.1f, 1e-6f);
    state.Update(0.4f);
    EXPECT_EQ(log, (Log{"move:complete"}));

    // On an empty track the delay counts from now.
    state.ClearTracks();
    auto later = state.AddAnimation(0, "wait", true, 1);
    state.Update(0.9f);
    EXPECT_NE(state.GetCurrent(0), later);
    state.Update(0.2f);
    EXPECT_EQ(state.GetCurrent(0), later);
}

TEST_F(AnimationStateTest, TheEmptyAnimationHasItsOwnNameAndNoLength) {
    auto entry = state.SetEmptyAnimation(0, 0);
    EXPECT_EQ(entry->Name(), "<empty>");
    EXPECT_FLOAT_EQ(entry->Duration(), 0);
    EXPECT_NE(data->FindAnimation("wait")->Name(), entry->Name());
    EXPECT_THROW(state.SetAnimation(0, "nonexistent", false), NotFoundException);
    EXPECT_THROW(state.SetAnimation(-1, "wait", false), ArgumentOutOfRangeException);
}

TEST_F(AnimationStateTest, ANewAnimationBlendsInOverTheMix) {
    state.SetAnimation(0, "wait", true);
    state.Update(0.5f);
    EXPECT_FLOAT_EQ(BodyRotation(), 10);
    auto blink = state.SetAnimation(0, "blink", false);  // default mix 0.2
    EXPECT_FLOAT_EQ(blink->MixDuration(), 0.2f);
    state.Update(0.1f);
    // "wait" at 0.6 holds 8 degrees; half way to blink's setup pose is 4.
    EXPECT_NEAR(BodyRotation(), 4, 1e-4f);
    state.Update(0.1f);
    EXPECT_FLOAT_EQ(BodyRotation(), 0);
    // Attachment and colour keys.
    blink->SetTrackTime(0.3f);
    state.Update(0);
    state.Apply(skeleton);
    EXPECT_EQ(skeleton.Slots()[2].attachment, nullptr);
    blink->SetTrackTime(0.5f);
    state.Apply(skeleton);
    ASSERT_NE(skeleton.Slots()[2].attachment, nullptr);
    EXPECT_FLOAT_EQ(skeleton.Slots()[2].color.a, 1);  // stepped: holds until the key
    blink->SetTrackTime(0.6f);
    state.Apply(skeleton);
    EXPECT_FLOAT_EQ(skeleton.Slots()[2].color.a, 0);
}

TEST_F(AnimationStateTest, EveryStateMadeHasRoomForItsEntriesSoAllBlendingAtOnceAllocatesNothing) {
    // An entry made and dropped first: the kept room learns an entry's size.
    state.SetAnimation(0, "wait", true);
    state.ClearTracks();
    std::vector<std::unique_ptr<AnimationState>> states;
    for (int i = 0; i < 40; ++i)
        states.push_back(std::make_unique<AnimationState>(data));
    for (const auto& s : states)
        s->SetAnimation(0, "wait", true);
    // Each then blends into another (the old entry kept under the new one), in one frame:
    // more entries alive at once than ever before.
    AllocationCounter counter;
    for (const auto& s : states) {
        s->SetAnimation(0, "blink", false);
        s->Update(0.05f);
    }
    EXPECT_EQ(counter.Count(), 0u);
}

TEST_F(AnimationStateTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    engine::Log::SetEchoToStderr(false);
    int logged = 0;
    const auto sub = engine::Log::Subscribe([&](const LogEntry& e) {
        if (e.level == LogLevel::Exception)
            ++logged;
    });
    auto entry = state.SetAnimation(0, "wait", true);
    entry->OnEvent = [](TrackEntry&, const SkeletonEvent&) {
        throw InvalidOperationException("boom");
    };
    int completions = 0;
    entry->OnComplete = [&](TrackEntry&) { ++completions; };
    state.Update(1.1f);
    engine::Log::Unsubscribe(sub);
    engine::Log::SetEchoToStderr(true);
    EXPECT_EQ(logged, 2);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace engine::testing
