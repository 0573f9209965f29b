// A wipe that sweeps a layer in or out from one side by animating the padding of a
// rectangular mask with a soft edge. The layer (the mask's children) comes in until it
// covers the mask's rectangle (fade-out) or goes out until nothing of it shows (fade-in).
// The direction is the way the moving edge travels. Each call returns the sequence bound
// to the widget's object: placed into another sequence it plays there, otherwise it plays
// by itself.
#pragma once

#include <array>
#include <memory>

#include "core/Direction.h"
#include "engine/core/Component.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Canvas.h"

namespace quorbit {

class UiTransition : public engine::Component {
public:
    static constexpr int DefaultSoftness = 300;

    // The padding order of the mask: left, bottom, right, top.
    using Padding = std::array<float, 4>;

    std::shared_ptr<engine::Sequence> PlayOrCreateFadeOutAnimation(Direction direction,
                                                                   float duration);
    std::shared_ptr<engine::Sequence> PlayOrCreateFadeInAnimation(Direction direction,
                                                                  float duration);
    // Off; or on with the whole layer shown, hard-edged.
    void Hide();
    void Show();

    // Where each fade starts and ends for a mask of this size.
    static Padding FadeOutStart(Direction direction, engine::Vec2 size, float softness);
    static Padding Covering(float softness);
    static Padding FadeInEnd(Direction direction, engine::Vec2 size, float softness);
    static Padding GetUnitVector(Direction direction);

    void SetMask(engine::RectMask* mask) { _mask = mask; }
    engine::RectMask* Mask() const { return _mask; }
    void SetSoftness(int softness) { _softness = softness; }
    int Softness() const { return _softness; }

    std::string TypeName() const override { return "quorbit::UiTransition"; }

private:
    float GetMaskSize(Direction direction) const;
    void InitSoftness(Direction direction);
    void SetPadding(const Padding& padding);
    Padding CurrentPadding() const;
    std::shared_ptr<engine::Sequence> Fade(Direction direction, float duration, bool comesIn);

    engine::RectMask* _mask = nullptr;
    int _softness = DefaultSoftness;
};

}  // namespace quorbit
