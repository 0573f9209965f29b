/*
 * Hooks a component onto the lists a drop-down reports and sets the list's scroll position once,
 * from its content height, option count and chosen index.
 */
#include "ui/widgets/DropdownPositionAdjuster.h"

#include "engine/core/Object.h"
#include "engine/list/ScrollRect.h"

namespace quorbit {

void DropdownPositionAdjuster::AttachTo(engine::Dropdown& dropdown) {
    dropdown.OnListCreated =
        [handle = engine::Handle<engine::Dropdown>(&dropdown)](engine::Object& list) {
            if (engine::Dropdown* d = handle.Get())
                list.AddComponent<DropdownPositionAdjuster>(*d);
        };
}

float DropdownPositionAdjuster::NormalizedPosition(float contentHeight, std::int32_t optionCount,
                                                   std::int32_t value, float viewportHeight) {
    if (optionCount <= 0)
        return 1;
    // Rows are taken as equally high. Height 1000, 10 options, option 5 and a viewport of 300 give
    // (550 - 150) / 700 = 0.57, so the result is 0.43; option 0 gives a negative factor and the
    // top, 1.
    const float row = contentHeight / static_cast<float>(optionCount);
    const float hidden = contentHeight - viewportHeight;
    // A content no taller than its viewport counts as scrolled to the end (not 0 / 0).
    const float factor =
        hidden > 0 ? (row * (static_cast<float>(value) + 0.5f) - viewportHeight / 2) / hidden
                   : 1.0f;
    if (factor < 0)
        return 1;
    return 1 - (factor < 1 ? factor : 1);
}

void DropdownPositionAdjuster::OnEnable() {
    if (_adjusted)
        return;
    // Set before the checks, so there is a single attempt even if it finds nothing to scroll, and
    // enabling the list again leaves the scroll position alone.
    _adjusted = true;
    engine::Dropdown* dropdown = _dropdown.Get();
    auto* scroll = GetObject().GetComponent<engine::ScrollRect>();
    if (!dropdown || !scroll || dropdown->Options().empty())
        return;
    engine::Object* content = scroll->Content();
    if (!content)
        return;
    const float h = content->Transform().GetRect().height;
    const float v = scroll->Viewport()->Transform().GetRect().height;
    scroll->SetVerticalNormalizedPosition(NormalizedPosition(
        h, static_cast<std::int32_t>(dropdown->Options().size()), dropdown->Value(), v));
}

}  // namespace quorbit
