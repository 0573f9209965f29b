// A drop-down list of the game's own: the rows are cells of a vertical recycling list
// over a screen-wide underlay, and the list opens so that the chosen row stands in the
// middle when the list is long enough. The owner fills each row and closes the list
// when a row is chosen; a tap on the underlay closes it without a choice. Rows are asked
// for by index, so a list of any length costs only what is on screen: the list view holds
// a window of at most MaxWindowRows rows around the chosen one, and the window moves on
// when the view nears its end.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/list/Scroller.h"
#include "ui/button/VnButton.h"

namespace quorbit {

class EnhancedDropdown : public engine::Component, public engine::IScrollerDataSource {
public:
    using OnInitCell = std::function<void(engine::ScrollerCell& cell, engine::Scroller& listView,
                                          std::int32_t dataIndex, std::int32_t cellIndex)>;

    // The underlay button, the vertical list and the row template (its height is the
    // row height).
    EnhancedDropdown(VnButton& hideDropdownUnderlayButton, engine::Scroller& dropdownScroller,
                     engine::ScrollerCellTemplate rowTemplate);

    static constexpr std::int32_t MaxWindowRows = 2000;

    void Init(std::int32_t cellCount, OnInitCell onInitCell);
    void ShowDropdown(std::int32_t selectedIndex);
    void CloseDropdown();
    bool IsShown() const;

    // The normalized position (0 the top, 1 the bottom) that centres the selected row:
    // (t + (selected + 0.5) h - v / 2) / (content - v), clamped to [0, 1], where content
    // is t + b + n h. A list no longer than the view opens at the top.
    static float ScrollFactor(float topPadding, float bottomPadding, float rowHeight,
                              std::int32_t rowCount, float viewHeight, std::int32_t selectedIndex);

    float CellViewSize() const { return _rowTemplate.Size().y; }
    // The first row of the window the list view shows; the filler gets whole-list indexes.
    std::int32_t WindowStart() const { return _windowStart; }
    std::int32_t WindowRows() const;
    // The first row of a window of `rows` rows that centres `selected` in a list of `count`.
    static std::int32_t WindowStartFor(std::int32_t count, std::int32_t rows,
                                       std::int32_t selected);

    int GetNumberOfCells(engine::Scroller& scroller) override;
    float GetCellViewSize(engine::Scroller& scroller, int dataIndex) override;
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int dataIndex,
                                      int cellIndex) override;

    std::string TypeName() const override { return "quorbit::EnhancedDropdown"; }

protected:
    void LateUpdate() override;

private:
    engine::Handle<VnButton> _hideDropdownUnderlayButton;
    engine::Handle<engine::Scroller> _dropdownScroller;
    engine::ScrollerCellTemplate _rowTemplate;
    OnInitCell _onInitCell;
    std::int32_t _cellCount = 0;
    std::int32_t _windowStart = 0;
};

}  // namespace quorbit
