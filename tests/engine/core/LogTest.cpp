/*
 * Tests how Log delivers entries to subscribers: their levels and order, what an exception entry
 * holds, and logging from inside a callback. Each test turns the stderr echo off, subscribes,
 * logs, then unsubscribes and turns the echo back on before it asserts. The callbacks capture
 * locals by reference, so they must be unsubscribed before the test returns.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Exception.h"

namespace engine {
namespace {

TEST(LogTest, SubscribersReceiveEveryLevelUntilUnsubscribed) {
    Log::SetEchoToStderr(false);
    std::vector<LogEntry> seen;
    const auto id = Log::Subscribe([&](const LogEntry& e) { seen.push_back(e); });
    Log::Info("a");
    Log::Warning("b");
    Log::Error("c");
    Log::Unsubscribe(id);
    Log::Info("not seen");
    Log::SetEchoToStderr(true);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].level, LogLevel::Info);
    EXPECT_EQ(seen[1].level, LogLevel::Warning);
    EXPECT_EQ(seen[2].message, "c");
}

TEST(LogTest, ExceptionEntryCarriesMessageAndBacktraceOfOurExceptions) {
    Log::SetEchoToStderr(false);
    std::vector<LogEntry> seen;
    const auto id = Log::Subscribe([&](const LogEntry& e) { seen.push_back(e); });
    try {
        throw InvalidOperationException("boom");
    } catch (...) {
        Log::Exception(std::current_exception());
    }
    try {
        // A standard exception, not one of the engine's, so its entry is expected to have a
        // message but no backtrace.
        throw std::logic_error("plain");
    } catch (...) {
        Log::Exception(std::current_exception());
    }
    Log::Unsubscribe(id);
    Log::SetEchoToStderr(true);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].level, LogLevel::Exception);
    EXPECT_EQ(seen[0].message, "boom");
    EXPECT_FALSE(seen[0].stackTrace.empty());
    EXPECT_EQ(seen[1].message, "plain");
    EXPECT_TRUE(seen[1].stackTrace.empty());
}

TEST(LogTest, SubscriberMayLogWithoutDeadlock) {
    Log::SetEchoToStderr(false);
    int calls = 0;
    const auto id = Log::Subscribe([&](const LogEntry& e) {
        ++calls;
        // Only "outer" logs again, which ends the recursion: one call for "outer" and one for
        // "inner" make 2.
        if (e.message == "outer") Log::Info("inner");
    });
    Log::Info("outer");
    Log::Unsubscribe(id);
    Log::SetEchoToStderr(true);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace engine
