/*
 * Feeds the monkey run's watchdog and its event log with made-up frames and events, so no app is
 * started and time is simply the number each test passes in. A frame goes to ObserveFrame and an
 * input event to ObserveEvent, and either answers with a complaint or with nothing. A watch judges
 * by what it was shown earlier, so each scenario begins with a new one and times that only rise.
 * The log is filled past its capacity and its report is then read back as text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/Monkey.h"

namespace quorbit {
namespace {

constexpr double Step = 1.0 / 60.0;

// The defaults describe a game standing still, so a case spells out only what moves or blocks in
// it.
MonkeyWatch::Frame At(double time, bool countsZero, std::size_t tweens = 3,
                      std::uint64_t scenes = 1, bool loaderBusy = false,
                      bool advertShowing = false) {
    return {time, countsZero, tweens, scenes, loaderBusy, advertShowing};
}

// Plays `seconds` of frames from `from`; the first complaint's time, or -1.
double FirstComplaint(MonkeyWatch& watch, double from, double seconds,
                      const std::function<MonkeyWatch::Frame(double, int)>& frameAt) {
    int i = 0;
    // The frame index goes along with the time so that a case can change something on every frame,
    // as the tween count 3, 4, 3, 4 does.
    for (double t = from; t < from + seconds; t += Step, ++i) {
        if (watch.ObserveFrame(frameAt(t, i)))
            return t;
    }
    return -1;
}

TEST(MonkeyWatchTest, AStrandedBlockerIsReportedFiveSecondsAfterTheLastMovement) {
    struct Case {
        const char* name;
        std::function<MonkeyWatch::Frame(double, int)> frame;
        double expectAfter;  // -1: never within the run
    } cases[] = {
        {"blocked, nothing moves", [](double t, int) { return At(t, false); }, 5.0},
        {"blocked, a tween starts or ends every frame",
         [](double t, int i) { return At(t, false, 3 + i % 2); }, -1},
        {"blocked while a scene loads for 8 s, then still",
         [](double t, int) { return At(t, false, 3, 1, t < 8.0); }, 13.0},
        {"blocked, the scenes change at 3 s, then still",
         [](double t, int) { return At(t, false, 3, t < 3.0 ? 1 : 2); }, 8.0},
        // The gacha's video draw: the advert holds the blocker and the loading layer while
        // it waits to be closed (the long run once took this for a stranded blocker).
        {"blocked while an advert waits 20 s to be closed, then still",
         [](double t, int) { return At(t, false, 3, 1, false, t < 20.0); }, 25.0},
        {"never blocked", [](double t, int) { return At(t, true); }, -1},
        {"blocked for 4 s out of every 6",
         [](double t, int) { return At(t, std::fmod(t, 6.0) >= 4.0); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new watch for each case, since the quiet time counted in one case would otherwise run
        // on into the next.
        MonkeyWatch watch({});
        const double at = FirstComplaint(watch, 0, 30, c.frame);
        if (c.expectAfter < 0) {
            EXPECT_LT(at, 0);
        } else {
            // A complaint can only fall on a frame, and t gathers rounding from repeated addition,
            // hence two frames of slack. The quiet time counts from the last movement: loading
            // until 8 s gives 8 + 5 = 13.
            EXPECT_NEAR(at, c.expectAfter, 2 * Step);
        }
    }
}

TEST(MonkeyWatchTest, AScreenThatNeverChangesIsStuckAfterThirtySeconds) {
    MonkeyWatch watch({});
    EXPECT_FALSE(watch.ObserveEvent(0, 7, 0));
    EXPECT_FALSE(watch.ObserveEvent(29.9, 7, 0));
    const auto complaint = watch.ObserveEvent(30.1, 7, 0);
    ASSERT_TRUE(complaint);
    EXPECT_NE(complaint->find("30 s"), std::string::npos) << *complaint;

    MonkeyWatch changing({});
    // The screen value changes every 20 s (i / 20 is 0 up to 19, then 1), so it never stays the
    // same for 30 s although the run lasts 100.
    for (int i = 0; i <= 100; ++i)
        EXPECT_FALSE(changing.ObserveEvent(i * 1.0, static_cast<std::uint64_t>(i / 20), 0)) << i;
}

TEST(MonkeyWatchTest, ResidentMemoryOverTheBoundFails) {
    MonkeyWatch::Limits limits;
    limits.rssBytes = std::size_t{100} << 20;
    MonkeyWatch watch(limits);
    // Exactly 100 MB still passes and one byte more fails. The screen value differs between the
    // two events, which keeps the stuck-screen rule out of it.
    EXPECT_FALSE(watch.ObserveEvent(0, 1, std::size_t{100} << 20));
    const auto complaint = watch.ObserveEvent(1, 2, (std::size_t{100} << 20) + 1);
    ASSERT_TRUE(complaint);
    EXPECT_NE(complaint->find("100 MB"), std::string::npos) << *complaint;
}

TEST(MonkeyLogTest, TheReportKeepsTheLastEventsInOrderWithTheSeedAndIndex) {
    MonkeyLog log;
    // With Kept at 200 this logs events 0 to 249, and 50 to 249 must remain. Each event adds two
    // commands, so the limit counts events and not lines.
    for (std::size_t i = 0; i < MonkeyLog::Kept + 50; ++i) {
        log.BeginEvent(i);
        log.Add("tap " + std::to_string(i) + " 1");
        log.Add("wait-frames 2");
    }
    const std::string report = log.Report(42, MonkeyLog::Kept + 49, "the fatal popup opened");
    EXPECT_NE(report.find("# monkey failure: the fatal popup opened"), std::string::npos);
    EXPECT_NE(report.find("seed 42, event 249"), std::string::npos);
    EXPECT_EQ(report.find("tap 49 1\n"), std::string::npos);  // dropped
    const auto first = report.find("tap 50 1\n");
    const auto last = report.find("tap 249 1\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(first, last);
    // Every line that is not a comment is a plain input command a script can replay.
    std::size_t start = 0;
    while (start < report.size()) {
        const auto end = report.find('\n', start);
        const std::string line = report.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        // The command is the text before the first space; a line without a space is taken whole.
        const std::string command = line.substr(0, line.find(' '));
        EXPECT_TRUE(command == "tap" || command == "wait-frames") << line;
    }
}

}  // namespace
}  // namespace quorbit
