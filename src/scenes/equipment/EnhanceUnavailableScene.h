// The popup that shows the cost of one more level when not even one is affordable.
#pragma once

#include "engine/core/Scene.h"
#include "scenes/equipment/EnhanceUnavailableModel.h"
#include "scenes/equipment/common/ElementButtonUi.h"
#include "ui/front/PopupView.h"

namespace quorbit::EnhanceUnavailableScene {

// Passes a finished plan on to the cost widget; there is no control here that changes it.
class EnhanceUnavailableView : public PopupView {
public:
    void Init() override { PopupView::Init(); }
    void ApplyRequiredInfo(const EnhancementInfo& unavailableEnhancementInfo) {
        _requiredUi->ApplyInfo(unavailableEnhancementInfo);
    }

    Common::RequiredInfoUi* _requiredUi = nullptr;

    std::string TypeName() const override { return "quorbit::EnhanceUnavailableView"; }
};

// Shows the plan once. SubscribeModel stays empty because the model raises no events.
class EnhanceUnavailablePresenter
    : public Presenter<EnhanceUnavailableModel, EnhanceUnavailableView> {
protected:
    // The plan is dereferenced without a test, so the model's InitInfo must have run before this.
    void Init() override { GetView().ApplyRequiredInfo(*GetModel().UnavailableEnhancementInfo()); }
    void SubscribeModel() override {}
    void SubscribeView() override {
        GetView().SetOnClosePopup([this] { GetModel().UnloadScene(); });
    }
};

void Build(engine::Scene& scene);

}  // namespace quorbit::EnhanceUnavailableScene
