// A price: coins, gems, or watching one rewarded video. UserData tests and pays it; a
// video price is paid by the screen through the advert alone.
#pragma once

#include <cstdint>
#include <string>

#include "data/master/MasterDataEnums.h"

namespace quorbit {

class CostData {
public:
    CostData(CostType type, std::int32_t count) : _type(type), _count(count) {}

    CostType Type() const { return _type; }
    std::int32_t Count() const { return _count; }

    bool operator==(const CostData&) const = default;

private:
    CostType _type;
    std::int32_t _count;
};

// The name of a cost type as messages show it ("RewardVideo"); a value outside the
// enumeration shows as its number.
std::string CostTypeName(CostType type);

}  // namespace quorbit
