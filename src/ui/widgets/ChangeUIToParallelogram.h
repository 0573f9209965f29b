// Slants an image drawn as one quad into a parallelogram: the top edge (or, with isLeft,
// the bottom edge) moves right by height x tan(angle). It acts only on a mesh of exactly
// six vertices, and the angle stays within 0 to 75 degrees.
#pragma once

#include <cstdint>

#include "engine/ui/MeshEffect.h"

namespace quorbit {

class ChangeUIToParallelogram : public engine::MeshEffect {
public:
    static constexpr std::int32_t MaxAngle = 75;

    bool IsLeft() const { return _isLeft; }
    void SetIsLeft(bool isLeft) { _isLeft = isLeft; }
    std::int32_t Angle() const { return _angle; }
    void SetAngle(std::int32_t degrees) {
        _angle = degrees < 0 ? 0 : (degrees > MaxAngle ? MaxAngle : degrees);
    }

    void ModifyMesh(std::vector<engine::Vertex>& vertices) override;

    std::string TypeName() const override { return "quorbit::ChangeUIToParallelogram"; }

private:
    bool _isLeft = false;
    std::int32_t _angle = 30;
};

}  // namespace quorbit
