// The popup of a finished point rush: the opened box of the rush's level, the draws and
// the points. OK-only: its OK, its underlay and the back key all confirm it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quorbit::ChallengeBattleScene {

class PointRushResultPopup {
public:
    // The picture of the opened box of a level 1..5 ("point_rush_box_open_{level}").
    static std::string OpenedBoxSpriteName(std::int32_t level);
    // "cb_rush_result_body" with its count and point filled in.
    static std::string BodyText(std::int32_t continuedCount, std::int32_t gainedPoint);
    // Opens the popup in front of the current screen; onOk runs once when it closes.
    static void Open(std::int32_t level, std::int32_t continuedCount, std::int32_t gainedPoint,
                     std::function<void()> onOk);
};

}  // namespace quorbit::ChallengeBattleScene
