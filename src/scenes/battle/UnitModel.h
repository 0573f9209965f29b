// The two fighters of a stage battle: the player's HP, the current monster and its HP,
// and one exchange of strikes per turn (both hit draws together, the player's strike
// with fire, the holy heal, the monster's strike less the water reduction), reported to
// the screen as one record before the state model decides what follows.
#pragma once

#include <cstdint>
#include <functional>

#include "data/master/MonsterSettingData.h"
#include "scenes/battle/AttackResultData.h"

namespace quorbit::BattleScene {

class BattleModel;

class UnitModel {
public:
    // The hit draws are repeated while both sides miss. Master data in which neither side
    // can ever hit is refused by the validator; should such a pair still meet, the
    // exchange gives up after this many redraws with an exception instead of hanging
    // (with a monster hit chance of 1 %, 10,000 misses in a row happen with a
    // probability of about 1e-44).
    static constexpr std::int32_t DefaultHitRedrawLimit = 10000;

    // Full HP at the start of every battle.
    void Init(BattleModel& parent);
    // A new monster at its full HP in the current round; the state becomes
    // WaitingMonsterAppearingAnimation first, then OnChangeMonsterId is raised.
    void InitMonster(std::int32_t nextMonsterId);
    // Both clamp: the player to 0..HpMax of the player state now, the monster to
    // 0..MonsterHpMax.
    void ChangePlayerHp(std::int64_t delta);
    void ChangeMonsterHp(std::int64_t delta);
    // One exchange: OnFinishAttack, then the state model's decision.
    void AttackEachOther();

    std::int64_t PlayerHp() const { return _playerHp; }
    std::int64_t MonsterHp() const { return _monsterHp; }
    std::int32_t MonsterId() const { return _monsterId; }
    bool IsPlayerAlive() const { return _playerHp > 0; }
    bool IsMonsterAlive() const { return _monsterHp > 0; }
    // The current monster's row; InvalidOperationException before the first monster.
    const MonsterSettingData& MonsterData() const;
    // Its maximum HP in the current round of the infinite trial.
    std::int64_t MonsterHpMax() const;

    void SetHitRedrawLimit(std::int32_t limit) { _hitRedrawLimit = limit; }
    std::int32_t HitRedrawLimit() const { return _hitRedrawLimit; }

    std::function<void(std::int32_t monsterId, std::int64_t monsterHp)> OnChangeMonsterId;
    std::function<void(const AttackResultData&)> OnFinishAttack;

private:
    PlayerAttackResultData AttackByPlayer(bool isHit);
    MonsterAttackResultData AttackByMonster(bool isHit);

    BattleModel* _parentModel = nullptr;
    std::int64_t _playerHp = 0;
    std::int64_t _monsterHp = 0;
    std::int32_t _monsterId = 0;
    const MonsterSettingData* _monster = nullptr;
    std::int32_t _hitRedrawLimit = DefaultHitRedrawLimit;
};

}  // namespace quorbit::BattleScene
