// The memory of tweens, sequences and the callables they hold. Screens make tweens all
// the time (a page turn makes its fades and its sequence, a slot change its fade), and
// each tween is a few small blocks of a handful of sizes; the blocks of dead tweens are
// kept here for the next ones instead of going back to the heap, so a steady frame
// allocates nothing. Blocks are kept by size class, up to a limit per class; any block
// past the limit, or larger than the largest class, comes from and goes to the heap.
#pragma once

#include <cstddef>
#include <new>

namespace engine::TweenBlocks {

void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;
// How many blocks are kept now (for tests).
std::size_t KeptCount();

// An allocator over the kept blocks, for allocate_shared and containers.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        return static_cast<T*>(Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
};

}  // namespace engine::TweenBlocks
