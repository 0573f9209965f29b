/*
 * Fixes the length of a point rush when its node is built, by repeated percentage lots, and pulls
 * a loaded level back into the range of boxes.
 */
#include "player/challenge/UserChallengeBattleNodePointRushData.h"

#include <algorithm>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "engine/core/Log.h"
#include "player/challenge/ChallengeConstant.h"

namespace quorbit {

UserChallengeBattleNodePointRushData::UserChallengeBattleNodePointRushData(std::int32_t level)
    : _level(level) {
    const auto& row = MasterData::Instance().ChallengePointRushLevel().Get(level);
    constexpr std::int32_t longest = ChallengeConstant::PointRush::ContinuedCountMax;
    // Raising the start to 1 keeps a row with 0 from giving an empty rush. A start of 2 with lots
    // won, won, lost ends at 4, if the cap allows it.
    std::int32_t count = std::clamp(row.minimum_guaranteed_count, 1, longest);
    // The cap is tested first, so no further lot is drawn once the longest length is reached.
    while (count < longest && DataUtil::DrawLotByPercent(row.continuation_percent))
        ++count;
    _continuedCount = count;
}

bool UserChallengeBattleNodePointRushData::ClampLevelToBoxes() {
    constexpr std::int32_t lowest = ChallengeConstant::PointRush::LevelMin;
    constexpr std::int32_t highest = ChallengeConstant::PointRush::LevelMax;
    const std::int32_t clamped = std::clamp(_level, lowest, highest);
    if (clamped == _level)
        return false;
    engine::Log::Warning("a point rush was saved at box level " + std::to_string(_level) +
                         ", outside " + std::to_string(lowest) + ".." + std::to_string(highest) +
                         "; it is shown at level " + std::to_string(clamped));
    _level = clamped;
    return true;
}

}  // namespace quorbit
