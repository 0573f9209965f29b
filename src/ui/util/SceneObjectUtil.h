// Helpers on scene objects: activation if the object still exists, destroying
// children, sizes, positions and readable paths.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace quorbit {

class SceneObjectUtil {
public:
    // Sets the active flag when the object exists (not absent and not being destroyed).
    static void SetActiveIfExists(engine::Object* object, bool active);
    static void SetActiveIfExists(engine::Component* component, bool active);
    // Destroys every direct child (at the end of the frame).
    static void DestroyAllChildren(engine::Object& object);
    static void ChangeSize(engine::RectTransform& rect, engine::Vec2 size) { rect.SetSizeDelta(size); }
    static void SetPositionTo(engine::Object& object, const engine::Object& target);
    static void SetWorldPosition(engine::RectTransform& rect, engine::Vec2 point) {
        rect.SetWorldPosition(point);
    }
    // "/Scene/Canvas/Icon": the names from the root down.
    static std::string GetPath(const engine::Object& object);
    // The object's path + "/" + the component's type name.
    static std::string GetPath(const engine::Component& component);
};

}  // namespace quorbit
