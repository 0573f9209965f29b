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
    const float factor =
        (topPadding + (static_cast<float>(selectedIndex) + 0.5f) * rowHeight - viewHeight / 2) /
        hidden;
    if (!(factor > 0))
        return 0;
    return factor > 1 ? 1 : factor;
}

void EnhancedDropdown::ShowDropdown(std::int32_t selectedIndex) {
    engine::Scroller* scroller = _dropdownScroller.Get();
    if (!scroller)
        return;
    scroller->GetObject().SetActive(true);
    const auto& padding = scroller->GetPadding();
    const float factor = ScrollFactor(padding.top, padding.bottom, CellViewSize(), _cellCount,
                                      scroller->ViewLength(), selectedIndex);
    scroller->Reload(factor);
    if (VnButton* underlay = _hideDropdownUnderlayButton.Get()) {
        underlay->GetObject().SetActive(true);
    }
    if (engine::Scrollbar* bar = scroller->GetScrollRect().VerticalScrollbar()) {
        bar->GetObject().SetAsLastSibling();
    }
}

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
    return scroller && scroller->GetObject().ActiveSelf();
}

int EnhancedDropdown::GetNumberOfCells(engine::Scroller&) {
    return _cellCount;
}

float EnhancedDropdown::GetCellViewSize(engine::Scroller&, int) {
    return CellViewSize();
}

engine::ScrollerCell* EnhancedDropdown::GetCellView(engine::Scroller& scroller, int dataIndex,
                                                    int cellIndex) {
    engine::ScrollerCell* cell = scroller.Dequeue(_rowTemplate);
    if (_onInitCell)
        _onInitCell(*cell, scroller, dataIndex, cellIndex);
    return cell;
}

}  // namespace quorbit
