// A reward an exploration may bring: granted with AcquisitionPercent percent, its count
// drawn between CountMin and CountMax. Each pet keeps four of them in the save file.
#pragma once

#include <cstdint>

#include "data/json/JsonAccess.h"
#include "data/master/MasterDataEnums.h"

namespace quorbit {

class ExpectedRewardData {
public:
    ExpectedRewardData() = default;  // for the JSON reader
    ExpectedRewardData(std::int32_t acquisitionPercent, GlobalRewardType type,
                       std::int32_t rewardId, std::int32_t countMin, std::int32_t countMax)
        : _acquisitionPercent(acquisitionPercent),
          _type(type),
          _rewardId(rewardId),
          _countMin(countMin),
          _countMax(countMax) {}

    std::int32_t AcquisitionPercent() const { return _acquisitionPercent; }
    GlobalRewardType RewardType() const { return _type; }
    std::int32_t RewardId() const { return _rewardId; }
    std::int32_t CountMin() const { return _countMin; }
    std::int32_t CountMax() const { return _countMax; }

    bool operator==(const ExpectedRewardData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("acquisition_percent", _acquisitionPercent);
        v("global_reward_type", _type);
        v("reward_id", _rewardId);
        v("count_min", _countMin);
        v("count_max", _countMax);
    }

    std::int32_t _acquisitionPercent = 0;
    GlobalRewardType _type{};
    std::int32_t _rewardId = 0;
    std::int32_t _countMin = 0;
    std::int32_t _countMax = 0;
};

}  // namespace quorbit
