// Colours of whole object trees.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace quorbit {

class GraphicUtil {
public:
    // Every graphic on the object and all its descendants, inactive ones included.
    static void ChangeAllChildrenColor(engine::Object& object, engine::Color color);
    // Every active graphic: its colour times the given one, channel by channel.
    static void MultiplyAllChildrenColor(engine::Object& object, engine::Color color);
    // Every active MultipliableColorGraphic on the object and its descendants: its graphic
    // becomes its first colour times the given one, so calling this again never compounds.
    static void ChangeMultipliedAllChildrenColor(engine::Object& object, engine::Color color);
};

}  // namespace quorbit
