// The outcome of one exchange of a challenge fight, computed, applied and saved at once
// and handed to the screen to animate: the monster's strike, the pet's answer, both HP
// values after it, the defeat reward and the run's result when one side fell.
#pragma once

#include <cstdint>
#include <optional>

#include "data/master/ChallengeMonsterSettingData.h"
#include "player/challenge/ChallengeRouteEnums.h"
#include "scenes/challenge/result/ResultData.h"

namespace quorbit::ChallengeBattleScene {

enum class AttackButtonPressingState : std::int32_t {
    NotPressing = 0,
    PressingNormalAttackButton = 1,
    PressingHardAttackButton = 2,
    Button = 3,
};

enum class PetAttackType : std::int32_t {
    NormalAttack = 0,
    HardAttack = 1,
    // The pet fell to the monster's strike and did not attack.
    NotAttackedWithDeath = 2,
};

class PetAttackResultData {
public:
    PetAttackResultData(PetAttackType attackType, std::optional<std::int32_t> damage,
                        std::optional<std::int32_t> recoverHpValueWhenPetAttackHit)
        : _attackType(attackType),
          _damage(damage),
          _recoverHpValueWhenPetAttackHit(recoverHpValueWhenPetAttackHit) {}
    PetAttackType AttackType() const { return _attackType; }
    // Empty on a miss or when the pet did not attack.
    const std::optional<std::int32_t>& Damage() const { return _damage; }
    // Empty when the hit healed nothing.
    const std::optional<std::int32_t>& RecoverHpValueWhenPetAttackHit() const {
        return _recoverHpValueWhenPetAttackHit;
    }
    bool operator==(const PetAttackResultData&) const = default;

private:
    PetAttackType _attackType;
    std::optional<std::int32_t> _damage;
    std::optional<std::int32_t> _recoverHpValueWhenPetAttackHit;
};

class MonsterAttackResultData {
public:
    explicit MonsterAttackResultData(std::optional<std::int32_t> damage) : _damage(damage) {}
    // Empty when the pet evaded.
    const std::optional<std::int32_t>& Damage() const { return _damage; }
    bool operator==(const MonsterAttackResultData&) const = default;

private:
    std::optional<std::int32_t> _damage;
};

class DefeatMonsterRewardData {
public:
    DefeatMonsterRewardData(std::int32_t gainedChallengeCoin, std::int32_t addedChallengeBasePoint,
                            std::optional<std::int32_t> recoverHpValueWhenDefeatMonster)
        : _gainedChallengeCoin(gainedChallengeCoin),
          _addedChallengeBasePoint(addedChallengeBasePoint),
          _recoverHpValueWhenDefeatMonster(recoverHpValueWhenDefeatMonster) {}
    std::int32_t GainedChallengeCoin() const { return _gainedChallengeCoin; }
    std::int32_t AddedChallengeBasePoint() const { return _addedChallengeBasePoint; }
    const std::optional<std::int32_t>& RecoverHpValueWhenDefeatMonster() const {
        return _recoverHpValueWhenDefeatMonster;
    }
    bool operator==(const DefeatMonsterRewardData&) const = default;

private:
    std::int32_t _gainedChallengeCoin;
    std::int32_t _addedChallengeBasePoint;
    std::optional<std::int32_t> _recoverHpValueWhenDefeatMonster;
};

class AttackResultData {
public:
    // The monster's row is looked up here; an id without a row throws.
    AttackResultData(std::int32_t challengeMonsterSettingId,
                     PetAttackResultData petAttackResultData,
                     MonsterAttackResultData monsterAttackResultData, bool isPetAlive,
                     bool isMonsterAlive, std::int32_t beforePetHp, std::int32_t afterPetHp,
                     std::int32_t petHpMax, std::int32_t afterMonsterHp, std::int32_t monsterHpMax,
                     std::optional<DefeatMonsterRewardData> defeatMonsterRewardData,
                     std::optional<ChallengeBattleResultScene::ResultData> battleResultData,
                     std::optional<ChallengeNodeDirection> removedDirection);

    std::int32_t ChallengeMonsterSettingId() const { return _challengeMonsterSettingId; }
    // The monster's row in the loaded master data (it outlives every screen).
    const ChallengeMonsterSettingData& ChallengeMonsterSetting() const { return *_setting; }
    const PetAttackResultData& GetPetAttackResultData() const { return _petAttackResultData; }
    const MonsterAttackResultData& GetMonsterAttackResultData() const {
        return _monsterAttackResultData;
    }
    bool IsPetAlive() const { return _isPetAlive; }
    bool IsMonsterAlive() const { return _isMonsterAlive; }
    std::int32_t BeforePetHp() const { return _beforePetHp; }
    std::int32_t AfterPetHp() const { return _afterPetHp; }
    std::int32_t PetHpMax() const { return _petHpMax; }
    std::int32_t AfterMonsterHp() const { return _afterMonsterHp; }
    std::int32_t MonsterHpMax() const { return _monsterHpMax; }
    // Filled only when the monster fell.
    const std::optional<DefeatMonsterRewardData>& GetDefeatMonsterRewardData() const {
        return _defeatMonsterRewardData;
    }
    // Filled only when the pet fell: the finished run's record for the result popup.
    const std::optional<ChallengeBattleResultScene::ResultData>& BattleResultData() const {
        return _battleResultData;
    }
    // The monster's lane, already showing its new content; only when the monster fell.
    const std::optional<ChallengeNodeDirection>& RemovedDirection() const {
        return _removedDirection;
    }

    bool operator==(const AttackResultData& other) const;

private:
    std::int32_t _challengeMonsterSettingId;
    const ChallengeMonsterSettingData* _setting;
    PetAttackResultData _petAttackResultData;
    MonsterAttackResultData _monsterAttackResultData;
    bool _isPetAlive;
    bool _isMonsterAlive;
    std::int32_t _beforePetHp;
    std::int32_t _afterPetHp;
    std::int32_t _petHpMax;
    std::int32_t _afterMonsterHp;
    std::int32_t _monsterHpMax;
    std::optional<DefeatMonsterRewardData> _defeatMonsterRewardData;
    std::optional<ChallengeBattleResultScene::ResultData> _battleResultData;
    std::optional<ChallengeNodeDirection> _removedDirection;
};

}  // namespace quorbit::ChallengeBattleScene
