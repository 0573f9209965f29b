// The popup shown instead of the confirmation when not one level is affordable: the cost
// of one level, red where the player is short.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/SceneBases.h"
#include "player/equipment/EnhancementInfo.h"

namespace quorbit::EnhanceUnavailableScene {

class EnhanceUnavailableModel : public Model {
public:
    static constexpr const char* SceneName = "EnhanceUnavailable";

    // Called by the enhancement popup before Init.
    void InitInfo(std::shared_ptr<const EnhancementTargetData> target, std::int64_t beforeLevel);
    void Init() override {}

    const std::optional<EnhancementInfo>& UnavailableEnhancementInfo() const { return _info; }

    std::string TypeName() const override { return "quorbit::EnhanceUnavailableModel"; }

private:
    std::optional<EnhancementInfo> _info;
};

}  // namespace quorbit::EnhanceUnavailableScene
