// The persistent clock of playing time. It measures real time (which keeps running
// while the machine sleeps) since the last restart, minus the time the app spent
// paused. The player state adds it to the saved total at every save and restarts it.
#pragma once

#include "engine/core/AppLifecycle.h"
#include "engine/core/Component.h"

namespace quorbit {

class PlayingTimeRecorder : public engine::Component {
public:
    static PlayingTimeRecorder* Instance() { return _instance; }
    static void SetInstance(PlayingTimeRecorder* recorder) { _instance = recorder; }

    PlayingTimeRecorder();
    ~PlayingTimeRecorder() override;

    // Seconds played since the last restart: max(0, now - start - finished pauses).
    float ElapsedSec() const;
    void Restart();

    void OnApplicationPause(bool paused);
    bool IsPaused() const { return _isPaused; }

    std::string TypeName() const override { return "quorbit::PlayingTimeRecorder"; }

private:
    static inline PlayingTimeRecorder* _instance = nullptr;
    double _startTime = 0;
    double _pausedTotal = 0;
    double _pausedBeginTime = 0;
    bool _isPaused = false;
    engine::AppLifecycle::Id _subscription = 0;
};

}  // namespace quorbit
