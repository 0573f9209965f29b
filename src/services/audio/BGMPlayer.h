// A scene component that starts its music when its scene starts.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace quorbit {

class BGMPlayer : public engine::Component {
public:
    void SetBgm(std::shared_ptr<engine::AudioClip> bgm) { _bgm = std::move(bgm); }

    std::string TypeName() const override { return "quorbit::BGMPlayer"; }

protected:
    void Start() override;

private:
    std::shared_ptr<engine::AudioClip> _bgm;
};

}  // namespace quorbit
