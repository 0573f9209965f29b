// A one-shot effect clip of the battle (level-up flash, water, holy, fire): a skeleton
// graphic holding one animation, shown and restarted from its first frame on each play.
// Once shown it stays shown; the clip decides what is visible.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace quorbit::BattleScene {

class BattleEffect : public engine::Component {
public:
    // An effect object under parent from the art build's skeleton (effect_water, ...).
    static BattleEffect* Create(engine::Object& parent, const std::string& name,
                                const std::string& skeleton, engine::Vec2 position,
                                float scale = 1.0f);

    // Shows the effect and plays the clip from its start.
    void Play(const std::string& animationName);
    void SetSpeed(float speed);
    void Hide();
    // How many times a clip was started (tests, power-save checks).
    int PlayCount() const { return _playCount; }
    engine::SkeletonGraphic* Graphic() const { return _graphic.Get(); }

    std::string TypeName() const override { return "quorbit::BattleScene::BattleEffect"; }

private:
    engine::Handle<engine::SkeletonGraphic> _graphic;
    int _playCount = 0;
};

}  // namespace quorbit::BattleScene
