// The interiors the player owns, the one in use, and those still marked new.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Constant.h"
#include "data/json/JsonAccess.h"

namespace quorbit {

class UserInteriorData {
public:
    const std::vector<std::int32_t>& InteriorIdList() const { return _interiorIdList; }
    const std::vector<std::int32_t>& UnconfirmedIdList() const { return _unconfirmedIdList; }
    std::int32_t InteriorId() const { return _interiorId; }

    bool HasInterior(std::int32_t interiorId) const;
    // Owned and marked new; throws "Interior:{0} has been already added..." when owned.
    void AddInteriorId(std::int32_t interiorId);
    // Throws "Does not have interior.　desiredInteriorId:{0}" when not owned.
    void SetInteriorId(std::int32_t interiorId);
    bool IsUnConfirmed(std::int32_t interiorId) const;
    bool IsUnConfirmedAny() const { return !_unconfirmedIdList.empty(); }
    void RemoveFromUnconfirmedIdList(std::int32_t interiorId);
    // Whether any owned interior (not only the one in use) lists the stage among its
    // effect targets.
    bool IsEffectedStage(std::int32_t stageId) const;

    bool operator==(const UserInteriorData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("interior_id_list", _interiorIdList);
        v("unconfirmed_id_list", _unconfirmedIdList);
        v("interior_id", _interiorId);
    }

    std::vector<std::int32_t> _interiorIdList{Constant::UserData::DefaultInteriorId};
    std::vector<std::int32_t> _unconfirmedIdList;
    std::int32_t _interiorId = Constant::UserData::DefaultInteriorId;
};

}  // namespace quorbit
