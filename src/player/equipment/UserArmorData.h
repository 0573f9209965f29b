// The armour.
#pragma once

#include "data/json/JsonAccess.h"
#include "player/equipment/UserProtectorBaseData.h"

namespace quorbit {

class UserArmorData : public UserProtectorBaseData {
public:
    UserArmorData() = default;  // for the JSON reader
    explicit UserArmorData(const NewEquipmentData& data) { InitFrom(data); }

    bool operator==(const UserArmorData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        ProtectorFields(v);
    }
};

}  // namespace quorbit
