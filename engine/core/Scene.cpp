#include "engine/core/Scene.h"

namespace engine {

Scene::~Scene() {
    // Run the destroy hooks of whatever is left before freeing (shutdown).
    for (auto& root : _roots) root->RunDestroyHooks();
    _roots.clear();
}

}  // namespace engine
