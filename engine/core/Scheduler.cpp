/*
 * Keeps suspended coroutines in three waiting lists, by frame, by clock time and by condition, and
 * resumes the due ones from Tick after running the posted functions. The awaitables at the end
 * pass their handle to the scheduler of the Runtime instance, which files it in the matching list.
 * The mutex guards the posted functions alone, so the waiting lists must be touched on the thread
 * that runs Tick.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Guard.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

void Scheduler::Post(std::function<void()> fn) {
    std::lock_guard lock(_postMutex);
    _posted.push_back(std::move(fn));
}

void Scheduler::ResumeNextFrame(std::coroutine_handle<> h) {
    _nextFrame.push_back({h, Time::FrameCount()});
}

void Scheduler::ResumeAfter(std::coroutine_handle<> h, double seconds, bool unscaled) {
    const double now = unscaled ? Time::UnscaledTime() : Time::TimeSinceStart();
    // The clock is stored with the due time because Tick must compare on the same one: a scaled
    // wait stands still while the time scale is 0, an unscaled one runs on.
    _timed.push_back({h, now + seconds, unscaled});
}

void Scheduler::ResumeWhen(std::coroutine_handle<> h, std::function<bool()> condition) {
    _conditional.push_back({h, std::move(condition)});
}

std::size_t Scheduler::WaitingCount() const {
    return _nextFrame.size() + _timed.size() + _conditional.size();
}

void Scheduler::Tick() {
    // The list run keeps its room for the next frame's posts (no allocation a frame).
    std::vector<std::function<void()>> posted = std::move(_postedSpare);
    posted.clear();
    {
        std::lock_guard lock(_postMutex);
        // Swapping keeps the lock short and lets a posted function call Post itself without
        // deadlock; what it posts runs at the next Tick.
        posted.swap(_posted);
    }
    for (auto& fn : posted)
        RunGuarded(fn);
    posted.clear();
    _postedSpare = std::move(posted);

    // Collect everything due first, so that a task suspending again while resumed
    // waits for the next frame instead of running twice now.
    _resumeNow.clear();
    const std::int64_t frame = Time::FrameCount();
    std::size_t kept = 0;
    for (auto& entry : _nextFrame) {
        // An entry filed in frame 7 is kept while the count is still 7 and resumed once it reads
        // 8.
        if (entry.frame < frame) {
            _resumeNow.push_back(entry.handle);
        } else {
            _nextFrame[kept++] = entry;
        }
    }
    _nextFrame.resize(kept);
    for (std::size_t i = 0; i < _timed.size();) {
        const double now = _timed[i].unscaled ? Time::UnscaledTime() : Time::TimeSinceStart();
        // The small tolerance keeps a rounding shortfall from costing a whole extra frame.
        if (now + 1e-9 >= _timed[i].due) {
            _resumeNow.push_back(_timed[i].handle);
            _timed.erase(_timed.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (std::size_t i = 0; i < _conditional.size();) {
        if (_conditional[i].condition()) {
            _resumeNow.push_back(_conditional[i].handle);
            _conditional.erase(_conditional.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // The handles run from a local list, so a resumed task that calls Clear does not disturb this
    // loop.
    auto due = std::move(_resumeNow);
    _resumeNow.clear();
    for (auto h : due)
        h.resume();
}

void Scheduler::Clear() {
    _nextFrame.clear();
    _resumeNow.clear();
    _timed.clear();
    _conditional.clear();
    std::lock_guard lock(_postMutex);
    _posted.clear();
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    Runtime::Instance().Tasks().ResumeNextFrame(h);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
    Runtime::Instance().Tasks().ResumeAfter(h, seconds, unscaled);
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
    Runtime::Instance().Tasks().ResumeWhen(h, condition);
}

}  // namespace engine
