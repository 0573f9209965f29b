// Resumes suspended tasks on the main loop: after a number of frames, after scaled or
// unscaled seconds, or when a condition holds. Work posted from other threads (HTTP
// answers) is run here too, on the main thread.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Scheduler {
public:
    // Runs one frame's worth: posted work first, then every waiting task that is due.
    void Tick();
    // Drops every waiting task without resuming it (shutdown).
    void Clear();

    // Thread-safe: runs fn on the main loop at the next Tick.
    void Post(std::function<void()> fn);

    // Resumes at the first tick of a later frame than the current one, so a task that
    // waits for the next frame during a frame's updates does not resume in that frame.
    void ResumeNextFrame(std::coroutine_handle<> h);
    void ResumeAfter(std::coroutine_handle<> h, double seconds, bool unscaled);
    void ResumeWhen(std::coroutine_handle<> h, std::function<bool()> condition);

    std::size_t WaitingCount() const;

private:
    struct Timed {
        std::coroutine_handle<> handle;
        double due;
        bool unscaled;
    };
    struct Conditional {
        std::coroutine_handle<> handle;
        std::function<bool()> condition;
    };

    struct Deferred {
        std::coroutine_handle<> handle;
        std::int64_t frame;  // the frame it was asked in
    };
    std::vector<Deferred> _nextFrame;
    std::vector<std::coroutine_handle<>> _resumeNow;
    std::vector<Timed> _timed;
    std::vector<Conditional> _conditional;
    std::mutex _postMutex;
    std::vector<std::function<void()>> _posted;
    std::vector<std::function<void()>> _postedSpare;  // room kept for Tick
};

// Awaitables. Each one suspends at least until the next frame, except a wait whose
// condition already holds.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    double seconds;
    bool unscaled = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

inline WaitForSeconds WaitForSecondsRealtime(double seconds) {
    return {seconds, true};
}

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
