// Keeps its own world size equal to a target rectangle's world size, through the
// target's and its own world scales; recomputed only when one of them changed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Object;
class RectTransform;
}  // namespace engine

namespace quorbit {

class UISizeFitter : public engine::Component {
public:
    explicit UISizeFitter(engine::Object* target = nullptr) : _target(target) {}

    void SetTarget(engine::Object* target) { _target = target; }
    bool IsTarget(const engine::RectTransform& rect) const;
    // The product of the local scales from the object up to the root.
    static engine::Vec2 LossyScale(const engine::RectTransform& rect);

    std::string TypeName() const override { return "quorbit::UISizeFitter"; }

protected:
    void Awake() override;
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();

    engine::Handle<engine::Object> _target;
    engine::Vec2 _cachedTargetLossyScale{0, 0};
    engine::Vec2 _cachedTargetSizeDelta{0, 0};
    engine::Vec2 _cachedSelfLossyScale{0, 0};
    bool _isDirty = true;
};

}  // namespace quorbit
