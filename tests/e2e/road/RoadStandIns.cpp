/*
 * Builds placeholder scenes, each a dark screen with the scene's name in the middle, and registers
 * them under names that are still free. RegisterStandIns goes through a list of names, records the
 * ones it takes in a shared set and hands the engine a builder for each; the objects are made when
 * the builder runs. IsStandIn only looks a name up in that set, so it answers false until
 * registration has run.
 */
#include "RoadStandIns.h"

#include <set>

#include "app/SceneBases.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/front/BackKeyActionRegister.h"

namespace quorbit::road {
namespace {

// The set lives inside the function, so it is constructed on first use whichever caller comes
// first.
std::set<std::string>& StandIns() {
    static std::set<std::string> names;
    return names;
}

class StandInModel : public Model {
public:
    void Init() override {}
};

class StandInView : public View {
public:
    void Init() override {}
};

template <class ModelT>
class StandInPresenter : public Presenter<ModelT, StandInView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override {}
};

template <class ModelT>
void Build(engine::Scene& scene, const std::string& name) {
    engine::Object* root = engine::Object::CreateRoot(name + "Scene", scene);
    root->AddComponent<ModelT>();
    auto* view = root->AddComponent<StandInView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<StandInPresenter<ModelT>>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    // The view is added to the root before the canvas exists, so it gets the canvas afterwards.
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());
    engine::Object* background = engine::Object::Create("Background", canvasObject);
    background->Transform().StretchToParent();
    background->AddComponent<engine::Image>()->SetColor(engine::Color::FromBytes(40, 40, 48));
    engine::Object* label = engine::Object::Create("StandInName", canvasObject);
    label->Transform().StretchToParent();
    auto* text = label->AddComponent<engine::Text>();
    engine::TextStyle style;
    style.fontSize = 40;
    style.align = engine::TextAlign::MiddleCenter;
    text->SetStyle(style);
    text->SetText("stand-in: " + name);
    // The label stretches over the whole canvas, so it is kept out of pointer hit tests.
    text->SetRaycastTarget(false);
}

}  // namespace

void RegisterStandIns() {
    auto& scenes = engine::Runtime::Instance().Scenes();
    const auto add = [&](const std::string& name,
                         void (*build)(engine::Scene&, const std::string&)) {
        // A real scene registered earlier keeps its name and stays out of the set, so this must
        // run after the real scenes are registered.
        if (scenes.IsRegistered(name))
            return;
        StandIns().insert(name);
        // Name and builder are captured by value because the lambda outlives this call.
        scenes.Register(name, [name, build](engine::Scene& scene) { build(scene, name); });
    };
    for (const char* name : {"ChooseEquipment"})
        add(name, &Build<StandInModel>);
}

bool IsStandIn(const std::string& sceneName) {
    return StandIns().contains(sceneName);
}

}  // namespace quorbit::road
