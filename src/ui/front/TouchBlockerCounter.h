// The global touch blocker and loading-layer counters. Asynchronous and animated steps
// raise and lower them in pairs. A raise acts at once; a reduction waits for the end of
// the frame, so a step that lowers and another that raises in the same frame never
// leave a frame unblocked. While either count is above 0 every press is swallowed.
#pragma once

#include <cstdint>
#include <functional>

namespace quorbit {

class TouchBlockerCounter {
public:
    static void AddBlocker();
    static void ReduceBlocker();
    static void AddLoadingLayer();
    static void ReduceLoadingLayer();

    static std::int32_t BlockingCount() { return _blockingCount; }
    static std::int32_t PendingReductions() { return _pendingReductions; }
    static std::int32_t LoadingCount() { return _loadingCount; }
    static bool IsBlocking() { return _blockingCount > 0 || _loadingCount > 0; }

    // Connects the counters to the input system (start-up) and clears them (tests).
    static void Install();
    static void Reset();

    // Runs after every change that shows or hides the blocker or the loading layer (the
    // front canvas shows its layers from it).
    static inline std::function<void()> OnChanged;

private:
    static void ApplyPendingReductions();

    static inline std::int32_t _blockingCount = 0;
    static inline std::int32_t _pendingReductions = 0;
    static inline std::int32_t _loadingCount = 0;
};

}  // namespace quorbit
