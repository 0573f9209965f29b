// The monsters of one stage sorted by the part they play in its waves, built once when a
// battle is set up so that choosing a wave's monster never walks the whole monster
// table: the ordinary monsters of each wave index in table order, and the first rare
// monster, boss and rare boss of the stage.
#pragma once

#include <cstdint>
#include <vector>

#include "data/master/MasterData.h"

namespace quorbit::BattleScene {

class StageMonsterIndex {
public:
    StageMonsterIndex() = default;
    // The stage's monsters are those whose id / 1000 is the stage id.
    StageMonsterIndex(const MasterData& master, std::int32_t stageId, std::int32_t waveCount);

    // The Mob monsters listed for the wave index (empty outside 0..waveCount-1).
    const std::vector<const MonsterSettingData*>& MobsOfWave(std::int32_t waveIndex) const;
    // The first of its kind in table order, or null when the stage has none.
    const MonsterSettingData* FirstRareMob() const { return _firstRareMob; }
    const MonsterSettingData* FirstBoss() const { return _firstBoss; }
    const MonsterSettingData* FirstRareBoss() const { return _firstRareBoss; }

private:
    std::vector<std::vector<const MonsterSettingData*>> _mobsByWave;
    const MonsterSettingData* _firstRareMob = nullptr;
    const MonsterSettingData* _firstBoss = nullptr;
    const MonsterSettingData* _firstRareBoss = nullptr;
};

}  // namespace quorbit::BattleScene
