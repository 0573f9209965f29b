// What an avatar wears: a personality and the equipped id of each position.
#pragma once

#include <cstdint>
#include <utility>

#include "core/OrderedMap.h"
#include "data/master/MasterDataEnums.h"

namespace quorbit {

class AvatarData {
public:
    using EquipmentIdMap = OrderedMap<EquipmentPosition, std::int32_t>;

    AvatarData(std::int32_t personalityId, EquipmentIdMap equipmentIds)
        : _personalityId(personalityId), _equipmentIds(std::move(equipmentIds)) {}

    std::int32_t PersonalityId() const { return _personalityId; }
    const EquipmentIdMap& EquipmentIds() const { return _equipmentIds; }

    bool operator==(const AvatarData&) const = default;

private:
    std::int32_t _personalityId;
    EquipmentIdMap _equipmentIds;
};

}  // namespace quorbit
