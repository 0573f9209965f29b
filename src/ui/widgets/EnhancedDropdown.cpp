/*
 * Shows a long list through a list view that knows only a window of its rows. Init sets the row
 * count and the filler, and must run before ShowDropdown, which picks the window around the chosen
 * row and reloads the view. While the list is open, LateUpdate moves the window as the view nears
 * its ends. _windowStart links the two index spaces: the view counts from the window's first row,
 * the filler from the list's first row.
 */
#include "ui/widgets/EnhancedDropdown.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/list/ScrollRect.h"
#include "engine/list/Scrollbar.h"

namespace quorbit {

EnhancedDropdown::EnhancedDropdown(VnButton& hideDropdownUnderlayButton,
                                   engine::Scroller& dropdownScroller,
                                   engine::ScrollerCellTemplate rowTemplate)
    : _hideDropdownUnderlayButton(&hideDropdownUnderlayButton),
      _dropdownScroller(&dropdownScroller),
      _rowTemplate(std::move(rowTemplate)) {}

void EnhancedDropdown::Init(std::int32_t cellCount, OnInitCell onInitCell) {
    _cellCount = std::max(0, cellCount);
    _onInitCell = std::move(onInitCell);
    // The state is complete before the list view gets this object as its data source, whose row
    // count comes from _cellCount.
    _windowStart = 0;
    if (engine::Scroller* scroller = _dropdownScroller.Get()) {
        scroller->SetDirection(engine::ScrollDirection::Vertical);
        scroller->SetDataSource(this);
    }
    if (VnButton* underlay = _hideDropdownUnderlayButton.Get()) {
        underlay->SetOnPointerClickCallback([self = engine::Handle<EnhancedDropdown>(this)] {
            if (EnhancedDropdown* d = self.Get())
                d->CloseDropdown();
        });
    }
    CloseDropdown();
}

float EnhancedDropdown::ScrollFactor(float topPadding, float bottomPadding, float rowHeight,
                                     std::int32_t rowCount, float viewHeight,
                                     std::int32_t selectedIndex) {
    const float content = topPadding + bottomPadding + static_cast<float>(rowCount) * rowHeight;
    const float hidden = content - viewHeight;
    // Nothing to scroll (also the 0 / 0 of a list exactly as long as the view).
    if (!(hidden > 0))
        return 0;
    // Paddings of 10, 20 rows of 50, a view of 300 and row 10 give a content of 1020 and (10 + 525
    // - 150) / 720, about 0.53.
    const float factor =
        (topPadding + (static_cast<float>(selectedIndex) + 0.5f) * rowHeight - viewHeight / 2) /
        hidden;
    if (!(factor > 0))
        return 0;
    return factor > 1 ? 1 : factor;
}

std::int32_t EnhancedDropdown::WindowRows() const {
    return std::min(_cellCount, MaxWindowRows);
}

std::int32_t EnhancedDropdown::WindowStartFor(std::int32_t count, std::int32_t rows,
                                              std::int32_t selected) {
    if (count <= rows)
        return 0;
    // For 5000 rows and a window of 2000, row 3000 starts the window at 2000, row 100 at 0 and row
    // 4900 at 3000. The 64-bit subtraction cannot overflow, whatever index comes in.
    const std::int64_t start = static_cast<std::int64_t>(selected) - rows / 2;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(start, 0, count - rows));
}

void EnhancedDropdown::ShowDropdown(std::int32_t selectedIndex) {
    engine::Scroller* scroller = _dropdownScroller.Get();
    if (!scroller)
        return;
    scroller->GetObject().SetActive(true);
    const auto& padding = scroller->GetPadding();
    // An index outside the list (-1: nothing chosen) opens clamped, as a short list does.
    _windowStart = WindowStartFor(_cellCount, WindowRows(), selectedIndex);
    // The view knows only the window, so the selected index is made relative to it: row 3000 of
    // 5000 is row 1000 of a window that starts at 2000.
    const float factor = ScrollFactor(padding.top, padding.bottom, CellViewSize(), WindowRows(),
                                      scroller->ViewLength(), selectedIndex - _windowStart);
    scroller->Reload(factor);
    if (VnButton* underlay = _hideDropdownUnderlayButton.Get()) {
        underlay->GetObject().SetActive(true);
    }
    if (engine::Scrollbar* bar = scroller->GetScrollRect().VerticalScrollbar()) {
        bar->GetObject().SetAsLastSibling();
    }
}

// Each part is hidden on its own, so a missing one does not keep the other on screen. Calling it
// on a closed list does no harm, and Init relies on it to start hidden.
void EnhancedDropdown::CloseDropdown() {
    if (VnButton* underlay = _hideDropdownUnderlayButton.Get()) {
        underlay->GetObject().SetActive(false);
    }
    if (engine::Scroller* scroller = _dropdownScroller.Get()) {
        scroller->GetObject().SetActive(false);
    }
}

bool EnhancedDropdown::IsShown() const {
    engine::Scroller* scroller = _dropdownScroller.Get();
    // Asks for the list's own flag, so it stays true while a parent is hidden; LateUpdate needs
    // the whole hierarchy active.
    return scroller && scroller->GetObject().ActiveSelf();
}

void EnhancedDropdown::LateUpdate() {
    // Near either end of a window that is not the list's end, the window moves by half
    // its length and the view by as many rows the other way: the same rows stay on screen.
    engine::Scroller* scroller = _dropdownScroller.Get();
    if (!scroller || !scroller->GetObject().ActiveInHierarchy() || _cellCount <= MaxWindowRows)
        return;
    const float row = CellViewSize();
    if (!(row > 0))
        return;
    const float position = scroller->ScrollPosition();
    // The window moves while a view length and four rows are still left, before the player reaches
    // its edge.
    const float margin = scroller->ViewLength() + row * 4;
    std::int32_t shift = 0;
    if (position < margin && _windowStart > 0)
        shift = -std::min(_windowStart, MaxWindowRows / 2);
    else if (position > scroller->ScrollSize() - margin &&
             _windowStart + MaxWindowRows < _cellCount)
        shift = std::min(_cellCount - MaxWindowRows - _windowStart, MaxWindowRows / 2);
    if (shift == 0)
        return;
    // Has to change before the reload, because GetCellView adds it to the indexes the view asks
    // for. The position set afterwards is worked out from the one read before the reload.
    _windowStart += shift;
    scroller->ReloadInPlace();
    scroller->SetScrollPosition(position - static_cast<float>(shift) * row);
}

int EnhancedDropdown::GetNumberOfCells(engine::Scroller&) {
    return WindowRows();
}

float EnhancedDropdown::GetCellViewSize(engine::Scroller&, int) {
    // One height for all rows; the position correction in LateUpdate depends on that.
    return CellViewSize();
}

engine::ScrollerCell* EnhancedDropdown::GetCellView(engine::Scroller& scroller, int dataIndex,
                                                    int cellIndex) {
    engine::ScrollerCell* cell = scroller.Dequeue(_rowTemplate);
    // The cell may have shown another row before, so the filler has to set everything that differs
    // between rows. With the window at 2000, dataIndex 15 reaches it as 2015.
    if (_onInitCell)
        _onInitCell(*cell, scroller, _windowStart + dataIndex, cellIndex);
    return cell;
}

}  // namespace quorbit
