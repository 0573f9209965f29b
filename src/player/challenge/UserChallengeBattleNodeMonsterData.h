// A route monster of a challenge floor with its drawn parameters, which are saved with
// the node and never drawn again.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"
#include "data/master/ChallengeFloorSettingData.h"
#include "data/master/ChallengeMonsterSettingData.h"
#include "data/master/MasterDataEnums.h"

namespace quorbit {

class UserChallengeBattleNodeMonsterData {
public:
    UserChallengeBattleNodeMonsterData() = default;  // for the JSON reader
    // At full HP.
    UserChallengeBattleNodeMonsterData(std::int32_t settingId, std::int32_t hpMax, std::int32_t atk,
                                       std::int32_t coin)
        : _settingId(settingId), _hp(hpMax), _hpMax(hpMax), _atk(atk), _coin(coin) {}

    std::int32_t SettingId() const { return _settingId; }
    std::int32_t Hp() const { return _hp; }
    std::int32_t HpMax() const { return _hpMax; }
    std::int32_t Atk() const { return _atk; }
    std::int32_t Coin() const { return _coin; }

    // The ChallengeMonster row, or null when no row has the id.
    const ChallengeMonsterSettingData* SettingData() const;
    // The row's type; a monster without a row throws.
    ChallengeMonsterType GetChallengeMonsterType() const;
    bool IsWeakMob() const { return GetChallengeMonsterType() == ChallengeMonsterType::WeakMob; }
    bool IsStrongMob() const {
        return GetChallengeMonsterType() == ChallengeMonsterType::StrongMob;
    }
    bool IsRareMob() const { return GetChallengeMonsterType() == ChallengeMonsterType::RareMob; }
    bool IsBoss() const { return GetChallengeMonsterType() == ChallengeMonsterType::Boss; }

    // Hp = 0 below 0, else at most HpMax.
    void ChangeHp(std::int32_t changedValue);

    bool operator==(const UserChallengeBattleNodeMonsterData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("setting_id", _settingId);
        v("hp", _hp);
        v("hp_max", _hpMax);
        v("atk", _atk);
        v("coin", _coin);
    }

    std::int32_t _settingId = 0;
    std::int32_t _hp = 0;
    std::int32_t _hpMax = 0;
    std::int32_t _atk = 0;
    std::int32_t _coin = 0;
};

}  // namespace quorbit
