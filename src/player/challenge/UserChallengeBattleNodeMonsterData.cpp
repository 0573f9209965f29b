/*
 * Looks up a route monster's master row by its saved id and applies HP changes within its bounds.
 * The drawn strengths stay in the node, so only the type depends on the row.
 */
#include "player/challenge/UserChallengeBattleNodeMonsterData.h"

#include <algorithm>
#include <string>

#include "data/master/MasterData.h"
#include "engine/core/Exception.h"

namespace quorbit {

const ChallengeMonsterSettingData* UserChallengeBattleNodeMonsterData::SettingData() const {
    return MasterData::Instance().ChallengeMonster().ByID(_settingId);
}

ChallengeMonsterType UserChallengeBattleNodeMonsterData::GetChallengeMonsterType() const {
    const auto* row = SettingData();
    if (!row) {
        throw engine::NotFoundException("No ChallengeMonster row for the route monster " +
                                        std::to_string(_settingId));
    }
    return static_cast<ChallengeMonsterType>(row->type);
}

void UserChallengeBattleNodeMonsterData::ChangeHp(std::int32_t changedValue) {
    // Summed in 64 bits so that a large change cannot overflow before the clamp. At 30 of 100 HP,
    // -50 gives 0 and +90 gives 100.
    const std::int64_t after = std::int64_t{_hp} + changedValue;
    _hp = after < 0 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(_hpMax, after));
}

}  // namespace quorbit
