/*
 * Keeps separate counts for the touch blocker and the loading layer, and answers the input
 * system's blocking query from both. Blocker reductions gather in a pending number that one
 * end-of-frame callback subtracts in a single step. AddBlocker, the loading methods and that
 * callback report through OnChanged; Reset does not.
 */
#include "ui/front/TouchBlockerCounter.h"

#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"

namespace quorbit {

void TouchBlockerCounter::Install() {
    engine::Runtime::Instance().Events().SetBlockerQuery([] { return IsBlocking(); });
}

void TouchBlockerCounter::Reset() {
    _blockingCount = 0;
    _pendingReductions = 0;
    _loadingCount = 0;
}

namespace {

void NotifyChanged() {
    if (TouchBlockerCounter::OnChanged)
        TouchBlockerCounter::OnChanged();
}

}  // namespace

void TouchBlockerCounter::AddBlocker() {
    _blockingCount += 1;
    NotifyChanged();
    if (_blockingCount <= 0) {
        throw engine::InvalidOperationException(
            "Touch blocker count must be greater than 0 when AddBlocker(). Current:" +
            std::to_string(_blockingCount));
    }
}

void TouchBlockerCounter::ReduceBlocker() {
    // Only the first reduction of a batch books the callback. With a count of 3 and two reductions
    // in a frame, one callback takes it to 1.
    if (_pendingReductions++ == 0) {
        engine::Runtime::Instance().AtEndOfFrame([] { ApplyPendingReductions(); });
    }
}

void TouchBlockerCounter::ApplyPendingReductions() {
    // A callback booked before Reset finds nothing pending and must do nothing.
    if (_pendingReductions <= 0)
        return;
    _blockingCount -= _pendingReductions;
    // Cleared before listeners run, so a reduction made from OnChanged books a new callback.
    _pendingReductions = 0;
    NotifyChanged();
    if (_blockingCount < 0) {
        const std::int32_t current = _blockingCount;
        // Report the imbalance, but never leave the count below 0: a later raise must
        // still block (the fatal path relies on it).
        _blockingCount = 0;
        // The first notice went out with a negative count, so listeners are told again after the
        // correction.
        NotifyChanged();
        throw engine::InvalidOperationException(
            "Touch blocker count must not be less than 0. Current:" + std::to_string(current));
    }
}

void TouchBlockerCounter::AddLoadingLayer() {
    _loadingCount += 1;
    NotifyChanged();
}

void TouchBlockerCounter::ReduceLoadingLayer() {
    _loadingCount -= 1;
    NotifyChanged();
}

}  // namespace quorbit
