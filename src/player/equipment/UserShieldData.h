// The shield: defence, and agility that is the dodge value in battle.
#pragma once

#include "data/json/JsonAccess.h"
#include "player/equipment/UserProtectorBaseData.h"

namespace quorbit {

class UserShieldData : public UserProtectorBaseData {
public:
    UserShieldData() = default;  // for the JSON reader
    explicit UserShieldData(const NewEquipmentData& data) { InitFrom(data); }

    // BaseDef + BaseLevel x shield_grow_def_per_level.
    std::int64_t TotalDef() const override;
    // min(shield_agi_max, BaseAgi + BaseLevel / level_unit_for_shield_agi_up): the cap
    // holds for the whole sum, base agility included.
    std::int64_t TotalAgi() const override;

    bool operator==(const UserShieldData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        ProtectorFields(v);
    }
};

}  // namespace quorbit
