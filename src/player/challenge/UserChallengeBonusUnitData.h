// One bonus bought in the current run's bonus shop, at the number of times bought.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserChallengeBonusUnitData {
public:
    UserChallengeBonusUnitData() = default;  // for the JSON reader
    explicit UserChallengeBonusUnitData(std::int32_t settingId, std::int32_t level = 1)
        : _settingId(settingId), _level(level) {}

    std::int32_t SettingId() const { return _settingId; }
    std::int32_t Level() const { return _level; }
    void SetLevel(std::int32_t level) { _level = level; }

    bool operator==(const UserChallengeBonusUnitData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("setting_id", _settingId);
        v("level", _level);
    }

    std::int32_t _settingId = 0;
    std::int32_t _level = 0;
};

}  // namespace quorbit
