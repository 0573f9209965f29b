// How the opened box lays out the icons of what it held: up to three rows of five icons,
// the rows growing 0.9, 1.0, 1.1 from the top; more than fifteen units show one icon with
// a "×{count}" label (bb_item_count) instead of rows that would grow past the screen. The
// units are what the player was granted: the box's count less what was over the limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbit::BattleBonusScene {

struct BattleBonusIconLayout {
    static constexpr std::int32_t IconsPerRow = 5;
    static constexpr std::int32_t MaxRows = 3;
    static constexpr const char* CountTextKey = "bb_item_count";

    // Icons per row, top row first; empty for no units.
    std::vector<std::int32_t> rowIconCounts;
    // The scale of each row (0.9 + 0.1 x row index).
    std::vector<float> rowScales;
    // True when one icon stands for all units and the count label is shown.
    bool showsCount = false;
    std::int64_t count = 0;

    // "×{count}" in the current language.
    std::string CountText() const;

    // count - overLimitedCount units, at least 0.
    static BattleBonusIconLayout For(std::int64_t count, std::int64_t overLimitedCount = 0);
};

}  // namespace quorbit::BattleBonusScene
