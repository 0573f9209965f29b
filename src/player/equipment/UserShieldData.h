// The shield; its agility is the dodge value in battle.
#pragma once

#include "data/json/JsonAccess.h"
#include "player/equipment/UserProtectorBaseData.h"

namespace quorbit {

class UserShieldData : public UserProtectorBaseData {
public:
    UserShieldData() = default;  // for the JSON reader
    explicit UserShieldData(const NewEquipmentData& data) { InitFrom(data); }

    bool operator==(const UserShieldData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        ProtectorFields(v);
    }
};

}  // namespace quorbit
