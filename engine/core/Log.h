// The engine's log: every message goes to stderr and to each subscriber. The game's
// fatal-error path subscribes to it and reacts to exceptions.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level;
    std::string message;
    // Set for LogLevel::Exception: the exception that was logged.
    std::exception_ptr exception;
    // A backtrace captured where our own exception type was thrown, when known.
    std::string stackTrace;
};

class Log {
public:
    using Subscriber = std::function<void(const LogEntry&)>;
    using SubscriptionId = std::uint64_t;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // Logs an exception. The message is the exception's what().
    static void Exception(std::exception_ptr exception);

    static SubscriptionId Subscribe(Subscriber subscriber);
    static void Unsubscribe(SubscriptionId id);

    // Writing to stderr can be silenced in tests that expect errors.
    static void SetEchoToStderr(bool echo);
    static bool EchoesToStderr();
    // Decides which entries are echoed (all when unset); subscribers still get every entry.
    // The game keeps its internal marker texts out of what a person reads.
    static void SetEchoFilter(std::function<bool(const LogEntry&)> filter);

    static const char* LevelName(LogLevel level);

private:
    static void Write(LogEntry entry);
};

// Returns the message of an exception_ptr: what() for std::exception, else a fixed text.
std::string DescribeException(const std::exception_ptr& exception);

}  // namespace engine
