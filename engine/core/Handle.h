// Weak handles: a Handle<T> tells whether the object or component it points to still
// lives. Objects are freed only at the end of a frame (or at shutdown), so a pointer
// taken from a live handle stays valid until then.
#pragma once

#include <memory>

namespace engine {

struct LifeToken {
    bool destroyRequested = false;
};

// Base of everything a Handle can point to.
class Lifetime {
public:
    Lifetime() : _life(std::make_shared<LifeToken>()) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() = default;

    std::weak_ptr<LifeToken> Token() const { return _life; }
    // True once Destroy was asked for; the memory stays valid until the end of the frame.
    bool IsDestroyRequested() const { return _life && _life->destroyRequested; }

protected:
    void MarkDestroyRequested() {
        if (_life) _life->destroyRequested = true;
    }

private:
    std::shared_ptr<LifeToken> _life;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target) {  // NOLINT(google-explicit-constructor): handles stand in for pointers
        if (target) {
            _token = target->Token();
            _target = target;
        }
    }

    // The target, or nullptr once it has been freed.
    T* Get() const { return _token.expired() ? nullptr : _target; }
    // The target while it lives and no destruction was requested (what "exists" means
    // to game code), else nullptr.
    T* GetIfExists() const {
        auto token = _token.lock();
        return token && !token->destroyRequested ? _target : nullptr;
    }
    bool Exists() const { return GetIfExists() != nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() {
        _token.reset();
        _target = nullptr;
    }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    std::weak_ptr<LifeToken> _token;
    T* _target = nullptr;
};

}  // namespace engine
