// An image whose texture drifts endlessly: its offset moves by a step every 10 s, from a
// random point of that loop, and wraps around within [0, 1) so that it never grows.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/widgets/RawImage.h"

namespace quorbit {

class AutoScrollImage : public engine::Component {
public:
    static constexpr float LoopSeconds = 10;

    explicit AutoScrollImage(engine::RawImage& scrollImage) : _scrollImage(&scrollImage) {}

    // The image shows its whole texture with an offset of its own.
    void Init();
    void BeginScroll(engine::Vec2 step);
    // Stops and puts the texture back at offset (0, 0).
    void EndScroll();
    bool IsScrolling() const { return _scrolling; }
    engine::Vec2 Offset() const { return _offset; }

    std::string TypeName() const override { return "quorbit::AutoScrollImage"; }

protected:
    void Update() override;

private:
    void Apply();

    engine::Handle<engine::RawImage> _scrollImage;
    bool _scrolling = false;
    engine::Vec2 _step{0, 0};
    engine::Vec2 _offset{0, 0};
};

}  // namespace quorbit
