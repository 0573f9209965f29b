/*
 * Passes log entries to stderr and to the subscribers through one shared state guarded by a mutex.
 * The public calls build a LogEntry and hand it to Write, which decides on the echo and copies the
 * subscribers under the lock, then prints and calls them after releasing it. Exceptions take the
 * same path once their message and, where known, their backtrace are filled in.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/Exception.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<Log::SubscriptionId, Log::Subscriber> subscribers;
    Log::SubscriptionId nextId = 1;
    bool echo = true;
    std::function<bool(const LogEntry&)> echoFilter;
};

// Created on first use, so that logging also works from the constructors of other static objects.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

void Log::Info(std::string_view message) {
    Write({LogLevel::Info, std::string(message), {}, {}});
}
void Log::Warning(std::string_view message) {
    Write({LogLevel::Warning, std::string(message), {}, {}});
}
void Log::Error(std::string_view message) {
    Write({LogLevel::Error, std::string(message), {}, {}});
}

void Log::Exception(std::exception_ptr exception) {
    LogEntry entry{LogLevel::Exception, DescribeException(exception), exception, {}};
    // Rethrowing gives access to the type behind an exception_ptr. Only engine::Exception has a
    // trace to copy; for other types, or a null pointer, stackTrace stays empty. The engine::
    // prefix is needed because inside Log the bare name means this method.
    try {
        if (exception)
            std::rethrow_exception(exception);
    } catch (const engine::Exception& e) {
        entry.stackTrace = e.StackTrace();
    } catch (...) {
    }
    Write(std::move(entry));
}

Log::SubscriptionId Log::Subscribe(Subscriber subscriber) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const auto id = s.nextId++;
    s.subscribers.emplace(id, std::move(subscriber));
    return id;
}

void Log::Unsubscribe(SubscriptionId id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.subscribers.erase(id);
}

void Log::SetEchoToStderr(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Log::SetEchoFilter(std::function<bool(const LogEntry&)> filter) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echoFilter = std::move(filter);
}

bool Log::EchoesToStderr() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.echo;
}

void Log::Write(LogEntry entry) {
    auto& s = State();
    std::vector<Subscriber> targets;
    bool echo;
    {
        std::lock_guard lock(s.mutex);
        // The filter is called with the mutex held, so it must not log or call another Log
        // function that locks.
        echo = s.echo && (!s.echoFilter || s.echoFilter(entry));
        targets.reserve(s.subscribers.size());
        // Working on copies lets a callback subscribe or unsubscribe without disturbing the loop
        // below; one removed meanwhile can still receive this entry.
        for (auto& [id, fn] : s.subscribers)
            targets.push_back(fn);
    }
    if (echo) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(entry.level), entry.message.c_str());
    }
    // Subscribers run outside the lock so that they may log themselves.
    for (auto& fn : targets)
        fn(entry);
}

std::string DescribeException(const std::exception_ptr& exception) {
    if (!exception)
        return "(no exception)";
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace engine
