// The header with the player's coins and gems that each scene view carries: set at once,
// or counted up (or down) from what it shows to the player's values in 0.3 s.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "ui/front/View.h"

namespace quorbit {

class UserResourceUi : public engine::Component, public UserResourceHeader {
public:
    static constexpr float CountDuration = 0.3f;

    // A header bar of the given size at the top of the parent.
    static UserResourceUi* Create(engine::Object& parent);

    void ApplyImmediately() override;
    void ApplyWithAnimation() override;

    engine::Text* CoinCountText() const { return _coinCountText; }
    engine::Text* GemCountText() const { return _gemCountText; }

    std::string TypeName() const override { return "quorbit::UserResourceUi"; }

private:
    engine::Text* _coinCountText = nullptr;
    engine::Text* _gemCountText = nullptr;
};

}  // namespace quorbit
