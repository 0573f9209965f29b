// Frame time. Scaled time follows TimeScale (0 pauses the game's animations); unscaled
// time does not. Headless and scripted runs step a fixed 1/60 s per frame so that they
// replay exactly.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static float DeltaTime() { return _deltaTime; }
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
    static double TimeSinceStart() { return _time; }
    static double UnscaledTime() { return _unscaledTime; }
    static float TimeScale() { return _timeScale; }
    static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    static std::int64_t FrameCount() { return _frameCount; }

    // Advances to the next frame by an unscaled step (called by the runtime).
    static void Advance(float unscaledDelta);
    static void Reset();

private:
    static inline float _deltaTime = 0;
    static inline float _unscaledDeltaTime = 0;
    static inline double _time = 0;
    static inline double _unscaledTime = 0;
    static inline float _timeScale = 1;
    static inline std::int64_t _frameCount = 0;
};

}  // namespace engine
