// A text whose characters hop one after another, in a wave from the first to the last
// that repeats every 2.5 s: a big hop, then a small one. It runs while it is shown;
// hiding stops it and showing it again starts the wave from the beginning.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace quorbit {

class LoadingText : public engine::Component {
public:
    static constexpr float CharacterInterval = 0.075f;
    static constexpr float MoveHigherDuration = 0.5f;
    static constexpr float MoveLowerDuration = 0.25f;
    static constexpr float MoveYHigherTop = 50.0f;
    static constexpr float MoveYLowerTop = 20.0f;
    static constexpr float TotalDuration = 2.5f;

    // How far character `index` is lifted at time t of the wave.
    static float HopOffset(float t, int index);

    bool IsRunning() const { return _running; }
    float Elapsed() const { return _elapsed; }

    std::string TypeName() const override { return "quorbit::LoadingText"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Text* _text = nullptr;
    bool _running = false;
    int _characterCount = 0;
    float _elapsed = 0;
};

}  // namespace quorbit
