#include "core/PlayingTimeRecorder.h"

#include <algorithm>

#include "engine/core/Clock.h"

namespace quorbit {
namespace {

double Now() {
    return engine::Clock::Current().RealtimeSeconds();
}

}  // namespace

PlayingTimeRecorder::PlayingTimeRecorder() : _startTime(Now()) {
    _subscription =
        engine::AppLifecycle::SubscribePause([this](bool paused) { OnApplicationPause(paused); });
}

PlayingTimeRecorder::~PlayingTimeRecorder() {
    engine::AppLifecycle::Unsubscribe(_subscription);
    if (_instance == this)
        _instance = nullptr;
}

float PlayingTimeRecorder::ElapsedSec() const {
    // A pause still running is counted once it ends, as the saved totals always were.
    return static_cast<float>(std::max(0.0, Now() - _startTime - _pausedTotal));
}

void PlayingTimeRecorder::Restart() {
    _startTime = Now();
    _pausedTotal = 0;
    // A save during a pause restarts the clock; the pause now begins at the restart,
    // so the resume does not count the time before it as paused.
    if (_isPaused)
        _pausedBeginTime = _startTime;
}

void PlayingTimeRecorder::OnApplicationPause(bool paused) {
    if (paused == _isPaused)
        return;
    if (paused) {
        _isPaused = true;
        _pausedBeginTime = Now();
    } else {
        _isPaused = false;
        _pausedTotal += Now() - _pausedBeginTime;
    }
}

}  // namespace quorbit
