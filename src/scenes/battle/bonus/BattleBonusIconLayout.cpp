/*
 * Turns a granted count into rows of icons, or into one labelled icon when the rows would not hold
 * it.
 */
#include "scenes/battle/bonus/BattleBonusIconLayout.h"

#include <algorithm>

#include "data/text/LocalizedString.h"

namespace quorbit::BattleBonusScene {

std::string BattleBonusIconLayout::CountText() const {
    return LocalizedString::Replace(LocalizedString::Instance().Get(CountTextKey), "count", count);
}

BattleBonusIconLayout BattleBonusIconLayout::For(std::int64_t count,
                                                 std::int64_t overLimitedCount) {
    BattleBonusIconLayout layout;
    // A negative overLimitedCount counts as 0, so it cannot raise the result: 12 with 3 over gives
    // 9.
    layout.count = std::max<std::int64_t>(count - std::max<std::int64_t>(overLimitedCount, 0), 0);
    if (layout.count == 0)
        return layout;
    // 15 units still fill three rows; 16 switch to the label.
    if (layout.count > std::int64_t{IconsPerRow} * MaxRows) {
        layout.showsCount = true;
        layout.rowIconCounts = {1};
        layout.rowScales = {0.9f};
        return layout;
    }
    // 12 units give rows of 5, 5 and 2. Both vectors grow together, one scale per row.
    for (std::int64_t left = layout.count; left > 0; left -= IconsPerRow) {
        const auto row = static_cast<std::int32_t>(layout.rowIconCounts.size());
        layout.rowIconCounts.push_back(
            static_cast<std::int32_t>(std::min<std::int64_t>(left, IconsPerRow)));
        layout.rowScales.push_back(0.9f + 0.1f * static_cast<float>(row));
    }
    return layout;
}

}  // namespace quorbit::BattleBonusScene
