#include "app/EssentialObjectHolder.h"

#include <functional>

#include "app/FrontCanvas.h"
#include "app/core/PlayingTimeRecorder.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace quorbit {
namespace {

struct EssentialObject {
    const char* name;
    std::function<void(engine::Object&)> create;
};

std::vector<std::string>& Order() {
    static std::vector<std::string> order;
    return order;
}

void CreateFrontCanvas(engine::Object& object) { FrontCanvas::Create(object); }

void CreatePlayingTimeRecorder(engine::Object& object) {
    PlayingTimeRecorder::SetInstance(object.AddComponent<PlayingTimeRecorder>());
}

// The fixed order. The front canvas comes first so that an exception while the tables
// load already reaches the fatal popup; the master data and its texts exist before the
// first scene's screens start.
const std::vector<EssentialObject>& EssentialObjects() {
    static const std::vector<EssentialObject> list{
        {"FrontCanvas", CreateFrontCanvas},
        {"PlayingTimeRecorder", CreatePlayingTimeRecorder},
    };
    return list;
}

}  // namespace

void EssentialObjectHolder::InstantiateEssentialObjects() {
    Order().clear();
    engine::Scene& persistent = engine::Runtime::Instance().Scenes().Persistent();
    for (const auto& entry : EssentialObjects()) {
        engine::Object* object = engine::Object::CreateRoot(entry.name, persistent);
        entry.create(*object);
        Order().push_back(entry.name);
    }
}

const std::vector<std::string>& EssentialObjectHolder::CreationOrder() { return Order(); }

}  // namespace quorbit
