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
#include "engine/widgets/Slider.h"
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
// skeleton's names whenever the skeleton changes), play, loop, mirror and back (Title),
// and four sliders (0..1 each): the mix of a play, the speed, the size, and the time of the
// animation on track 0 (which stops it there); read-outs follow every frame.
class SkeletonDebugView : public View {
public:
    static constexpr float ZoomMax = 4;
    static constexpr float MixDurationMax = 1;
    static constexpr float TimeScaleMax = 5;
    // Our skeletons are drawn in layout units, so the size runs 0.1..3 (not 0.001..0.4).
    static constexpr float SizeScaleMin = 0.1f;
    static constexpr float SizeScaleMax = 3;

    void Init() override;
    void Update() override;
    // The skeleton names of art/catalog.json.
    static std::vector<std::string> CatalogSkeletons();
    void ShowSkeleton(int index);
    void ChooseAnimation(int step);
    void PlayChosen();

    // The sliders' handlers; v is clamped to 0..1.
    void OnMixDurationSlider(float v);
    void OnTimeScaleSlider(float v);
    void OnSizeScaleSlider(float v);
    void OnAnimationTimeSlider(float v);
    // "TimeScale: 1", "Complete", ... as the read-outs show them.
    std::string TimeScaleText() const;
    std::string MixDurationText() const;
    std::string SizeText() const;
    std::string StateText() const;

    engine::SkeletonGraphic* Graphic = nullptr;
    ScrollZoomInputUI* Stage = nullptr;
    engine::Text* SkeletonName = nullptr;
    engine::Text* AnimationName = nullptr;
    engine::Text* LoopText = nullptr;
    engine::Slider* MixDurationSlider = nullptr;
    engine::Slider* TimeScaleSlider = nullptr;
    engine::Slider* SizeScaleSlider = nullptr;
    engine::Slider* AnimationTimeSlider = nullptr;
    engine::Text* MixDurationReadOut = nullptr;
    engine::Text* TimeScaleReadOut = nullptr;
    engine::Text* SizeReadOut = nullptr;
    engine::Text* AnimationTimeReadOut = nullptr;
    engine::Text* AnimStateReadOut = nullptr;
    std::vector<std::string> Skeletons;
    std::vector<std::string> Animations;
    int SkeletonIndex = 0;
    int AnimationIndex = 0;
    bool IsLoop = true;
    float MixDuration = 0;
    float TimeScale = 1;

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
