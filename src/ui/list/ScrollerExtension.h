// Small functions on the recycling list that several screens share: the cells in view
// of one type, and the list's inner margins before and after its cells.
#pragma once

#include <vector>

#include "engine/list/Scroller.h"

namespace quorbit {

class ScrollerExtension {
public:
    // The cells in view, from the first to the last visible one, that are of type T.
    template <class T>
    static std::vector<T*> GetActiveCellList(const engine::Scroller& listView) {
        std::vector<T*> out;
        for (engine::ScrollerCell* cell : listView.ActiveCells()) {
            if (auto* typed = dynamic_cast<T*>(cell))
                out.push_back(typed);
        }
        return out;
    }

    // The left margin of a horizontal list, the top margin of a vertical one.
    static float PrependedPaddingSize(const engine::Scroller& listView) {
        return listView.PaddingBefore();
    }
    // The right margin of a horizontal list, the bottom margin of a vertical one.
    static float AppendedPaddingSize(const engine::Scroller& listView) {
        return listView.PaddingAfter();
    }
};

}  // namespace quorbit
