// A picture a slot can show: a sprite of the atlases (by region name) drawn as a
// rectangle of width x height drawing units centred at a place in its bone's space,
// tinted by a colour.
#pragma once

#include <array>
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct RegionAttachment {
    std::string name;
    std::string region;
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    float width = 0;
    float height = 0;
    Color color = Color::White();
    // The rectangle's corners in the bone's space: bottom-left, top-left, top-right,
    // bottom-right (worked out once when the file is read).
    std::array<Vec2, 4> corners{};

    void ComputeCorners() {
        const Affine2 m = Affine2::TRS({x, y}, rotation, {scaleX, scaleY});
        const float hw = width * 0.5f, hh = height * 0.5f;
        corners = {m.Apply({-hw, -hh}), m.Apply({-hw, hh}), m.Apply({hw, hh}), m.Apply({hw, -hh})};
    }
};

}  // namespace engine
