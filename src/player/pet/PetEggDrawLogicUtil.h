// Which monster hatches from an egg won on a stage. The stage's ordinary monsters are
// favoured; its first rare monster has a 5 % chance once the player has defeated it, then
// its boss (its rare boss when that appeared in the battle) a 5 % chance. Monsters marked
// unavailable as pets never come out of an egg.
#pragma once

#include <cstdint>

namespace quorbit {

class PetEggDrawLogicUtil {
public:
    static constexpr std::int32_t RareMobPercentIfExists = 5;
    static constexpr std::int32_t BossPercentIfExists = 5;

    // The draws happen in the order rare monster, boss, mob, each only when the earlier
    // ones gave nothing. A stage without an egg-eligible mob fails in the last step; the
    // master-data checks refuse such stages where eggs can be won.
    static std::int32_t DrawEggMonsterId(std::int32_t stageId, bool isRareBossAppeared);
};

}  // namespace quorbit
