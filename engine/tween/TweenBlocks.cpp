#include "engine/tween/TweenBlocks.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace engine::TweenBlocks {
namespace {

// Classes of 16 bytes up to 1 KiB: every tween, sequence and element list of the game fits.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 64;
// Blocks kept per class: more tweens than a busy screen has alive at once.
constexpr std::size_t kKept = 512;

class Store {
public:
    ~Store() {
        const std::lock_guard lock(_mutex);
        for (auto& list : _free) {
            for (void* block : list)
                ::operator delete(block);
            list.clear();
        }
        s_gone = true;
    }
    static Store* Get() {
        if (s_gone)
            return nullptr;
        static Store store;
        return &store;
    }
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c < kClasses) {
            const std::lock_guard lock(_mutex);
            auto& list = _free[c];
            if (!list.empty()) {
                void* block = list.back();
                list.pop_back();
                return block;
            }
            // The room for the class's kept blocks is made with its first block (a frame
            // that makes a tween allocates anyway), not when the first one goes back.
            if (list.capacity() == 0)
                list.reserve(kKept);
            return ::operator new((c + 1) * kGrain);
        }
        return ::operator new(size);
    }
    bool Keep(void* block, std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses)
            return false;
        const std::lock_guard lock(_mutex);
        auto& list = _free[c];
        if (list.capacity() == 0)
            list.reserve(kKept);  // room for every kept block of the class, made once
        if (list.size() >= kKept)
            return false;
        list.push_back(block);
        return true;
    }
    std::size_t Count() {
        const std::lock_guard lock(_mutex);
        std::size_t n = 0;
        for (const auto& list : _free)
            n += list.size();
        return n;
    }

private:
    static inline std::atomic<bool> s_gone{false};
    std::mutex _mutex;
    std::array<std::vector<void*>, kClasses> _free;
};

}  // namespace

void* Take(std::size_t size) {
    if (Store* store = Store::Get())
        return store->Take(size);
    return ::operator new(size);
}

void Give(void* block, std::size_t size) noexcept {
    if (!block)
        return;
    // A tween outliving the kept blocks (held by something torn down after them at exit)
    // goes straight back to the heap.
    if (Store* store = Store::Get(); store && store->Keep(block, size))
        return;
    ::operator delete(block);
}

std::size_t KeptCount() {
    Store* store = Store::Get();
    return store ? store->Count() : 0;
}

}  // namespace engine::TweenBlocks
