/*
 * Picks the monster of an egg by filtering the stage's monsters to those available as pets and
 * then trying rare monster, boss and mob in turn. With a defeated rare monster and a boss present,
 * the chances are 5 %, then 5 % of the remaining 95 % (4.75 %), and 90.25 % for the mobs together.
 */
#include "player/pet/PetEggDrawLogicUtil.h"

#include <string>
#include <vector>

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/pet/MonsterUtil.h"

namespace quorbit {
namespace {

std::vector<std::int32_t> OfType(const MasterData& m, const std::vector<std::int32_t>& ids,
                                 MonsterType type) {
    std::vector<std::int32_t> out;
    for (const std::int32_t id : ids) {
        if (static_cast<MonsterType>(m.Monster().Get(id).type) == type)
            out.push_back(id);
    }
    return out;
}

}  // namespace

std::int32_t PetEggDrawLogicUtil::DrawEggMonsterId(std::int32_t stageId, bool isRareBossAppeared) {
    const MasterData& m = MasterData::Instance();
    std::vector<std::int32_t> candidates;
    for (const std::int32_t id : MonsterUtil::GetStageMonsterIds(m, stageId)) {
        if (m.Monster().Get(id).is_pet_unavailable != Constant::FlagOn)
            candidates.push_back(id);
    }

    const auto rareMobs = OfType(m, candidates, MonsterType::RareMob);
    if (!rareMobs.empty()) {
        const std::int32_t rare = rareMobs.front();
        const auto* defeated = UserData::Instance().DefeatedMonsterCountList().Find(rare);
        // The lot is drawn last, so a rare monster with no record or a defeat count of 0 uses up
        // no random draw.
        if (defeated && *defeated > 0 && DataUtil::DrawLotByPercent(RareMobPercentIfExists))
            return rare;
    }

    // The two boss types replace each other: after a rare boss appeared, the ordinary boss is no
    // candidate, and a stage without an eligible rare boss row goes straight on to the mobs.
    const auto bosses =
        OfType(m, candidates, isRareBossAppeared ? MonsterType::RareBoss : MonsterType::Boss);
    if (!bosses.empty() && DataUtil::DrawLotByPercent(BossPercentIfExists))
        return bosses.front();

    const auto mobs = OfType(m, candidates, MonsterType::Mob);
    if (mobs.empty()) {
        throw engine::InvalidOperationException("No egg-eligible mob on stage " +
                                                std::to_string(stageId));
    }
    return DataUtil::GetRandomElement(mobs);
}

}  // namespace quorbit
