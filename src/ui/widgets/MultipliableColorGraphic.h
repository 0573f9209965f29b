// Multiplies the colour of the graphic on its object by a colour, always from the colour
// the graphic had at first use, so that repeated calls never compound.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace quorbit {

class MultipliableColorGraphic : public engine::Component {
public:
    void MultiplyColor(engine::Color color) {
        if (!_hasInitialized) {
            _graphic = GetObject().GetComponent<engine::Graphic>();
            if (engine::Graphic* g = _graphic.Get())
                _originalColor = g->GetColor();
            _hasInitialized = true;
        }
        if (engine::Graphic* g = _graphic.Get())
            g->SetColor(_originalColor * color);
    }

    std::string TypeName() const override { return "quorbit::MultipliableColorGraphic"; }

private:
    engine::Handle<engine::Graphic> _graphic;
    engine::Color _originalColor = engine::Color::White();
    bool _hasInitialized = false;
};

}  // namespace quorbit
