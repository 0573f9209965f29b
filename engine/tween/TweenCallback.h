// A callable held by a tween (its completion, kill and update hooks, a sequence's
// callbacks, a value tween's getter and setter). Unlike std::function it keeps callables
// of up to kInline bytes (a few handles and numbers, or a whole std::function) inside
// itself, and takes the memory of larger ones from the tweens' kept blocks, so making a
// tween allocates nothing once the screen has made a few. Empty when default-made, made
// from nullptr or from an empty std::function.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/tween/TweenBlocks.h"

namespace engine {

template <class Signature>
class TweenFunction;

// _storage holds either the callable itself or a pointer to a block containing it, and _ops points
// to the function table for the callable's type. _ops is null exactly when nothing is held, so it
// is tested before _storage is touched.
template <class R, class... Args>
class TweenFunction<R(Args...)> {
public:
    static constexpr std::size_t kInline = 48;

    TweenFunction() = default;
    TweenFunction(std::nullptr_t) {}
    // TweenFunction itself is excluded here, so copies and moves reach their own constructors
    // instead of wrapping one function in another.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, TweenFunction> &&
                                       std::is_invocable_r_v<R, D&, Args...>>>
    TweenFunction(F&& f) {
        // A null pointer or empty std::function leaves _ops null; otherwise this object would test
        // true and fail only when called.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> ||
                      std::is_same_v<D, std::function<R(Args...)>>) {
            if (!f)
                return;
        }
        if constexpr (Fits<D>()) {
            ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
        } else {
            void* block = TweenBlocks::Take(sizeof(D));
            // No destructor runs for a half-built TweenFunction, so the block has to be given back
            // here when the callable's constructor throws.
            try {
                ::new (block) D(std::forward<F>(f));
            } catch (...) {
                TweenBlocks::Give(block, sizeof(D));
                throw;
            }
            *reinterpret_cast<void**>(_storage) = block;
        }
        _ops = &OpsFor<D>::table;
    }

    TweenFunction(const TweenFunction& other) {
        if (other._ops) {
            other._ops->copy(other._storage, _storage);
            _ops = other._ops;
        }
    }
    TweenFunction(TweenFunction&& other) noexcept {
        if (other._ops) {
            other._ops->move(other._storage, _storage);
            _ops = other._ops;
            // The move operation has already emptied the other storage, so its _ops must go too,
            // or its destructor would destroy the callable a second time.
            other._ops = nullptr;
        }
    }
    TweenFunction& operator=(const TweenFunction& other) {
        if (this != &other) {
            // The copy is made aside first: if it throws, this object still holds its old
            // callable.
            TweenFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    TweenFunction& operator=(TweenFunction&& other) noexcept {
        // On a self-move, Reset would destroy the very callable about to be taken.
        if (this != &other) {
            Reset();
            if (other._ops) {
                other._ops->move(other._storage, _storage);
                _ops = other._ops;
                other._ops = nullptr;
            }
        }
        return *this;
    }
    TweenFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    ~TweenFunction() { Reset(); }

    explicit operator bool() const { return _ops != nullptr; }

    R operator()(Args... args) const {
        if (!_ops)
            throw std::bad_function_call();
        // The cast lets a const TweenFunction call a callable that changes its own state, such as
        // a mutable lambda.
        return _ops->invoke(const_cast<unsigned char*>(_storage), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(unsigned char* storage, Args&&... args);
        void (*move)(unsigned char* from, unsigned char* to) noexcept;
        void (*copy)(const unsigned char* from, unsigned char* to);
        void (*destroy)(unsigned char* storage) noexcept;
    };

    template <class D>
    static constexpr bool Fits() {
        // The move must not throw because Ops::move is noexcept. A 40-byte callable whose move may
        // throw therefore goes to a block although it would fit by size.
        return sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }

    template <class D>
    struct OpsFor {
        static D* Get(unsigned char* storage) {
            if constexpr (Fits<D>())
                return std::launder(reinterpret_cast<D*>(storage));
            else
                return static_cast<D*>(*reinterpret_cast<void**>(storage));
        }
        static R Invoke(unsigned char* storage, Args&&... args) {
            return std::invoke(*Get(storage), std::forward<Args>(args)...);
        }
        // An inline callable is moved and its old copy destroyed, while a block merely changes
        // owner. Either way nothing is left in from to destroy.
        static void Move(unsigned char* from, unsigned char* to) noexcept {
            if constexpr (Fits<D>()) {
                D* f = Get(from);
                ::new (static_cast<void*>(to)) D(std::move(*f));
                f->~D();
            } else {
                *reinterpret_cast<void**>(to) = *reinterpret_cast<void**>(from);
            }
        }
        static void Copy(const unsigned char* from, unsigned char* to) {
            // The table needs a Copy for each type, so a move-only callable is accepted and the
            // error comes only when somebody copies it.
            if constexpr (!std::is_copy_constructible_v<D>) {
                throw std::bad_function_call();
            } else {
                const D& f = *Get(const_cast<unsigned char*>(from));
                if constexpr (Fits<D>()) {
                    ::new (static_cast<void*>(to)) D(f);
                } else {
                    void* block = TweenBlocks::Take(sizeof(D));
                    try {
                        ::new (block) D(f);
                    } catch (...) {
                        TweenBlocks::Give(block, sizeof(D));
                        throw;
                    }
                    *reinterpret_cast<void**>(to) = block;
                }
            }
        }
        static void Destroy(unsigned char* storage) noexcept {
            D* f = Get(storage);
            f->~D();
            if constexpr (!Fits<D>())
                TweenBlocks::Give(f, sizeof(D));
        }
        static constexpr Ops table{&Invoke, &Move, &Copy, &Destroy};
    };

    void Reset() noexcept {
        if (_ops) {
            const Ops* ops = _ops;
            // Cleared before the destroy call, so a callable whose destructor reaches back to this
            // object finds it empty.
            _ops = nullptr;
            ops->destroy(_storage);
        }
    }

    alignas(std::max_align_t) unsigned char _storage[kInline];
    const Ops* _ops = nullptr;
};

using TweenCallback = TweenFunction<void()>;

}  // namespace engine
