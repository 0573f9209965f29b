// Binds a tween to the scene object that owns it: the object becomes the tween's id (so
// every tween of an object can be found and killed by it) and its lifetime link (the
// tween dies with the object, not when the object is only hidden).
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace quorbit {

class TweenExtension {
public:
    template <class T>
    static std::shared_ptr<T> AddTo(std::shared_ptr<T> tween, engine::Object& owner) {
        tween->SetId(&owner);
        tween->SetLink(&owner);
        return tween;
    }
    static std::shared_ptr<engine::Sequence> CreateSequenceWithAddTo(engine::Object& owner);
    // Whether any tween bound to the object is alive (playing or paused).
    static bool IsTweening(const engine::Object& owner);
    // Kills every tween bound to the object; never completes them.
    static int Kill(const engine::Object& owner, bool complete = false);
};

}  // namespace quorbit
