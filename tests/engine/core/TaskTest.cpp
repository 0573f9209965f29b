/*
 * Checks coroutine tasks against the frame loop: when they start, when they resume, and where
 * their exceptions end up. A test starts a coroutine, advances the runtime with Frame() and checks
 * completion flags, captured variables or the exceptions the fixture collected from the log. The
 * three small coroutines at the top give the building blocks: one that finishes at once, one that
 * takes a given number of frames and one that fails. Runtime and log are process-wide, so the
 * fixture resets the runtime before and after a test and then checks that no coroutine frame
 * outlived it.
 */
#include "engine/core/Task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Collects the messages logged at Exception level, which is how a test sees an exception that no
// awaiter received. Other levels are ignored, so ordinary log output cannot upset the counts.
class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Log::SetEchoToStderr(false);
        _sub = Log::Subscribe([this](const LogEntry& e) {
            if (e.level == LogLevel::Exception)
                exceptions.push_back(e.message);
        });
    }
    // The log callback captures this, so it is removed before the fixture goes away. The frame
    // count is read last: by then the test body's own Task objects are destroyed and the reset has
    // dropped what was still suspended.
    void TearDown() override {
        Log::Unsubscribe(_sub);
        Log::SetEchoToStderr(true);
        Runtime::Reset();
        EXPECT_EQ(LiveTaskFrameCount(), 0u) << "a coroutine frame leaked";
    }
    void Frame(float dt = 1.0f / 60) { Runtime::Instance().Step(dt); }
    std::vector<std::string> exceptions;

private:
    Log::SubscriptionId _sub = 0;
};

Task<int> Immediate(int v) {
    co_return v;
}

// Suspends once per loop turn, so AfterFrames(2, 41) needs two frames before it yields 41. With
// zero or fewer frames it finishes without suspending.
Task<int> AfterFrames(int frames, int v) {
    for (int i = 0; i < frames; ++i)
        co_await NextFrame{};
    co_return v;
}

// The flag chooses whether the exception leaves during the call itself or only in a later frame,
// after the caller has already received the task.
Task<void> Throwing(bool suspendFirst) {
    if (suspendFirst)
        co_await NextFrame{};
    throw std::runtime_error("task failed");
}

TEST_F(TaskTest, StartsEagerlyAndAwaitingAFinishedTaskDoesNotSuspend) {
    std::vector<int> order;
    auto outer = [&]() -> Task<void> {
        order.push_back(1);
        // Immediate(7) is already complete when it is awaited, so outer carries on in the same
        // call and both pushes happen before outer() returns.
        const int v = co_await Immediate(7);
        order.push_back(v);
    };
    auto t = outer();
    EXPECT_TRUE(t.IsCompleted()) << "nothing suspended, so the task finished at once";
    EXPECT_EQ(order, (std::vector<int>{1, 7}));
}

TEST_F(TaskTest, AwaitResumesWhenTheInnerTaskFinishes) {
    // Two waits inside the inner task mean the first Frame() leaves both unfinished. The second
    // completes the inner one and, within that same step, resumes outer, which returns 1 + 41.
    auto outer = [&]() -> Task<int> { co_return 1 + co_await AfterFrames(2, 41); };
    auto t = outer();
    EXPECT_FALSE(t.IsCompleted());
    Frame();
    EXPECT_FALSE(t.IsCompleted());
    Frame();
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 42);
}

TEST_F(TaskTest, DroppedTaskKeepsRunningAndItsExceptionIsLogged) {
    Throwing(true).Forget();
    // The task is still waiting for its frame here, so nothing has been thrown yet.
    EXPECT_TRUE(exceptions.empty());
    Frame();
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0], "task failed");
}

TEST_F(TaskTest, ExceptionBeforeTheFirstSuspensionIsLoggedWhenDropped) {
    { auto t = Throwing(false); }
    // The exception was stored in the task during the call; destroying the unawaited task at the
    // end of the block reports it. No frame is stepped, so the report cannot depend on the
    // scheduler.
    ASSERT_EQ(exceptions.size(), 1u);
}

TEST_F(TaskTest, AnAwaitedExceptionReachesTheAwaiterAndIsNotLogged) {
    bool caught = false;
    auto outer = [&]() -> Task<void> {
        try {
            // The inner task throws in the next frame, and the exception comes out of this
            // co_await. Being awaited counts as handled, hence the empty log list below.
            co_await Throwing(true);
        } catch (const std::runtime_error&) {
            caught = true;
        }
    };
    auto t = outer();
    Frame();
    EXPECT_TRUE(caught);
    EXPECT_TRUE(exceptions.empty());
}

