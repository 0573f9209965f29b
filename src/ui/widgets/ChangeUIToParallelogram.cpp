#include "ui/widgets/ChangeUIToParallelogram.h"

#include <cmath>

namespace quorbit {

void ChangeUIToParallelogram::ModifyMesh(std::vector<engine::Vertex>& vertices) {
    // Sliced and tiled images have more than one quad; they are left as they are.
    if (vertices.size() != 6)
        return;
    const float h = vertices[1].position.y - vertices[0].position.y;
    const float radians = static_cast<float>(_angle) * 3.14159265358979f / 180.0f;
    const float shift = h * std::tan(radians);
    static constexpr std::size_t kBottom[3] = {0, 4, 5};
    static constexpr std::size_t kTop[3] = {1, 2, 3};
    for (const std::size_t i : _isLeft ? kBottom : kTop)
        vertices[i].position.x += shift;
}

}  // namespace quorbit
