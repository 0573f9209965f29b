#include "player/challenge/UserChallengeBattleNodePointRushData.h"

#include <algorithm>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "player/challenge/ChallengeConstant.h"

namespace quorbit {

UserChallengeBattleNodePointRushData::UserChallengeBattleNodePointRushData(std::int32_t level)
    : _level(level) {
    const auto& row = MasterData::Instance().ChallengePointRushLevel().Get(level);
    constexpr std::int32_t longest = ChallengeConstant::PointRush::ContinuedCountMax;
    std::int32_t count = std::clamp(row.minimum_guaranteed_count, 1, longest);
    while (count < longest && DataUtil::DrawLotByPercent(row.continuation_percent))
        ++count;
    _continuedCount = count;
}

}  // namespace quorbit
