// Creating and finding tweens. Every tween made here is registered with the runtime's
// tween manager and starts playing at once (its start values are taken at its first
// update). Targets: a transform's local position (to a value or by an offset), its
// uniform scale, a canvas group's alpha, a graphic's alpha or its whole colour, a shake
// of a transform's position, and a plain float with a callback for each value.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCallback.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

class Tweens {
public:
    static std::shared_ptr<Tween> LocalMoveX(RectTransform& target, float to, float duration);
    static std::shared_ptr<Tween> LocalMoveY(RectTransform& target, float to, float duration);
    static std::shared_ptr<Tween> LocalMove(RectTransform& target, Vec2 to, float duration);
    static std::shared_ptr<Tween> LocalMoveBy(RectTransform& target, Vec2 by, float duration);
    static std::shared_ptr<Tween> LocalMoveXBy(RectTransform& target, float by, float duration);
    static std::shared_ptr<Tween> LocalMoveYBy(RectTransform& target, float by, float duration);
    static std::shared_ptr<Tween> Scale(RectTransform& target, float to, float duration);
    static std::shared_ptr<Tween> Fade(CanvasGroup& target, float to, float duration);
    static std::shared_ptr<Tween> Fade(Graphic& target, float to, float duration);
    // The graphic's colour, alpha included.
    static std::shared_ptr<Tween> ColorTo(Graphic& target, Color to, float duration);
    // Shakes the local position around where it stands at the first update and puts it
    // back there at the end. The shake has max(2, round(vibrato x duration)) legs of
    // equal length; each leg ends `strength` away from the start (less and less with
    // fadeOut, down to the start for the last leg), turned from the previous leg's
    // direction by 180 degrees plus a draw in [-randomness, randomness] degrees.
    // random01 gives a uniform draw in [0, 1) (the caller picks its stream).
    static std::shared_ptr<Tween> ShakePosition(RectTransform& target, float duration,
                                                float strength, int vibrato, float randomness,
                                                bool fadeOut, TweenFunction<float()> random01);
    // A float from one value to another; onValue receives every value.
    static std::shared_ptr<Tween> Float(float from, float to, float duration,
                                        TweenFunction<void(float)> onValue);
    static std::shared_ptr<Sequence> CreateSequence();

    static int Kill(const void* id, bool complete = false);
    static bool IsTweening(const void* id);
    // Like IsTweening, but a tween past its total duration counts as done: inside the last
    // callback of a sequence the sequence is no longer running.
    static bool IsRunning(const void* id);
};

}  // namespace engine
