/*
 * Constructs and compares the record of one exchange in a challenge fight. The record is filled
 * once by its constructor and has no setters, so the screen can animate it while the fight's own
 * data moves on.
 */
#include "scenes/challenge/battle/AttackResultData.h"

#include "data/master/MasterData.h"

namespace quorbit::ChallengeBattleScene {

// Resolves the monster's master row from its id and keeps a pointer to it; the other arguments are
// stored as given, with no check that they agree with each other.
AttackResultData::AttackResultData(
    std::int32_t challengeMonsterSettingId, PetAttackResultData petAttackResultData,
    MonsterAttackResultData monsterAttackResultData, bool isPetAlive, bool isMonsterAlive,
    std::int32_t beforePetHp, std::int32_t afterPetHp, std::int32_t petHpMax,
    std::int32_t afterMonsterHp, std::int32_t monsterHpMax,
    std::optional<DefeatMonsterRewardData> defeatMonsterRewardData,
    std::optional<ChallengeBattleResultScene::ResultData> battleResultData,
    std::optional<ChallengeNodeDirection> removedDirection)
    : _challengeMonsterSettingId(challengeMonsterSettingId),
      _setting(&MasterData::Instance().ChallengeMonster().Get(challengeMonsterSettingId)),
      _petAttackResultData(petAttackResultData),
      _monsterAttackResultData(monsterAttackResultData),
      _isPetAlive(isPetAlive),
      _isMonsterAlive(isMonsterAlive),
      _beforePetHp(beforePetHp),
      _afterPetHp(afterPetHp),
      _petHpMax(petHpMax),
      _afterMonsterHp(afterMonsterHp),
      _monsterHpMax(monsterHpMax),
      _defeatMonsterRewardData(std::move(defeatMonsterRewardData)),
      _battleResultData(std::move(battleResultData)),
      _removedDirection(removedDirection) {}

// Leaves out _setting, which follows from the compared id. The fields are listed by hand, so a new
// one must be added here or records that differ in it will count as equal. Two empty optionals are
// equal, while an empty one never equals a filled one.
bool AttackResultData::operator==(const AttackResultData& other) const {
    return _challengeMonsterSettingId == other._challengeMonsterSettingId &&
           _petAttackResultData == other._petAttackResultData &&
           _monsterAttackResultData == other._monsterAttackResultData &&
           _isPetAlive == other._isPetAlive && _isMonsterAlive == other._isMonsterAlive &&
           _beforePetHp == other._beforePetHp && _afterPetHp == other._afterPetHp &&
           _petHpMax == other._petHpMax && _afterMonsterHp == other._afterMonsterHp &&
           _monsterHpMax == other._monsterHpMax &&
           _defeatMonsterRewardData == other._defeatMonsterRewardData &&
           _battleResultData == other._battleResultData &&
           _removedDirection == other._removedDirection;
}

}  // namespace quorbit::ChallengeBattleScene
