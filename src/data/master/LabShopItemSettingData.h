// An offer of the gem shop. Columns are named as in the file.
#pragma once

#include <cstdint>

namespace quorbit {

struct LabShopItemSettingData {
    std::int32_t id = 0;
    std::int32_t reward_type = 0;
    std::int32_t reward_id = 0;
    std::int32_t is_unavailable_until_infinite_trial = 0;
    std::int32_t required_gem = 0;
    std::int32_t purchase_limit = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("reward_type", reward_type);
        v("reward_id", reward_id);
        v("is_unavailable_until_infinite_trial", is_unavailable_until_infinite_trial);
        v("required_gem", required_gem);
        v("purchase_limit", purchase_limit);
    }
};

}  // namespace quorbit
