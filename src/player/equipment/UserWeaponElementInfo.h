// One element of a weapon: whether it is attached, its level (kept while detached) and
// the crystals invested in it since the last withdrawal.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserWeaponElementInfo {
public:
    bool IsAttached() const { return _isAttached; }
    void SetIsAttached(bool attached) { _isAttached = attached; }
    std::int64_t LevelRegardlessOfActivation() const { return _level; }
    void SetLevelRegardlessOfActivation(std::int64_t level) { _level = level; }
    std::int64_t InvestedCrystalCount() const { return _investedCrystalCount; }
    void SetInvestedCrystalCount(std::int64_t count) { _investedCrystalCount = count; }

    bool operator==(const UserWeaponElementInfo&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("is_attached", _isAttached);
        v("level_regardless_of_activation", _level);
        v("invested_crystal_count", _investedCrystalCount);
    }

    bool _isAttached = false;
    std::int64_t _level = 0;
    std::int64_t _investedCrystalCount = 0;
};

}  // namespace quorbit
