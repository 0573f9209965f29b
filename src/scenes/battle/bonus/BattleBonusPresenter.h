// The presenter of the "BattleBonus" scene: the box shows what the model has already
// granted; a tap on it opens it, and the next button asks the model for the next scene.
#pragma once

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "scenes/battle/bonus/BattleBonusModel.h"
#include "scenes/battle/bonus/BattleBonusView.h"

namespace quorbit::BattleBonusScene {

class BattleBonusPresenter : public Presenter<BattleBonusModel, BattleBonusView> {
public:
    std::string TypeName() const override {
        return "quorbit::BattleBonusScene::BattleBonusPresenter";
    }

protected:
    void Init() override;
    void SubscribeModel() override {}
    void SubscribeView() override;
};

// The scene's objects, made in code.
void Build(engine::Scene& scene);

}  // namespace quorbit::BattleBonusScene
