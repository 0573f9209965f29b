/*
 * Compares the target's size and both world scales with the values of the last refresh, and on a
 * change converts the target's world size into a size delta for its own rectangle.
 */
#include "ui/widgets/UISizeFitter.h"

#include "engine/core/Object.h"

namespace quorbit {
namespace {

bool Differs(engine::Vec2 a, engine::Vec2 b) {
    // A squared distance, so differences shorter than about 0.00001 count as no change.
    return (a - b).SqrMagnitude() >= 1e-10f;
}

}  // namespace

void UISizeFitter::Awake() {
    Transform().SetLocalScale({1, 1});
}

bool UISizeFitter::IsTarget(const engine::RectTransform& rect) const {
    const engine::Object* target = _target.Get();
    return target && &target->Transform() == &rect;
}

engine::Vec2 UISizeFitter::LossyScale(const engine::RectTransform& rect) {
    engine::Vec2 scale{1, 1};
    // Local scales of 0.5 and 2 along the way multiply to 1; rotation is not taken into account.
    for (const engine::Object* o = &rect.Owner(); o; o = o->Parent()) {
        scale = engine::Vec2::Scale(scale, o->Transform().LocalScale());
    }
    return scale;
}

void UISizeFitter::Refresh() {
    const engine::Object* target = _target.Get();
    if (!target)
        return;
    const engine::RectTransform& t = target->Transform();
    const engine::Vec2 targetSize = t.GetRect().Size();
    const engine::Vec2 targetScale = LossyScale(t);
    const engine::Vec2 ownScale = LossyScale(Transform());
    if (Differs(targetSize, _cachedTargetSizeDelta) ||
        Differs(targetScale, _cachedTargetLossyScale) || Differs(ownScale, _cachedSelfLossyScale)) {
        _isDirty = true;
    }
    _cachedTargetSizeDelta = targetSize;
    _cachedTargetLossyScale = targetScale;
    _cachedSelfLossyScale = ownScale;
    // A zero scale would divide by zero. The flag is cleared all the same, since a later usable
    // scale differs from the cached zero and sets it again.
    if (_isDirty && ownScale.x != 0 && ownScale.y != 0) {
        const engine::Vec2 wanted{targetSize.x * targetScale.x / ownScale.x,
                                  targetSize.y * targetScale.y / ownScale.y};
        // The size delta that gives that size under the object's anchors.
        engine::RectTransform& self = Transform();
        const engine::Rect parent = self.ParentRect();
        // A target 200 wide at scale 1.5 under an own scale of 0.5 wants 600; anchors spanning a
        // parent of 1000 already give 1000, so the delta is -400.
        const engine::Vec2 stretch{parent.width * (self.AnchorMax().x - self.AnchorMin().x),
                                   parent.height * (self.AnchorMax().y - self.AnchorMin().y)};
        self.SetSizeDelta(wanted - stretch);
    }
    _isDirty = false;
}

}  // namespace quorbit
