/*
 * Builds the ready-made tweens for transforms, canvas groups, graphics and plain values, and
 * creates sequences. Most factories pass a getter and a setter through Make to a ValueTween, while
 * the shake is a class of its own because it follows a path of points. Each new tween is
 * registered with the current manager before it is returned, so it runs without a further call.
 * The lambdas hold raw pointers; those for graphics and canvas groups check a component handle
 * before using them.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Without a manager (while the runtime shuts down) a tween is made but never runs.
void Register(const std::shared_ptr<Tween>& tween) {
    if (TweenManager* manager = TweenManager::Current())
        manager->Add(tween);
}

// Tweens and what they share live in the tweens' kept blocks.
template <class T, class... Args>
std::shared_ptr<T> New(Args&&... args) {
    // allocate_shared places the object and its reference counts in a single block, so one
    // allocation serves both.
    return std::allocate_shared<T>(TweenBlocks::Allocator<T>(), std::forward<Args>(args)...);
}

// Callers name T, while G and S are deduced, so each pair of lambdas gives its own ValueTween type
// and is stored without a wrapper. With relative set, end is an offset, as the By functions pass
// it, not a final value.
template <class T, class G, class S>
std::shared_ptr<Tween> Make(Object* target, G getter, S setter, T end, float duration,
                            bool relative) {
    auto tween = New<ValueTween<T, G, S>>(target, std::move(getter), std::move(setter), end,
                                          duration, relative);
    Register(tween);
    return tween;
}

std::shared_ptr<Tween> MoveX(RectTransform& t, float value, float duration, bool relative) {
    RectTransform* p = &t;
    return Make<float>(
        &t.Owner(), [p] { return p->LocalPosition().x; },
        [p](const float& x) {
            // y is read again at every step rather than remembered, so a MoveY tween can run on
            // the same transform at the same time.
            p->SetLocalPosition({x, p->LocalPosition().y});
        },
        value, duration, relative);
}

std::shared_ptr<Tween> MoveY(RectTransform& t, float value, float duration, bool relative) {
    RectTransform* p = &t;
    return Make<float>(
        &t.Owner(), [p] { return p->LocalPosition().y; },
        [p](const float& y) {
            p->SetLocalPosition({p->LocalPosition().x, y});
        },
        value, duration, relative);
}

std::shared_ptr<Tween> Move(RectTransform& t, Vec2 value, float duration, bool relative) {
    RectTransform* p = &t;
    return Make<Vec2>(
        &t.Owner(), [p] { return p->LocalPosition(); },
        [p](const Vec2& v) { p->SetLocalPosition(v); }, value, duration, relative);
}

// The legs of a position shake, drawn at its first update.
class ShakeTween final : public Tween {
public:
    ShakeTween(RectTransform& target, float duration, float strength, int vibrato, float randomness,
               bool fadeOut, TweenFunction<float()> random01)
        : _object(&target.Owner()),
          _target(&target),
          _duration(duration < 0 ? 0 : duration),
          _strength(strength),
          _vibrato(vibrato),
          _randomness(randomness),
          _fadeOut(fadeOut),
          _random(std::move(random01)) {}

    float Duration() const override { return _duration; }

private:
    bool TargetAlive() const override { return _object.Get() != nullptr; }
    void Startup() override {
        if (!TargetAlive())
            return;
        _origin = _target->LocalPosition();
        // _vibrato is the number of legs per second: 10 over 0.5 s gives 5 legs. The minimum of 2
        // leaves room for one swing out and the way back.
        const int legs =
            std::max(2, static_cast<int>(std::lround(static_cast<float>(_vibrato) * _duration)));
        constexpr float degrees = 3.14159265f / 180.0f;
        // Without a random source the shake is fixed: the first swing goes along +x, and the r of
        // 0.5 below makes each turn exactly 180 degrees.
        float angle = (_random ? _random() : 0.0f) * 360.0f;
        _points.clear();
        _points.push_back(_origin);
        for (int i = 0; i < legs - 1; ++i) {
            const float r = _random ? _random() : 0.5f;
            // Each swing points roughly opposite to the last, off by at most _randomness degrees
            // for r in [0, 1]. With _randomness 90, an r of 0.75 turns by 180 + 45 = 225 degrees.
            if (i > 0)
                angle += 180.0f + (r * 2.0f - 1.0f) * _randomness;
            // With strength 10 and 5 legs, fading gives reaches of 10, 8, 6 and 4.
            const float reach =
                _fadeOut ? _strength * (1.0f - static_cast<float>(i) / static_cast<float>(legs))
                         : _strength;
            _points.push_back({_origin.x + std::cos(angle * degrees) * reach,
                               _origin.y + std::sin(angle * degrees) * reach});
        }
        // Closing on the origin leaves the target where it began. 5 legs make 6 points: the
        // origin, 4 swings and the origin again.
        _points.push_back(_origin);
    }
    void ApplyAt(float loopTime, bool /*forward*/) override {
        // Startup leaves _points empty when the target is already gone, and the unsigned size() -
        // 2 below would then wrap around.
        if (!TargetAlive() || _points.size() < 2)
            return;
        const auto legs = static_cast<float>(_points.size() - 1);
        // A zero duration goes straight to the last point, which is the origin.
        const float k = _duration > 0 ? std::clamp(loopTime / _duration, 0.0f, 1.0f) : 1.0f;
        const float at = EvaluateEase(GetEase(), k) * legs;
        // With 5 legs, at = 2.25 is a quarter of the way along leg 2. At the end at = 5, which is
        // no leg, so it is held to leg 4 with t = 1; an ease that overshoots stops at the same
        // point.
        const auto leg = std::min(static_cast<std::size_t>(at), _points.size() - 2);
        const float t = std::clamp(at - static_cast<float>(leg), 0.0f, 1.0f);
        _target->SetLocalPosition(Lerp(_points[leg], _points[leg + 1], t));
    }

    Handle<Object> _object;
    RectTransform* _target;
    float _duration;
    float _strength;
    int _vibrato;
    float _randomness;
    bool _fadeOut;
    TweenFunction<float()> _random;
    Vec2 _origin;
    std::vector<Vec2, TweenBlocks::Allocator<Vec2>> _points;
};

}  // namespace

