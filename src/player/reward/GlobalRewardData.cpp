/*
 * Builds a reward from a mission's row; the type number is cast as it stands, not checked against
 * the enumeration.
 */
#include "player/reward/GlobalRewardData.h"

#include "data/master/MasterData.h"

namespace quorbit {

GlobalRewardData GlobalRewardData::CreateByMissionId(std::int32_t missionId) {
    const MissionSettingData& row = MasterData::Instance().Mission().Get(missionId);
    return GlobalRewardData(static_cast<GlobalRewardType>(row.reward_type), row.reward_id,
                            static_cast<std::int64_t>(row.reward_count));
}

}  // namespace quorbit
