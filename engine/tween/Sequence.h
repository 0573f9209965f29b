// A timeline of tweens, intervals and callbacks played as one tween. Append puts an
// element after everything so far, Join runs it alongside the last appended one.
// An element takes its start values when the timeline first reaches it, so a move that
// follows another starts from where the first one ended. Elements only advance forwards
// within a loop; callbacks fire when the timeline passes their time.
#pragma once

#include <memory>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenBlocks.h"

namespace engine {

class Sequence final : public Tween {
public:
    Sequence() = default;

    // A tween added here leaves the manager: the sequence drives it. Adding to a
    // sequence that has started, or adding a tween that has started, throws.
    Sequence& Append(const std::shared_ptr<Tween>& tween);
    Sequence& Join(const std::shared_ptr<Tween>& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(TweenCallback callback);

    float Duration() const override { return _duration; }

private:
    struct Element {
        std::shared_ptr<Tween> tween;  // null for a callback
        TweenCallback callback;
        float start = 0;
        float length = 0;
        bool done = false;
    };

    void Add(const std::shared_ptr<Tween>& tween, float start);
    void Startup() override {}
    void ApplyAt(float loopTime, bool forward) override;
    void ApplyEnd() override;
    bool TargetAlive() const override { return true; }
    void ReleaseCallbacks(bool runKillHooks) override;

    std::vector<Element, TweenBlocks::Allocator<Element>> _elements;
    float _duration = 0;
    float _lastStart = 0;
    float _position = -1;  // timeline position of the last update; -1 before the first
};

}  // namespace engine
