// A component that rewrites the vertices of the graphic on its object before it draws.
// A simple image hands it one quad as six vertices in its local space, in the order
// bottom-left, top-left, top-right, top-right, bottom-right, bottom-left.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Draw.h"

namespace engine {

class MeshEffect : public Component {
public:
    virtual void ModifyMesh(std::vector<Vertex>& vertices) = 0;

    std::string TypeName() const override { return "engine::MeshEffect"; }
};

}  // namespace engine
