/*
 * Works out at construction which stages can be started and cleared, then answers questions about
 * stages and monsters from the result. The constructor groups monster ids by stage, picks the
 * first and the dream stage, and grows the reachable and clearable sets until a pass adds nothing.
 * The later queries only look things up: CanHatch combines reachability, the egg check and
 * FirstOfType. Rows are read from the MasterData passed in, which is held by reference and must
 * outlive the object.
 */
#include "data/master/ContentFacts.h"

#include "data/master/MasterDataEnums.h"
#include "data/master/SettingDataUtil.h"

namespace quorbit {
namespace {

bool HasBoss(const ContentFacts& facts, std::int32_t stageId) {
    return facts.FirstOfType(stageId, MonsterType::Boss).has_value();
}

}  // namespace

ContentFacts::ContentFacts(const MasterData& m) : _m(m) {
    // Must be filled before the reachability loop: HasBoss searches these groups, and with none of
    // them no stage would count as clearable.
    for (const auto& [id, monster] : m.Monster())
        _monsters[SettingDataUtil::CalcStageId(id)].push_back(id);
    for (const auto& [id, stage] : m.Stage()) {
        const auto type = SettingDataUtil::CalcStageType(id);
        if (!_firstStage && type == StageType::Normal && stage.is_always_unselectable != 1 &&
            stage.required_cleared_stage_id_to_unlock == 0) {
            _firstStage = id;
        }
        if (!_dreamStage && type == StageType::Dream)
            _dreamStage = id;
    }
    // Clearing a stage unlocks others, and clearing a changeable stage makes the dream stage
    // playable; repeat until nothing new becomes reachable.
    for (bool changed = true; changed;) {
        // A further pass happens only after a stage was added, so the loop ends. If stage 2 needs
        // stage 1 but comes before it in the table, the first pass adds 1 and the second adds 2.
        changed = false;
        // Judged from the stages known before this pass; a changeable stage found during it opens
        // the dream stage in the next pass.
        bool dreamPlayable = false;
        for (const auto id : _reachable) {
            if (m.Stage().Get(id).is_changable_to_dream_stage == 1)
                dreamPlayable = true;
        }
        for (const auto& [id, stage] : m.Stage()) {
            if (_reachable.count(id))
                continue;
            const bool listed = stage.is_always_unselectable != 1;
            const bool swappedIn = _dreamStage && *_dreamStage == id && dreamPlayable;
            const auto unlock = stage.required_cleared_stage_id_to_unlock;
            // The required stage must be clearable, not merely reachable: a continuous stage or
            // one without a boss unlocks nothing.
            const bool unlocked = unlock == 0 || _clearable.count(unlock) != 0;
            if ((listed || swappedIn) && unlocked) {
                _reachable.insert(id);
                if (stage.is_continuous_battle != 1 && HasBoss(*this, id))
                    _clearable.insert(id);
                changed = true;
            }
        }
    }
}

std::int32_t ContentFacts::ReachableNormalStageCount() const {
    std::int32_t count = 0;
    for (const auto id : _reachable) {
        if (SettingDataUtil::CalcStageType(id) == StageType::Normal)
            ++count;
    }
    return count;
}

const std::vector<std::int32_t>& ContentFacts::MonstersOf(std::int32_t stageId) const {
    // Lets a stage without monsters return a reference too.
    static const std::vector<std::int32_t> none;
    const auto it = _monsters.find(stageId);
    return it == _monsters.end() ? none : it->second;
}

std::optional<std::int32_t> ContentFacts::FirstOfType(std::int32_t stageId, MonsterType type,
                                                      bool petAvailableOnly) const {
    for (const auto id : MonstersOf(stageId)) {
        const auto& monster = _m.Monster().Get(id);
        if (petAvailableOnly && monster.is_pet_unavailable == 1)
            continue;
        if (monster.type == static_cast<std::int32_t>(type))
            return id;
    }
    return std::nullopt;
}

bool ContentFacts::RareBossCanAppear(std::int32_t stageId) const {
    const auto* stage = _m.Stage().ByID(stageId);
    return stage && stage->is_continuous_battle != 1 &&
           FirstOfType(stageId, MonsterType::RareBoss).has_value();
}

bool ContentFacts::RareMobCanAppear(std::int32_t stageId) const {
    const auto* stage = _m.Stage().ByID(stageId);
    const auto rare = FirstOfType(stageId, MonsterType::RareMob);
    if (!stage || !rare)
        return false;
    for (const auto wave : _m.Monster().Get(*rare).appear_wave_index_list) {
        // Wave indexes count from 0 and the last wave is excluded: with wave_count 5, waves 0 to 3
        // qualify and 4 does not.
        if (wave >= 0 && wave < stage->wave_count - 1)
            return true;
    }
    return false;
}

bool ContentFacts::CanAwardEquipment(std::int32_t stageId) const {
    const auto* stage = _m.Stage().ByID(stageId);
    if (!stage)
        return false;
    return stage->bonus_equipment_weight > 0 || RareBossCanAppear(stageId) ||
           (_firstStage && *_firstStage == stageId);
}

bool ContentFacts::CanAwardEgg(std::int32_t stageId) const {
    const auto* stage = _m.Stage().ByID(stageId);
    if (!stage)
        return false;
    return stage->bonus_egg_weight > 0 || RareBossCanAppear(stageId);
}

bool ContentFacts::CanHatch(std::int32_t monsterId) const {
    const auto* monster = _m.Monster().ByID(monsterId);
    if (!monster || monster->is_pet_unavailable == 1)
        return false;
    const auto stageId = SettingDataUtil::CalcStageId(monsterId);
    const auto* stage = _m.Stage().ByID(stageId);
    if (!stage || !IsReachable(stageId) || !CanAwardEgg(stageId))
        return false;
    switch (static_cast<MonsterType>(monster->type)) {
        case MonsterType::Mob:
            return true;
        case MonsterType::RareMob:
            // Both searches must find this monster. If the stage's first rare mob cannot be a pet
            // and the second can, the pet-only search finds the second but the plain one finds the
            // first, so neither hatches.
            return FirstOfType(stageId, MonsterType::RareMob, true) == monsterId &&
                   FirstOfType(stageId, MonsterType::RareMob) == monsterId &&
                   RareMobCanAppear(stageId);
        case MonsterType::Boss:
            // Passing CanAwardEgg through a rare boss alone is not enough here; the stage needs
            // egg weight of its own. An earlier boss that cannot be a pet is skipped and does not
            // block this one.
            return stage->bonus_egg_weight > 0 &&
                   FirstOfType(stageId, MonsterType::Boss, true) == monsterId;
        case MonsterType::RareBoss:
            // CanBeCleared adds the need for an ordinary boss, so a stage whose sole boss is a
            // rare one yields no rare-boss egg.
            return RareBossCanAppear(stageId) && CanBeCleared(stageId) &&
                   FirstOfType(stageId, MonsterType::RareBoss, true) == monsterId &&
                   FirstOfType(stageId, MonsterType::RareBoss) == monsterId;
    }
    return false;
}

std::vector<std::int32_t> ContentFacts::HatchableMonsterIds() const {
    std::vector<std::int32_t> ids;
    for (const auto& [id, monster] : _m.Monster()) {
        if (CanHatch(id))
            ids.push_back(id);
    }
    return ids;
}

}  // namespace quorbit
