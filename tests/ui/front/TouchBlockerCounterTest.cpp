/*
 * Checks the shared count that decides whether touches are blocked. Raising takes effect at once,
 * while lowering is queued and settled when the runtime ends its frame, so the tests step a frame
 * before they read the result. The counter, runtime and log are process-wide, and for that reason
 * the fixture resets them on both sides of a test.
 */
#include "ui/front/TouchBlockerCounter.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace quorbit {
namespace {

class TouchBlockerCounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        TouchBlockerCounter::Reset();
        engine::Log::SetEchoToStderr(false);
        // The callback captures this fixture, so TearDown has to unsubscribe before the fixture is
        // destroyed.
        _sub = engine::Log::Subscribe([this](const engine::LogEntry& e) {
            if (e.level == engine::LogLevel::Exception)
                errors.push_back(e.message);
        });
    }
    void TearDown() override {
        engine::Log::Unsubscribe(_sub);
        engine::Log::SetEchoToStderr(true);
        TouchBlockerCounter::Reset();
        engine::Runtime::Reset();
    }
    void Frame() { engine::Runtime::Instance().Step(1.0f / 60); }
    std::vector<std::string> errors;

private:
    engine::Log::SubscriptionId _sub = 0;
};

TEST_F(TouchBlockerCounterTest, AReductionWaitsForTheEndOfTheFrame) {
    TouchBlockerCounter::AddBlocker();
    TouchBlockerCounter::ReduceBlocker();
    TouchBlockerCounter::AddBlocker();
    // Two raises count already while the one reduction still waits; the frame then takes 2 down to
    // 1.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 2);
    EXPECT_TRUE(TouchBlockerCounter::IsBlocking());
    Frame();
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TouchBlockerCounterTest, TooManyReductionsAreReportedAndTheCountStaysAtZero) {
    TouchBlockerCounter::AddBlocker();
    TouchBlockerCounter::ReduceBlocker();
    TouchBlockerCounter::ReduceBlocker();
    Frame();
    // One raise and two reductions give 1 - 2 = -1, which is logged once and then set back to 0.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Touch blocker count must not be less than 0. Current:-1");
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    TouchBlockerCounter::AddBlocker();
    EXPECT_TRUE(TouchBlockerCounter::IsBlocking()) << "a later raise still blocks";
}

TEST_F(TouchBlockerCounterTest, TheLoadingLayerAlsoBlocks) {
    TouchBlockerCounter::AddLoadingLayer();
    EXPECT_TRUE(TouchBlockerCounter::IsBlocking());
    // Unlike a blocker, the loading layer is lowered at once, with no frame stepped in between.
    TouchBlockerCounter::ReduceLoadingLayer();
    EXPECT_FALSE(TouchBlockerCounter::IsBlocking());
}

}  // namespace
}  // namespace quorbit
