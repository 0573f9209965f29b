// A layer that drifts endlessly inside a loop area: the target moves by its speed every
// frame and, once it leaves the area on one side, comes back in on the other by the
// same amount. Copies of the target's tiles sit beside it on the sides it moves away
// from, so the area it uncovers is never empty. The engine copies no objects, so the
// tiles are built by a function, once for the target and once for each copy, when the
// layer is set up; moving and wrapping allocate nothing.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"

namespace quorbit {

class AutoScrollTransform : public engine::Component {
public:
    // The directions the target may move in; they decide where the copies sit.
    struct Directions {
        bool left = false;
        bool right = false;
        bool up = false;
        bool down = false;
    };
    // Fills one tile (the target itself or a copy) with what the layer shows.
    using TileBuilder = std::function<void(engine::Object& tile)>;
    // Two speeds closer than this (squared distance) count as the same.
    static constexpr float SameSpeedSqr = 1e-10f;

    // Sets the layer up once: the target (a plain object that must not carry this
    // component itself: that throws), the loop area (sharing the target's parent), the
    // directions, and the function that builds the tiles.
    void Init(engine::Object& moveTarget, engine::Object& loopArea, Directions directions,
              const TileBuilder& buildTile);

    void BeginScroll(bool withRandomPosition, engine::Vec2 speed);
    void EndScroll(bool withRandomPosition);
    // Sets the speed by BeginScroll's rule, without starting or moving.
    void SetSpeed(engine::Vec2 speed);

    bool IsMoving() const { return _isMoving; }
    engine::Vec2 Speed() const { return _speedVec; }
    engine::Vec2 LoopAreaMin() const { return _loopAreaMin; }
    engine::Vec2 LoopAreaMax() const { return _loopAreaMax; }
    engine::Object* MoveTarget() const { return _moveTarget.Get(); }
    const std::vector<engine::Object*>& Copies() const { return _copies; }

    // One axis's wrap: v outside [min, max] comes back in from the other side by what it
    // passed, modulo the width; a width of 0 or less never wraps.
    static float Wrap(float v, float min, float max, float width);

    std::string TypeName() const override { return "quorbit::AutoScrollTransform"; }

protected:
    void Update() override;

private:
    void MoveToRandomPosition();
    void ApplySpeed(engine::Vec2 speed);

    engine::Handle<engine::Object> _moveTarget;
    engine::Handle<engine::Object> _loopArea;
    Directions _directions;
    engine::Vec2 _loopAreaMin{0, 0};
    engine::Vec2 _loopAreaMax{0, 0};
    std::vector<engine::Object*> _copies;
    bool _isMoving = false;
    engine::Vec2 _speedVec{0, 0};
};

}  // namespace quorbit
