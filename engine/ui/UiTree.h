// Walks the UI in draw order: sorting canvases by sort order (ties in scene and tree
// order), each canvas's subtree in tree order, skipping inactive objects. Drawing and
// hit-testing share this walk, so what is drawn on top is what takes the tap.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Graphic;
class Object;
class DrawContext;

class UiTree {
public:
    // Active sorting canvases of every scene in draw order.
    static void CollectSortingCanvases(std::vector<Canvas*>& out);

    // Draws every canvas.
    static void DrawAll(DrawContext& context);

    // The object of the top-most graphic that takes input at a world point, or nullptr.
    static Object* Raycast(Vec2 worldPoint);
};

}  // namespace engine
