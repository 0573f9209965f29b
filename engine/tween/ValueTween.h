// A tween of one value (a float or a 2D vector) read and written through functions,
// from its value at the first update to an end value (or by an offset). The getter and
// the setter are kept as they are (no std::function around them), so the tween is one
// block of memory.
#pragma once

#include <utility>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {

template <class T, class Getter, class Setter>
class ValueTween final : public Tween {
public:
    // target: the object whose life the value belongs to (nullptr: none); once it is
    // freed the tween writes nothing more. relative: end is an offset from the start.
    ValueTween(Object* target, Getter getter, Setter setter, T end, float duration, bool relative)
        : _target(target),
          _hasTarget(target != nullptr),
          _getter(std::move(getter)),
          _setter(std::move(setter)),
          _end(end),
          _duration(duration < 0 ? 0 : duration),
          _relative(relative) {}

    float Duration() const override { return _duration; }
    const T& StartValue() const { return _from; }
    const T& EndValue() const { return _to; }

private:
    bool TargetAlive() const override { return !_hasTarget || _target.Get() != nullptr; }
    void Startup() override {
        if (!TargetAlive())
            return;
        _from = _getter();
        _to = _relative ? _from + _end : _end;
    }
    void ApplyAt(float loopTime, bool /*forward*/) override {
        if (!TargetAlive())
            return;
        const float k = _duration > 0 ? loopTime / _duration : 1.0f;
        const float eased = EvaluateEase(GetEase(), k);
        const T value = eased >= 1.0f ? _to : (eased <= 0.0f ? _from : Lerp(_from, _to, eased));
        _setter(value);
    }

    Handle<Object> _target;
    bool _hasTarget;
    Getter _getter;
    Setter _setter;
    T _end;
    T _from{};
    T _to{};
    float _duration;
    bool _relative;
};

}  // namespace engine
