#include "engine/tween/Tweens.h"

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

template <class T, class G, class S>
std::shared_ptr<Tween> Make(Object* target, G getter, S setter, T end, float duration,
                            bool relative) {
    auto tween = std::make_shared<ValueTween<T>>(target, std::move(getter), std::move(setter), end,
                                                 duration, relative);
    Register(tween);
    return tween;
}

std::shared_ptr<Tween> MoveX(RectTransform& t, float value, float duration, bool relative) {
    RectTransform* p = &t;
    return Make<float>(
        &t.Owner(), [p] { return p->LocalPosition().x; },
        [p](const float& x) {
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
            Color c = p->GetColor();
            c.a = a;
            p->SetColor(c);
        },
        to, duration, false);
}

std::shared_ptr<Tween> Tweens::Float(float from, float to, float duration,
                                     std::function<void(float)> onValue) {
    return Make<float>(
        nullptr, [from] { return from; },
        [onValue = std::move(onValue)](const float& v) {
            if (onValue)
                onValue(v);
        },
        to, duration, false);
}

std::shared_ptr<Sequence> Tweens::CreateSequence() {
    auto sequence = std::make_shared<Sequence>();
    Register(sequence);
    return sequence;
}

int Tweens::Kill(const void* id, bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->Kill(id, complete) : 0;
}

bool Tweens::IsTweening(const void* id) {
    TweenManager* manager = TweenManager::Current();
    return manager && manager->IsTweening(id);
}

}  // namespace engine
