// The lab hub: back to home, the lab's gem shop and the two gacha events, each gacha exit
// with a badge while its event still has a free draw. The gacha exits stay hidden until
// the gacha screen exists.
#pragma once

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "scenes/shops/lab_top/LabTopModel.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"

namespace quorbit::LabTopScene {

class LabTopView : public View {
public:
    void Init() override;

    VnButton* BackButton = nullptr;
    VnButton* TransitionToLabShopButton = nullptr;
    VnButton* TransitionToGacha1Button = nullptr;
    VnButton* TransitionToGacha2Button = nullptr;
    engine::Object* _gacha1Badge = nullptr;
    engine::Object* _gacha2Badge = nullptr;
    engine::Image* _background = nullptr;

    std::string TypeName() const override { return "quorbit::LabTopView"; }
};

class LabTopPresenter : public Presenter<LabTopModel, LabTopView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::LabTopScene
