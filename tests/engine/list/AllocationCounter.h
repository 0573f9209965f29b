// Counts heap allocations of the whole test program while a counter is in scope, so that
// a test can show that a stretch of code allocates nothing.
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
};

}  // namespace engine::testing
