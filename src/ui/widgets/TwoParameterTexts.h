// Two numbers with a delimiter between them ("12 / 30"), coloured together.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace quorbit {

// Drives three separate labels. The delimiter's text is not set here, so it stays what its label
// was given; only its colour follows the numbers.
class TwoParameterTexts : public engine::Component {
public:
    TwoParameterTexts(engine::Text& leftParameterText, engine::Text& delimiterText,
                      engine::Text& rightParameterText)
        : _leftParameterText(&leftParameterText),
          _delimiterText(&delimiterText),
          _rightParameterText(&rightParameterText) {}

    // Writes plain decimals without digit grouping, a minus sign included. Each side is skipped on
    // its own if its label is gone.
    void SetParameters(std::int32_t left, std::int32_t right) {
        if (engine::Text* t = _leftParameterText.Get())
            t->SetText(std::to_string(left));
        if (engine::Text* t = _rightParameterText.Get())
            t->SetText(std::to_string(right));
    }
    void SetColor(engine::Color color) {
        // The list holds pointers to the handles, so the loop copies no handle, and a missing
        // label does not stop the others from being coloured.
        for (const auto* h : {&_leftParameterText, &_delimiterText, &_rightParameterText}) {
            if (engine::Text* t = h->Get())
                t->SetColor(color);
        }
    }

    std::string TypeName() const override { return "quorbit::TwoParameterTexts"; }

private:
    engine::Handle<engine::Text> _leftParameterText;
    engine::Handle<engine::Text> _delimiterText;
    engine::Handle<engine::Text> _rightParameterText;
};

}  // namespace quorbit
