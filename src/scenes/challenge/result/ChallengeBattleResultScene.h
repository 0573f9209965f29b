// The result popup of a finished run: the score with its high-score mark, the pet and
// its name, the cleared mark or the stage the run ended on, the share button and the way
// back to the hub. The back key does not leave it.
#pragma once

#include <memory>

#include "engine/core/Scene.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/challenge/result/ChallengeBattleResultModel.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"

namespace engine {
class SkeletonGraphic;
}

namespace quorbit::ChallengeBattleResultScene {

class ChallengeBattleResultView : public View {
public:
    void Init() override;
    void Show(const ResultData& resultData);
    // Whether the special picture of a cleared run is used for this record.
    static bool UsesSpecialPicture(const ResultData& resultData);

    VnButton* ShareButton = nullptr;
    VnButton* _transitionToChallengeTopButton = nullptr;
    engine::CanvasGroup* _popupRoot = nullptr;
    engine::SkeletonGraphic* _petSkeleton = nullptr;
    engine::Text* _scoreText = nullptr;
    engine::Object* _highScoreMark = nullptr;
    engine::Text* _challengeNameText = nullptr;
    engine::Text* _lastStageText = nullptr;
    engine::Object* _clearedMark = nullptr;
    engine::Object* _defaultPetImageRoot = nullptr;
    engine::Image* _stageBackgroundImage = nullptr;
    std::shared_ptr<engine::SpriteAtlas> _battleBackgroundAtlas;
    engine::Object* _specialPetImage = nullptr;
    std::function<void()> OnClose;

    std::string TypeName() const override {
        return "quorbit::ChallengeBattleResultScene::ChallengeBattleResultView";
    }

private:
    bool _isClosing = false;
};

class ChallengeBattleResultPresenter
    : public Presenter<ChallengeBattleResultModel, ChallengeBattleResultView> {
protected:
    void Init() override { GetView().Show(GetModel().GetResultData()); }
    void SubscribeModel() override {}
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::ChallengeBattleResultScene
