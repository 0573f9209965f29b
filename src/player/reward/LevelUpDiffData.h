// What one level-up added to attack, defence and maximum HP, for the battle to show.
#pragma once

#include <cstdint>

namespace quorbit {

class LevelUpDiffData {
public:
    LevelUpDiffData(std::int64_t atkDiff, std::int64_t defDiff, std::int64_t hpMaxDiff)
        : _atkDiff(atkDiff), _defDiff(defDiff), _hpMaxDiff(hpMaxDiff) {}

    std::int64_t AtkDiff() const { return _atkDiff; }
    std::int64_t DefDiff() const { return _defDiff; }
    std::int64_t HpMaxDiff() const { return _hpMaxDiff; }

    bool operator==(const LevelUpDiffData&) const = default;

private:
    std::int64_t _atkDiff;
    std::int64_t _defDiff;
    std::int64_t _hpMaxDiff;
};

}  // namespace quorbit
