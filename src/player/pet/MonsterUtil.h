// The monsters that belong to a stage: those whose id / 1000 is the stage id. The egg
// draw and the battle's choice of wave monsters both start from this list.
#pragma once

#include <cstdint>
#include <vector>

namespace quorbit {

class MasterData;

class MonsterUtil {
public:
    // The ids of the stage's monster rows, in table order; empty for a stage without any.
    static std::vector<std::int32_t> GetStageMonsterIds(std::int32_t stageId);
    static std::vector<std::int32_t> GetStageMonsterIds(const MasterData& m, std::int32_t stageId);
};

}  // namespace quorbit
