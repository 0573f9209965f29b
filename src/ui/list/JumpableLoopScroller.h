// A looping horizontal pager over the recycling list: it always comes to rest on one
// whole page and reports, every frame, which entry is shown. It is the list's data
// source. A pager without pages shows nothing, reports nothing and ignores Next, Prev
// and drags, so that no owner is ever handed a page of -1.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/list/Scroller.h"

namespace quorbit {

class JumpableLoopScroller : public engine::Component, public engine::IScrollerDataSource {
public:
    using OnChangeDisplayedDataIndex = std::function<void(std::int32_t dataIndex)>;
    using OnInitCell = std::function<void(engine::ScrollerCell& cell, engine::Scroller& listView,
                                          std::int32_t dataIndex, std::int32_t cellIndex)>;

    // The list view (made looping and horizontal here) and the page template, whose
    // width is the page length.
    JumpableLoopScroller(engine::Scroller& scroller, engine::ScrollerCellTemplate pageTemplate);

    void Init(std::int32_t defaultSelectedIndex, std::int32_t cellCount,
              OnChangeDisplayedDataIndex onChangeDisplayedDataIndex, OnInitCell onInitCell);
    void ShowNextIndex();
    void ShowPrevIndex();

    // The entry of the page whose leading edge is nearest the view's leading edge; -1
    // without pages.
    std::int32_t DisplayedDataIndex() const;
    float PageLength() const { return _pageTemplate.Size().x; }
    engine::Scroller& Scroller() const;

    int GetNumberOfCells(engine::Scroller& scroller) override;
    float GetCellViewSize(engine::Scroller& scroller, int dataIndex) override;
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int dataIndex,
                                      int cellIndex) override;

    std::string TypeName() const override { return "quorbit::JumpableLoopScroller"; }

    static constexpr float JumpDuration = 0.3f;

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void MoveTo(std::int32_t index, engine::LoopJumpDirection direction);
    void OnEndDrag(engine::Vec2 lastDelta);

    engine::Handle<engine::Scroller> _scroller;
    engine::ScrollerCellTemplate _pageTemplate;
    std::int32_t _cellCount = 0;
    OnChangeDisplayedDataIndex _onChangeDisplayedDataIndex;
    OnInitCell _onInitCell;
};

}  // namespace quorbit
