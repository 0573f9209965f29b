// A pet's base statistics in the challenge: maximum HP (none until drawn), attack and
// evasion, with the ranges they are drawn from.
#pragma once

#include <cstdint>
#include <optional>

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserPetChallengeDefaultParameter {
public:
    static constexpr std::int32_t DefaultHpMaxMin = 100;
    static constexpr std::int32_t DefaultHpMaxMax = 150;
    static constexpr std::int32_t DefaultAtkMin = 15;
    static constexpr std::int32_t DefaultAtkMax = 25;
    static constexpr std::int32_t DefaultEvasionPercentMin = 0;
    static constexpr std::int32_t DefaultEvasionPercentMax = 11;

    const std::optional<std::int32_t>& DefaultHpMax() const { return _defaultHpMax; }
    std::int32_t DefaultAtk() const { return _defaultAtk; }
    std::int32_t DefaultEvasionPercent() const { return _defaultEvasionPercent; }
    // Draws maximum HP, then attack, then evasion, each uniformly within its range with
    // both ends included.
    void RedrawChallengeParameter();
    void Set(std::int32_t hpMax, std::int32_t atk, std::int32_t evasionPercent) {
        _defaultHpMax = hpMax;
        _defaultAtk = atk;
        _defaultEvasionPercent = evasionPercent;
    }

    bool operator==(const UserPetChallengeDefaultParameter&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("default_hp_max", _defaultHpMax);
        v("default_atk", _defaultAtk);
        v("default_evasion_percent", _defaultEvasionPercent);
    }

    std::optional<std::int32_t> _defaultHpMax;
    std::int32_t _defaultAtk = 0;
    std::int32_t _defaultEvasionPercent = 0;
};

}  // namespace quorbit
