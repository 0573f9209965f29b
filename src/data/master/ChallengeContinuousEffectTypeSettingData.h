// The icon of one kind of lasting challenge effect. Columns are named as in the file.
#pragma once

#include <cstdint>

namespace quorbit {

struct ChallengeContinuousEffectTypeSettingData {
    std::int32_t id = 0;
    std::int32_t icon_type = 0;

    std::int32_t Key() const { return id; }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("icon_type", icon_type);
    }
};

}  // namespace quorbit
