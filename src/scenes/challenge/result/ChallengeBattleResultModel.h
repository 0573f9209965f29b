// The model of the "ChallengeBattleResult" popup: it holds the finished run's record,
// handed over by the run's end before Init, and leads back to the hub.
#pragma once

#include <memory>
#include <optional>

#include "app/SceneBases.h"
#include "scenes/challenge/ChallengeEnvironment.h"
#include "scenes/challenge/result/ResultData.h"

namespace quorbit::ChallengeBattleResultScene {

class ChallengeBattleResultModel : public Model {
public:
    ChallengeBattleResultModel();
    explicit ChallengeBattleResultModel(std::shared_ptr<ChallengeEnvironment> environment);

    void InitInfo(const ResultData& resultData) { _resultData = resultData; }
    void Init() override {}
    // The record; a model never given one throws.
    const ResultData& GetResultData() const;
    // Every loaded scene is replaced by the hub; a second call does nothing.
    void TransitionToChallengeTop();

    std::string TypeName() const override {
        return "quorbit::ChallengeBattleResultScene::ChallengeBattleResultModel";
    }

private:
    std::shared_ptr<ChallengeEnvironment> _environment;
    std::optional<ResultData> _resultData;
    bool _isLeaving = false;
};

}  // namespace quorbit::ChallengeBattleResultScene
