/*
 * Sweeps a masked layer in or out by blending the mask between two paddings: one pushes an edge in
 * across the whole extent, the other lets the mask reach past its rectangle on all sides. Both
 * public animations go through Fade, which builds a sequence from a callback that sets the start
 * and a tween that moves to the end. The mask changes only when that sequence plays, but it must
 * be set before either animation is requested.
 */
#include "ui/widgets/UiTransition.h"

#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "ui/animation/TweenExtension.h"

namespace quorbit {

namespace {

UiTransition::Padding Add(const UiTransition::Padding& a, float ka, const UiTransition::Padding& b,
                          float kb) {
    UiTransition::Padding out{};
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = a[i] * ka + b[i] * kb;
    return out;
}

}  // namespace

// Marks the side whose padding belongs to a direction, so Up sets the last entry and Down the
// second. A value outside the enum falls out of the switch and throws; Fade and GetMaskSize call
// this just for that check and ignore the result.
UiTransition::Padding UiTransition::GetUnitVector(Direction direction) {
    switch (direction) {
        case Direction::Left:
            return {1, 0, 0, 0};
        case Direction::Up:
            return {0, 0, 0, 1};
        case Direction::Right:
            return {0, 0, 1, 0};
        case Direction::Down:
            return {0, 1, 0, 0};
    }
    throw engine::ArgumentOutOfRangeException("direction",
                                              std::to_string(static_cast<std::int32_t>(direction)));
}

// For Left, a 400 by 800 mask and softness 300 this gives {400, 0, -150, 0}: the left edge starts
// on the right side and has the whole width to travel.
UiTransition::Padding UiTransition::FadeOutStart(Direction direction, engine::Vec2 size,
                                                 float softness) {
    const float extent = DirectionUtil::IsHorizontal(direction) ? size.x : size.y;
    return Add(GetUnitVector(direction), extent,
               GetUnitVector(DirectionUtil::GetOppositeDirection(direction)), -softness / 2);
}

// Negative padding grows the mask, here by half the softness on each side: -150 for a softness of
// 300.
UiTransition::Padding UiTransition::Covering(float softness) {
    const float edge = -softness / 2;
    return {edge, edge, edge, edge};
}

// Here the trailing side closes. Left with a 400 by 800 mask and softness 300 ends at {-150, 0,
// 400, 0}, the right edge having crossed to the left.
UiTransition::Padding UiTransition::FadeInEnd(Direction direction, engine::Vec2 size,
                                              float softness) {
    const float extent = DirectionUtil::IsHorizontal(direction) ? size.x : size.y;
    return Add(GetUnitVector(DirectionUtil::GetOppositeDirection(direction)), extent,
               GetUnitVector(direction), -softness / 2);
}

float UiTransition::GetMaskSize(Direction direction) const {
    const engine::Vec2 size = _mask->Transform().GetRect().Size();
    (void)GetUnitVector(direction);
    return DirectionUtil::IsHorizontal(direction) ? size.x : size.y;
}

// Only the axis of travel is softened; the sides along the sweep stay hard.
void UiTransition::InitSoftness(Direction direction) {
    const float s = static_cast<float>(_softness);
    _mask->SetSoftness(DirectionUtil::IsHorizontal(direction) ? engine::Vec2{s, 0}
                                                              : engine::Vec2{0, s});
}

void UiTransition::SetPadding(const Padding& p) {
    _mask->SetPadding(p[0], p[1], p[2], p[3]);
}

UiTransition::Padding UiTransition::CurrentPadding() const {
    const float* p = _mask->Padding();
    return {p[0], p[1], p[2], p[3]};
}

void UiTransition::Hide() {
    GetObject().SetActive(false);
}

void UiTransition::Show() {
    GetObject().SetActive(true);
    // Clears the padding and softness a fade leaves behind; without a mask, activating the object
    // is enough.
    if (_mask) {
        SetPadding({0, 0, 0, 0});
        _mask->SetSoftness({0, 0});
    }
}

std::shared_ptr<engine::Sequence> UiTransition::Fade(Direction direction, float duration,
                                                     bool comesIn) {
    // Checked while the sequence is built, so a missing mask or a bad direction throws to the
    // caller and not later from inside the tween.
    if (!_mask)
        throw engine::InvalidOperationException("UiTransition has no mask");
    (void)GetUnitVector(direction);
    const float s = static_cast<float>(_softness);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    const engine::Handle<UiTransition> self(this);
    // Shared by both lambdas: the callback stores the start when the sequence reaches it, and the
    // tween reads it on every update.
    auto from = std::make_shared<Padding>();
    sequence->AppendCallback([self, direction, comesIn, s, from] {
        // The sequence may outlive the widget, so each step looks it up through the handle and
        // does nothing once it is gone.
        UiTransition* t = self.GetIfExists();
        if (!t)
            return;
        t->GetObject().SetActive(true);
        t->InitSoftness(direction);
        const engine::Vec2 size{t->GetMaskSize(Direction::Left), t->GetMaskSize(Direction::Up)};
        *from = comesIn ? FadeOutStart(direction, size, s) : Covering(s);
        t->SetPadding(*from);
    });
    sequence->Append(
        engine::Tweens::Float(0, 1, duration, [self, direction, comesIn, s, from](float k) {
            UiTransition* t = self.GetIfExists();
            if (!t)
                return;
            // The end is worked out on each update from the mask's present size, while the start
            // stays as stored.
            const engine::Vec2 size{t->GetMaskSize(Direction::Left), t->GetMaskSize(Direction::Up)};
            const Padding to = comesIn ? Covering(s) : FadeInEnd(direction, size, s);
            // Halfway through Left coming in, with a 400 by 800 mask and softness 300, this gives
            // {125, -75, -150, -75}.
            t->SetPadding(Add(*from, 1 - k, to, k));
        }));
    return sequence;
}

std::shared_ptr<engine::Sequence> UiTransition::PlayOrCreateFadeOutAnimation(Direction direction,
                                                                             float duration) {
    return Fade(direction, duration, true);
}

std::shared_ptr<engine::Sequence> UiTransition::PlayOrCreateFadeInAnimation(Direction direction,
                                                                            float duration) {
    return Fade(direction, duration, false);
}

}  // namespace quorbit
