// The developer scenes: "Sandbox" (a button that replays a floating number) and
// "SkeletonDebug" (the skeletons of the art build on a stage that drags and zooms).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Text.h"
#include "ui/battle/DamageText.h"
#include "ui/input/ScrollZoomInputUI.h"

namespace quorbit::dev {

class DevModel : public Model {
public:
    void Init() override {}
    std::string TypeName() const override { return "quorbit::dev::DevModel"; }
};

class SandboxView : public View {
public:
    void Init() override {}
    DamageText* Damage = nullptr;
    std::string TypeName() const override { return "quorbit::dev::SandboxView"; }
};

class SandboxPresenter : public Presenter<DevModel, SandboxView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override;
};

// The viewer: a skeleton chooser and an animation chooser (refilled with the shown
// skeleton's names whenever the skeleton changes), play, loop, mirror and back (Title).
class SkeletonDebugView : public View {
public:
    static constexpr float ZoomMax = 4;
    void Init() override;
    // The skeleton names of art/catalog.json.
    static std::vector<std::string> CatalogSkeletons();
    void ShowSkeleton(int index);
    void ChooseAnimation(int step);
    void PlayChosen();

    engine::SkeletonGraphic* Graphic = nullptr;
    ScrollZoomInputUI* Stage = nullptr;
    engine::Text* SkeletonName = nullptr;
    engine::Text* AnimationName = nullptr;
    engine::Text* LoopText = nullptr;
    std::vector<std::string> Skeletons;
    std::vector<std::string> Animations;
    int SkeletonIndex = 0;
    int AnimationIndex = 0;
    bool IsLoop = true;

    std::string TypeName() const override { return "quorbit::dev::SkeletonDebugView"; }
};

class SkeletonDebugPresenter : public Presenter<DevModel, SkeletonDebugView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override;
};

void BuildSandbox(engine::Scene& scene);
void BuildSkeletonDebug(engine::Scene& scene);

}  // namespace quorbit::dev
