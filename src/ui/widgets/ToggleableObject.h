// A pair of objects of which exactly one is shown: the on object or the off object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace quorbit {

class ToggleableObject : public engine::Component {
public:
    ToggleableObject(engine::Object* onObject, engine::Object* offObject)
        : _onObject(onObject), _offObject(offObject) {}

    void SetIsOn(bool isOn) {
        if (engine::Object* on = _onObject.GetIfExists())
            on->SetActive(isOn);
        if (engine::Object* off = _offObject.GetIfExists())
            off->SetActive(!isOn);
    }

    std::string TypeName() const override { return "quorbit::ToggleableObject"; }

private:
    engine::Handle<engine::Object> _onObject;
    engine::Handle<engine::Object> _offObject;
};

}  // namespace quorbit