std::shared_ptr<Tween> Tweens::LocalMoveX(RectTransform& target, float to, float duration) {
    return MoveX(target, to, duration, false);
}
std::shared_ptr<Tween> Tweens::LocalMoveY(RectTransform& target, float to, float duration) {
    return MoveY(target, to, duration, false);
}
std::shared_ptr<Tween> Tweens::LocalMove(RectTransform& target, Vec2 to, float duration) {
    return Move(target, to, duration, false);
}
std::shared_ptr<Tween> Tweens::LocalMoveBy(RectTransform& target, Vec2 by, float duration) {
    return Move(target, by, duration, true);
}
std::shared_ptr<Tween> Tweens::LocalMoveXBy(RectTransform& target, float by, float duration) {
    return MoveX(target, by, duration, true);
}
std::shared_ptr<Tween> Tweens::LocalMoveYBy(RectTransform& target, float by, float duration) {
    return MoveY(target, by, duration, true);
}

std::shared_ptr<Tween> Tweens::Scale(RectTransform& target, float to, float duration) {
    RectTransform* p = &target;
    return Make<float>(
        &target.Owner(), [p] { return p->LocalScale().x; },
        [p](const float& s) { p->SetLocalScale(s); }, to, duration, false);
}

std::shared_ptr<Tween> Tweens::Fade(CanvasGroup& target, float to, float duration) {
    // The target given to Make is the object, but a component can go before its object does, so
    // the group has a handle of its own. Once it is gone the getter answers 0 and the setter does
    // nothing.
    Handle<Component> group(&target);
    CanvasGroup* p = &target;
    return Make<float>(
        &target.GetObject(), [p, group] { return group.Get() ? p->Alpha() : 0.0f; },
        [p, group](const float& a) {
            if (group.Get())
                p->SetAlpha(a);
        },
        to, duration, false);
}

std::shared_ptr<Tween> Tweens::Fade(Graphic& target, float to, float duration) {
    Handle<Component> graphic(&target);
    Graphic* p = &target;
    return Make<float>(
        &target.GetObject(), [p, graphic] { return graphic.Get() ? p->GetColor().a : 0.0f; },
        [p, graphic](const float& a) {
            if (!graphic.Get())
                return;
            // The colour is read afresh at each step and only its alpha replaced, so changes made
            // to the other channels during the fade are kept.
            Color c = p->GetColor();
            c.a = a;
            p->SetColor(c);
        },
        to, duration, false);
}

std::shared_ptr<Tween> Tweens::ColorTo(Graphic& target, Color to, float duration) {
    Handle<Component> graphic(&target);
    Graphic* p = &target;
    const Color end = to;
    // The channels travel together as one progress from the colour at the first update.
    auto from = New<Color>();
    // The getter is there mainly for its side effect: it stores the current colour in from, which
    // both lambdas share, and returns 0 as the start of the progress. The setter then blends each
    // channel, so red going from 0.2 to 1 is 0.4 at k = 0.25.
    auto tween = Make<float>(
        &target.GetObject(),
        [p, graphic, from] {
            if (graphic.Get())
                *from = p->GetColor();
            return 0.0f;
        },
        [p, graphic, from, end](const float& k) {
            if (!graphic.Get())
                return;
            // At full progress the exact end colour is set, free of the rounding a blend could
            // leave. An ease that overshoots 1 also stays on it.
            p->SetColor(k >= 1.0f ? end
                                  : Color(Lerp(from->r, end.r, k), Lerp(from->g, end.g, k),
                                          Lerp(from->b, end.b, k), Lerp(from->a, end.a, k)));
        },
        1.0f, duration, false);
    return tween;
}

std::shared_ptr<Tween> Tweens::ShakePosition(RectTransform& target, float duration, float strength,
                                             int vibrato, float randomness, bool fadeOut,
                                             TweenFunction<float()> random01) {
    auto tween = New<ShakeTween>(target, duration, strength, vibrato, randomness, fadeOut,
                                 std::move(random01));
    Register(tween);
    return tween;
}

std::shared_ptr<Tween> Tweens::Float(float from, float to, float duration,
                                     TweenFunction<void(float)> onValue) {
    // The start is the from given here, whatever has changed by the first update. An empty onValue
    // is accepted, and the tween then only passes the time.
    return Make<float>(
        nullptr, [from] { return from; },
        [onValue = std::move(onValue)](const float& v) {
            if (onValue)
                onValue(v);
        },
        to, duration, false);
}

std::shared_ptr<Sequence> Tweens::CreateSequence() {
    auto sequence = New<Sequence>();
    // The sequence is registered while still empty, with a Duration() of 0. Its elements have to
    // be added before the next update, since advancing it empty finishes it at once.
    Register(sequence);
    return sequence;
}

int Tweens::Kill(const void* id, bool complete) {
    TweenManager* manager = TweenManager::Current();
    // With no manager, as during shutdown, this answers 0, and the two queries below answer false.
    return manager ? manager->Kill(id, complete) : 0;
}

bool Tweens::IsTweening(const void* id) {
    TweenManager* manager = TweenManager::Current();
    return manager && manager->IsTweening(id);
}

bool Tweens::IsRunning(const void* id) {
    TweenManager* manager = TweenManager::Current();
    return manager && manager->IsRunning(id);
}

}  // namespace engine
