#include "ui/util/SceneObjectUtil.h"

namespace quorbit {

void SceneObjectUtil::SetActiveIfExists(engine::Object* object, bool active) {
    if (object && !object->IsDestroyRequested()) object->SetActive(active);
}

void SceneObjectUtil::SetActiveIfExists(engine::Component* component, bool active) {
    if (component && !component->IsDestroyRequested()) SetActiveIfExists(&component->GetObject(), active);
}

void SceneObjectUtil::DestroyAllChildren(engine::Object& object) {
    for (std::size_t i = 0; i < object.ChildCount(); ++i) engine::Object::Destroy(object.Child(i));
}

void SceneObjectUtil::SetPositionTo(engine::Object& object, const engine::Object& target) {
    object.Transform().SetWorldPosition(target.Transform().WorldPosition());
}

std::string SceneObjectUtil::GetPath(const engine::Object& object) {
    if (!object.Parent()) return "/" + object.Name();
    return GetPath(*object.Parent()) + "/" + object.Name();
}

std::string SceneObjectUtil::GetPath(const engine::Component& component) {
    return GetPath(component.GetObject()) + "/" + component.TypeName();
}

}  // namespace quorbit
