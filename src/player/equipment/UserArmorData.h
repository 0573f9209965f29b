// The armour: defence only.
#pragma once

#include "data/json/JsonAccess.h"
#include "player/equipment/UserProtectorBaseData.h"

namespace quorbit {

class UserArmorData : public UserProtectorBaseData {
public:
    UserArmorData() = default;  // for the JSON reader
    explicit UserArmorData(const NewEquipmentData& data) { InitFrom(data); }

    // BaseDef + BaseLevel x armor_grow_def_per_level.
    std::int64_t TotalDef() const override;
    std::int64_t TotalAgi() const override { return 0; }

    bool operator==(const UserArmorData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        ProtectorFields(v);
    }
};

}  // namespace quorbit
