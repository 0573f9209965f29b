/*
 * Forwards to the engine's tween registry with the owner's address as the id, the same id AddTo
 * sets, so lookups and kills find those tweens.
 */
#include "ui/animation/TweenExtension.h"

#include "engine/tween/Tweens.h"

namespace quorbit {

std::shared_ptr<engine::Sequence> TweenExtension::CreateSequenceWithAddTo(engine::Object& owner) {
    return AddTo(engine::Tweens::CreateSequence(), owner);
}

bool TweenExtension::IsTweening(const engine::Object& owner) {
    return engine::Tweens::IsTweening(&owner);
}

int TweenExtension::Kill(const engine::Object& owner, bool complete) {
    return engine::Tweens::Kill(&owner, complete);
}

}  // namespace quorbit
