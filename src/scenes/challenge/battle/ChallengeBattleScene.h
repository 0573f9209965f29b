// The "ChallengeBattle" scene: the run screen's presenter, which only wires the model's
// events to the view and the view's buttons and animation ends to the model, and the
// screen's layout.
#pragma once

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "scenes/challenge/battle/ChallengeBattleModel.h"
#include "scenes/challenge/battle/ChallengeBattleView.h"

namespace quorbit::ChallengeBattleScene {

class ChallengeBattlePresenter : public Presenter<ChallengeBattleModel, ChallengeBattleView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::ChallengeBattleScene
