// Sits on the option list of an engine drop-down and, when the list first shows, scrolls
// it so that the chosen option stands in the middle. AttachTo hangs one on every list a
// drop-down opens.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/widgets/Dropdown.h"

namespace engine {
class ScrollRect;
}

namespace quorbit {

class DropdownPositionAdjuster : public engine::Component {
public:
    explicit DropdownPositionAdjuster(engine::Dropdown& dropdown) : _dropdown(&dropdown) {}

    static void AttachTo(engine::Dropdown& dropdown);

    // The vertical normalized position (1 the top) for a content of height H with n
    // options, s chosen, in a viewport of height V: with r = H / n and
    // factor = (r (s + 0.5) - V / 2) / (H - V) (1 when H <= V), it is 1 for a negative
    // factor, else 1 - min(factor, 1).
    static float NormalizedPosition(float contentHeight, std::int32_t optionCount,
                                    std::int32_t value, float viewportHeight);

    std::string TypeName() const override { return "quorbit::DropdownPositionAdjuster"; }

protected:
    void OnEnable() override;

private:
    engine::Handle<engine::Dropdown> _dropdown;
    bool _adjusted = false;
};

}  // namespace quorbit
