// Holds one touch blocker for as long as it lives: raised when made, lowered once when it
// is released or destroyed, however the step that made it ends (a coroutine that returns
// early, a scene that goes away meanwhile, an exception).
#pragma once

#include "ui/front/TouchBlockerCounter.h"

namespace quorbit {

class BlockerScope {
public:
    BlockerScope() { TouchBlockerCounter::AddBlocker(); }
    ~BlockerScope() { Release(); }
    BlockerScope(const BlockerScope&) = delete;
    BlockerScope& operator=(const BlockerScope&) = delete;
    void Release() {
        if (_held) {
            _held = false;
            TouchBlockerCounter::ReduceBlocker();
        }
    }

private:
    bool _held = true;
};

}  // namespace quorbit
