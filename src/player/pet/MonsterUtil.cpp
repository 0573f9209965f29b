/*
 * Collects a stage's monster ids by scanning the whole monster table; the one-argument overload
 * does so on the shared MasterData instance.
 */
#include "player/pet/MonsterUtil.h"

#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"

namespace quorbit {

std::vector<std::int32_t> MonsterUtil::GetStageMonsterIds(std::int32_t stageId) {
    return GetStageMonsterIds(MasterData::Instance(), stageId);
}

std::vector<std::int32_t> MonsterUtil::GetStageMonsterIds(const MasterData& m,
                                                          std::int32_t stageId) {
    std::vector<std::int32_t> ids;
    for (const auto& [id, row] : m.Monster()) {
        // The stage is derived from the id itself: monster 12003 belongs to stage 12.
        if (SettingDataUtil::CalcStageId(id) == stageId)
            ids.push_back(id);
    }
    return ids;
}

}  // namespace quorbit
