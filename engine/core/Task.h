// Task<T>: a C++20 coroutine resumed on the main loop. A task starts at once (eagerly)
// and runs until its first suspension. Awaiting a task resumes the awaiter when it
// finishes. A task that nobody awaits may simply be dropped: it keeps running, and an
// exception it ends with is written to the log as an exception, from where the game's
// fatal-error path takes over.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// Every live coroutine frame is registered so that shutdown can free suspended ones.
struct PromiseBase;
void RegisterFrame(PromiseBase* promise);
void UnregisterFrame(PromiseBase* promise);
void ReportUnobservedException(const std::exception_ptr& exception);

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
    std::coroutine_handle<> self;
    bool detached = false;
    bool observed = false;

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            PromiseBase& p = h.promise();
            if (p.continuation) return p.continuation;
            if (p.detached) {
                if (p.exception) ReportUnobservedException(p.exception);
                h.destroy();
            }
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    ~PromiseBase() { UnregisterFrame(this); }
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task;

namespace detail {

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Promise() {
        self = std::coroutine_handle<Promise>::from_promise(*this);
        RegisterFrame(this);
    }
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct Promise<void> : PromiseBase {
    Promise() {
        self = std::coroutine_handle<Promise>::from_promise(*this);
        RegisterFrame(this);
    }
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : _h(h) {}
    Task(Task&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Release();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    bool IsValid() const { return static_cast<bool>(_h); }
    bool IsCompleted() const { return _h && _h.done(); }
    bool IsFaulted() const { return IsCompleted() && _h.promise().exception; }

    // Lets the task run on without an owner (fire and forget).
    void Forget() { Release(); }

    // The result of a completed task (rethrows its exception). Tests and synchronous
    // callers use it; awaiting is the normal way.
    decltype(auto) Result() {
        auto& p = _h.promise();
        p.observed = true;
        if (p.exception) std::rethrow_exception(p.exception);
        if constexpr (!std::is_void_v<T>) return *p.value;
    }

    struct Awaiter {
        Handle h;
        bool await_ready() const noexcept { return !h || h.done(); }
        void await_suspend(std::coroutine_handle<> awaiting) noexcept {
            h.promise().continuation = awaiting;
        }
        T await_resume() {
            auto& p = h.promise();
            p.observed = true;
            if (p.exception) std::rethrow_exception(p.exception);
            if constexpr (!std::is_void_v<T>) return std::move(*p.value);
        }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{_h}; }

private:
    void Release() {
        if (!_h) return;
        auto h = std::exchange(_h, {});
        if (h.done()) {
            auto& p = h.promise();
            if (p.exception && !p.observed) detail::ReportUnobservedException(p.exception);
            h.destroy();
        } else {
            h.promise().detached = true;
            h.promise().continuation = {};
        }
    }

    Handle _h;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

// An awaitable value set from outside a coroutine (a callback, a popup button, an HTTP
// answer handed to the main loop). Awaiting a completed source does not suspend.
template <class T>
class CompletionSource {
public:
    CompletionSource() : _state(std::make_shared<State>()) {}

    void SetResult(T value) {
        if (_state->done) return;
        _state->value.emplace(std::move(value));
        Finish();
    }
    void SetException(std::exception_ptr e) {
        if (_state->done) return;
        _state->exception = std::move(e);
        Finish();
    }
    bool IsCompleted() const { return _state->done; }

    struct Awaiter {
        std::shared_ptr<typename CompletionSource::State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
        T await_resume() {
            if (state->exception) std::rethrow_exception(state->exception);
            return *state->value;
        }
    };
    Awaiter operator co_await() const noexcept { return Awaiter{_state}; }

private:
    struct State {
        std::optional<T> value;
        std::exception_ptr exception;
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
    };
    void Finish() {
        _state->done = true;
        auto waiters = std::move(_state->waiters);
        auto keep = _state;
        for (auto w : waiters) w.resume();
    }
    std::shared_ptr<State> _state;
};

template <>
class CompletionSource<void> {
public:
    CompletionSource() : _inner() {}
    void SetResult() { _inner.SetResult(true); }
    void SetException(std::exception_ptr e) { _inner.SetException(std::move(e)); }
    bool IsCompleted() const { return _inner.IsCompleted(); }
    struct Awaiter {
        CompletionSource<bool>::Awaiter inner;
        bool await_ready() const noexcept { return inner.await_ready(); }
        void await_suspend(std::coroutine_handle<> h) { inner.await_suspend(h); }
        void await_resume() { inner.await_resume(); }
    };
    Awaiter operator co_await() const noexcept { return Awaiter{_inner.operator co_await()}; }

private:
    CompletionSource<bool> _inner;
};

// Frees every suspended coroutine that no task object owns (shutdown).
void DestroyOrphanedTasks();
// Number of live coroutine frames (tests).
std::size_t LiveTaskFrameCount();

}  // namespace engine
