// Counts heap allocations of the whole test program while a counter is in scope, so that
// a test can show that a stretch of code allocates nothing; or, with OnThisThread, only
// those of the thread that made the counter (another thread's work left out).
#pragma once

#include <cstddef>

namespace engine::testing {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t Count() const;
    // The allocations the counter's own thread made since the counter was made.
    std::size_t OnThisThread() const;

private:
    std::size_t _thisThreadAtStart;
};

}  // namespace engine::testing
