/*
 * Steps both clocks once a frame; a time scale of 0 freezes scaled time while unscaled time and
 * the frame count move on.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::Advance(float unscaledDelta) {
    _unscaledDeltaTime = unscaledDelta;
    _deltaTime = unscaledDelta * _timeScale;
    _time += _deltaTime;
    _unscaledTime += unscaledDelta;
    ++_frameCount;
}

void Time::Reset() {
    _deltaTime = 0;
    _unscaledDeltaTime = 0;
    _time = 0;
    _unscaledTime = 0;
    _timeScale = 1;
    _frameCount = 0;
}

}  // namespace engine
