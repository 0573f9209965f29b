#include "ui/util/GraphicUtil.h"

#include "engine/ui/Graphic.h"
#include "ui/widgets/MultipliableColorGraphic.h"

namespace quorbit {

void GraphicUtil::ChangeAllChildrenColor(engine::Object& object, engine::Color color) {
    for (auto* g : object.GetComponentsInChildren<engine::Graphic>(true))
        g->SetColor(color);
}

void GraphicUtil::MultiplyAllChildrenColor(engine::Object& object, engine::Color color) {
    for (auto* g : object.GetComponentsInChildren<engine::Graphic>(false)) {
        g->SetColor(g->GetColor() * color);
    }
}

void GraphicUtil::ChangeMultipliedAllChildrenColor(engine::Object& object, engine::Color color) {
    for (auto* m : object.GetComponentsInChildren<MultipliableColorGraphic>(false))
        m->MultiplyColor(color);
}

}  // namespace quorbit
