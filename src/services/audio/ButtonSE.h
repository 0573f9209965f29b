// Gives an ordinary engine button a click sound (the tap sound unless another is set).
// The game's own button plays its sounds itself.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace quorbit {

class ButtonSE : public engine::Component {
public:
    void SetSe(std::shared_ptr<engine::AudioClip> se) { _se = std::move(se); }

    std::string TypeName() const override { return "quorbit::ButtonSE"; }

protected:
    void Start() override;

private:
    std::shared_ptr<engine::AudioClip> _se;
};

}  // namespace quorbit
