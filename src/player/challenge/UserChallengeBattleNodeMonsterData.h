// A route monster of a challenge floor with its drawn parameters.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserChallengeBattleNodeMonsterData {
public:
    UserChallengeBattleNodeMonsterData() = default;  // for the JSON reader
    UserChallengeBattleNodeMonsterData(std::int32_t settingId, std::int32_t hpMax, std::int32_t atk,
                                       std::int32_t coin)
        : _settingId(settingId), _hp(hpMax), _hpMax(hpMax), _atk(atk), _coin(coin) {}

    std::int32_t SettingId() const { return _settingId; }
    std::int32_t Hp() const { return _hp; }
    void SetHp(std::int32_t hp) { _hp = hp; }
    std::int32_t HpMax() const { return _hpMax; }
    std::int32_t Atk() const { return _atk; }
    std::int32_t Coin() const { return _coin; }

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
