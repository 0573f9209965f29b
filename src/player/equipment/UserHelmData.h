// The helm.
#pragma once

#include "data/json/JsonAccess.h"
#include "player/equipment/UserProtectorBaseData.h"

namespace quorbit {

class UserHelmData : public UserProtectorBaseData {
public:
    UserHelmData() = default;  // for the JSON reader
    // The base parts are complete when this body runs, so the virtual UpdateAttachedElement that
    // InitFrom reaches through UpdateBaseData resolves to the protector's version.
    explicit UserHelmData(const NewEquipmentData& data) { InitFrom(data); }

    bool operator==(const UserHelmData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        ProtectorFields(v);
    }
};

}  // namespace quorbit
