#include "ui/util/GraphicUtil.h"

#include "engine/ui/Graphic.h"

namespace quorbit {

void GraphicUtil::ChangeAllChildrenColor(engine::Object& object, engine::Color color) {
    for (auto* g : object.GetComponentsInChildren<engine::Graphic>(true)) g->SetColor(color);
}

void GraphicUtil::MultiplyAllChildrenColor(engine::Object& object, engine::Color color) {
    for (auto* g : object.GetComponentsInChildren<engine::Graphic>(false)) {
        g->SetColor(g->GetColor() * color);
    }
}

}  // namespace quorbit
