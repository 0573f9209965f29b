// The presenter of the "Battle" scene: each model event goes to one view operation and
// each input of the view to one model operation, and the first steps of the battle run in
// a fixed order once both are wired. It holds no state; every event and animation end it
// passes on is also written to a scripted run's trace.
#pragma once

#include "app/SceneBases.h"
#include "scenes/battle/BattleModel.h"
#include "scenes/battle/view/BattleView.h"

namespace quorbit::BattleScene {

class BattlePresenter : public Presenter<BattleModel, BattleView> {
public:
    std::string TypeName() const override { return "quorbit::BattleScene::BattlePresenter"; }

protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

}  // namespace quorbit::BattleScene
