/*
 * Walks the monster table once and sorts the rows of one stage by type and, for ordinary monsters,
 * by wave. It stores pointers to the table's rows, so the master data must outlive the index.
 */
#include "scenes/battle/StageMonsterIndex.h"

#include <algorithm>

#include "data/master/MasterDataEnums.h"
#include "data/master/SettingDataUtil.h"

namespace quorbit::BattleScene {

// A negative wave count becomes zero waves instead of a huge size.
StageMonsterIndex::StageMonsterIndex(const MasterData& master, std::int32_t stageId,
                                     std::int32_t waveCount)
    : _mobsByWave(static_cast<std::size_t>(std::max(waveCount, 0))) {
    for (const auto& [id, row] : master.Monster()) {
        if (SettingDataUtil::CalcStageId(id) != stageId)
            continue;
        switch (static_cast<MonsterType>(row.type)) {
            case MonsterType::Mob:
                // A monster listed for waves 0 and 2 enters both lists; a listed wave at or past
                // the wave count is left out.
                for (std::size_t wave = 0; wave < _mobsByWave.size(); ++wave) {
                    const auto& waves = row.appear_wave_index_list;
                    if (std::find(waves.begin(), waves.end(), static_cast<std::int32_t>(wave)) !=
                        waves.end()) {
                        _mobsByWave[wave].push_back(&row);
                    }
                }
                break;
            case MonsterType::RareMob:
                if (!_firstRareMob)
                    _firstRareMob = &row;
                break;
            case MonsterType::Boss:
                if (!_firstBoss)
                    _firstBoss = &row;
                break;
            case MonsterType::RareBoss:
                if (!_firstRareBoss)
                    _firstRareBoss = &row;
                break;
        }
    }
}

const std::vector<const MonsterSettingData*>& StageMonsterIndex::MobsOfWave(
    std::int32_t waveIndex) const {
    // The shared empty list lets the method return a reference even when the wave has no slot.
    static const std::vector<const MonsterSettingData*> none;
    if (waveIndex < 0 || static_cast<std::size_t>(waveIndex) >= _mobsByWave.size())
        return none;
    return _mobsByWave[static_cast<std::size_t>(waveIndex)];
}

}  // namespace quorbit::BattleScene