TEST_F(TaskTest, WaitForSecondsFollowsScaledOrUnscaledTime) {
    bool scaledDone = false, unscaledDone = false;
    // A coroutine lambda must outlive its task: its captures live in the closure.
    auto scaledBody = [&]() -> Task<void> {
        co_await WaitForSeconds{0.5};
        scaledDone = true;
    };
    auto unscaledBody = [&]() -> Task<void> {
        co_await WaitForSecondsRealtime(0.5);
        unscaledDone = true;
    };
    auto scaled = scaledBody();
    auto unscaled = unscaledBody();
    // Set after both waits have begun, so it also shows that a scaled wait follows later changes
    // of the scale.
    Time::SetTimeScale(0);
    // 40 frames of 1/60 are about 0.67 seconds, past the 0.5 of the unscaled wait. The loop takes
    // far less real time than that, so unscaled time too must come from the step passed to the
    // runtime.
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_TRUE(unscaledDone);
    EXPECT_FALSE(scaledDone) << "a paused game does not advance scaled waits";
    Time::SetTimeScale(1);
    // Half a second is 30 frames; the 31st leaves room for rounding in the summed steps. The 40
    // paused frames must have added nothing to the scaled wait.
    for (int i = 0; i < 31; ++i)
        Frame();
    EXPECT_TRUE(scaledDone);
}

TEST_F(TaskTest, CompletionSourceResumesWaitersAndAFinishedOneDoesNotSuspend) {
    CompletionSource<int> source;
    int got = 0;
    auto waiterBody = [&]() -> Task<void> { got = co_await source; };
    auto waiter = waiterBody();
    EXPECT_FALSE(waiter.IsCompleted());
    // The waiter resumes inside SetResult: no frame is stepped before the checks that follow.
    source.SetResult(5);
    EXPECT_TRUE(waiter.IsCompleted());
    EXPECT_EQ(got, 5);
    // co_await binds tighter than +, so this is the stored 5 plus 1. The source keeps its result
    // and can be awaited again.
    auto againBody = [&]() -> Task<void> { got = co_await source + 1; };
    auto again = againBody();
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_EQ(got, 6);
}

// The coroutine keeps only the pointer, so the vector must outlive the task. It gets one entry at
// the start and one after the wait, and their difference is the number of frames waited.
Task<void> RecordFrames(std::vector<std::int64_t>* frames) {
    frames->push_back(Time::FrameCount());
    co_await NextFrame{};
    frames->push_back(Time::FrameCount());
}

TEST_F(TaskTest, WaitingForTheNextFrameDuringAFrameResumesInTheFollowingOne) {
    std::vector<std::int64_t> frames;
    // Started while a frame handles its input (before that frame's tasks resume), then
    // from between frames.
    Runtime::Instance().Events().OnBackKey = [&] { RecordFrames(&frames).Forget(); };
    Runtime::Instance().Events().Enqueue({InputEventType::Back, {}});
    Frame();
    // One entry means the coroutine started inside this frame but was not resumed by it, although
    // the tasks of that frame ran after the input.
    EXPECT_EQ(frames.size(), 1u) << "not resumed in the frame that asked";
    Frame();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
    frames.clear();
    // Started between frames, the first entry is the number of the frame just finished, so a
    // single Frame() is enough to reach the next number.
    RecordFrames(&frames).Forget();
    Frame();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(TaskTest, SuspendedTasksAreFreedAtShutdown) {
    auto forever = []() -> Task<void> {
        while (true)
            co_await NextFrame{};
    };
    forever().Forget();
    // A chain of two: the outer frame waits on the inner one, which is still hundreds of frames
    // from done. Shutdown has to free both along with the endless task.
    auto waiting = [&]() -> Task<void> { co_await AfterFrames(1000, 0); };
    waiting().Forget();
    Frame();
    EXPECT_GT(LiveTaskFrameCount(), 0u);
    // TearDown resets the runtime and checks that no frame is left.
}

TEST_F(TaskTest, WorkPostedFromAnotherThreadRunsOnTheNextTick) {
    int value = 0;
    // join() returns only after the post is complete, so value can be read here without a race. It
    // is still 0, since posting queues the work and does not run it on the posting thread.
    std::thread([&] { Runtime::Instance().Tasks().Post([&] { value = 9; }); }).join();
    EXPECT_EQ(value, 0);
    Frame();
    EXPECT_EQ(value, 9);
}

// Other threads (the HTTP client's) post through PostFromAnyThread: work posted while a
// runtime lives runs on its next frame; work posted after a Reset makes no runtime on the
// posting thread and runs on the next runtime's first frame instead.
TEST_F(TaskTest, WorkPostedFromAnyThreadReachesTheLiveRuntimeOrWaitsForTheNext) {
    std::vector<int> ran;
    // Makes sure a runtime exists before the other thread posts, so that this half covers the live
    // case.
    Runtime::Instance();
    std::thread([&] { Runtime::PostFromAnyThread([&] { ran.push_back(1); }); }).join();
    Frame();
    EXPECT_EQ(ran, std::vector<int>{1});

    Runtime::Reset();
    std::thread([&] { Runtime::PostFromAnyThread([&] { ran.push_back(2); }); }).join();
    EXPECT_FALSE(Runtime::Exists());
    // Frame() goes through Instance(), which creates the new runtime, and its first step picks up
    // the work that was held back.
    Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace engine
