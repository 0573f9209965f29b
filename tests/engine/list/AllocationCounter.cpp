/*
 * Replaces the global allocation operators so that tests can count heap allocations. The forms of
 * new end in one of two helpers, which add to a per-thread total and, while a counter is alive, to
 * a shared atomic total. A counter resets the shared total when it is made and remembers its
 * thread's total at that moment, so one object can answer for the program or for its own thread.
 * Releasing memory is not counted.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The number of live counters, not a flag, so that ending one does not stop the counting for
// another.
std::atomic<int> g_counting{0};
// Shared by all counters and set to zero whenever one is made, so a nested counter also restarts
// the Count() of the outer one.
std::atomic<std::size_t> g_count{0};
// Every allocation of each thread, counted or not.
thread_local std::size_t t_count = 0;

void* Allocate(std::size_t size) {
    ++t_count;
    if (g_counting.load(std::memory_order_relaxed) > 0)
        g_count.fetch_add(1, std::memory_order_relaxed);
    // operator new must return a non-null pointer even for size 0, while malloc(0) may return
    // null, so one byte is requested instead.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::size_t alignment) {
    ++t_count;
    if (g_counting.load(std::memory_order_relaxed) > 0)
        g_count.fetch_add(1, std::memory_order_relaxed);
    // Rounds up to a multiple of the alignment, as aligned_alloc is specified to need: 20 bytes at
    // alignment 16 become (20 + 15) / 16 * 16 = 32. Size 0 stays 0 and is replaced by one whole
    // alignment unit below.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, static_cast<std::size_t>(a));
}
// This form reports failure as null, so the bad_alloc from the helper must not leave a noexcept
// function, where it would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
// free() takes memory from both malloc and aligned_alloc, so the sized and aligned variants below
// can ignore their extra arguments.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace engine::testing {

AllocationCounter::AllocationCounter() : _thisThreadAtStart(t_count) {
    // Zeroed before counting is switched on; the other way round, an allocation on another thread
    // in between would be lost.
    g_count.store(0);
    g_counting.fetch_add(1);
}

AllocationCounter::~AllocationCounter() {
    g_counting.fetch_sub(1);
}

std::size_t AllocationCounter::Count() const {
    return g_count.load();
}

// Call it on the thread that made the counter: t_count is a separate variable in each thread, and
// the difference means nothing across two of them.
std::size_t AllocationCounter::OnThisThread() const {
    return t_count - _thisThreadAtStart;
}

}  // namespace engine::testing
