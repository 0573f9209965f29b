// Where a popup shows the icon of a reward. The reward-icon widget plugs its builder in;
// without one the slot shows a plain tile that names the reward's kind and id with its
// count, so a popup is never empty.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "data/master/MasterDataEnums.h"
#include "engine/core/Object.h"

namespace quorbit {

class RewardIconSlot {
public:
    // Fills the slot (an empty object sized by the popup) with the reward's icon.
    using Builder = std::function<void(engine::Object& slot, GlobalRewardType type, std::int32_t id,
                                       std::optional<std::int64_t> count, bool isBoosted)>;
    static void SetBuilder(Builder builder) { _builder = std::move(builder); }

    static void Show(engine::Object& slot, GlobalRewardType type, std::int32_t id,
                     std::optional<std::int64_t> count, bool isBoosted);
    // The count text of a reward icon: "<size=75%>x</size>{count}", empty without one.
    static std::string CountText(std::optional<std::int64_t> count);

private:
    static inline Builder _builder;
};

}  // namespace quorbit
