// One reward of any kind: a type, an id and a 64-bit count. Only UserData::ObtainReward
// grants it; GlobalRewardUtil tells beforehand whether it can be granted.
#pragma once

#include <cstdint>

#include "data/master/MasterDataEnums.h"

namespace quorbit {

class GlobalRewardData {
public:
    GlobalRewardData(GlobalRewardType type, std::int32_t id, std::int64_t count)
        : _type(type), _id(id), _count(count) {}

    // The reward of a mission row (reward_type, reward_id, reward_count); a mission id
    // without a row throws NotFoundException.
    static GlobalRewardData CreateByMissionId(std::int32_t missionId);

    GlobalRewardType Type() const { return _type; }
    std::int32_t Id() const { return _id; }
    std::int64_t Count() const { return _count; }

    bool operator==(const GlobalRewardData&) const = default;

private:
    GlobalRewardType _type;
    std::int32_t _id;
    std::int64_t _count;
};

}  // namespace quorbit
