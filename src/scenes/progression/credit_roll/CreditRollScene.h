// The credit roll: over the battle background of every stage in turn (cross-fading),
// the monsters of that stage stand under the heading "CAST" with the stage's name, each
// stage for a fixed time, and then the roll goes Home by itself. The skip button and
// the back key go Home at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"

namespace quorbit::CreditRollScene {

class CreditRollModel : public Model {
public:
    static constexpr const char* SceneName = "CreditRoll";
    static constexpr const char* BgmName = "credit_roll_bgm";

    void Init() override {}
    // Loads Home; only the first call does.
    void TransitionToHome();
    int TransitionCount() const { return _transitionCount; }

    std::string TypeName() const override { return "quorbit::CreditRollScene::CreditRollModel"; }

private:
    int _transitionCount = 0;
};

class CreditRollView : public View {
public:
    static constexpr float SceneKeepDuration = 7.111f;
    static constexpr float FirstKeepDuration = 6.811f;
    static constexpr float FourthKeepDuration = 8.88875f;
    static constexpr float LastKeepDuration = 35.555f;
    static constexpr float FadeDuration = 0.6f;
    static constexpr float MonsterFadeDuration = 0.3f;
    static constexpr const char* Heading = "CAST";

    void Init() override;
    // How long stage number `index` of `count` stays.
    static float GetKeepDuration(std::size_t index, std::size_t count);
    float GetKeepDuration(std::size_t index) const {
        return GetKeepDuration(index, _stageIdList.size());
    }

    const std::vector<std::int32_t>& StageIdList() const { return _stageIdList; }
    const std::vector<float>& StageTransitionTimeList() const { return _stageTransitionTimeList; }
    int CurrentStageIndex() const { return _currentStageIndex; }
    bool IsFinishedAllStageAnimation() const { return _isFinishedAllStageAnimation; }
    engine::Image* CurrentBackground() const { return _currentBackground; }
    // How many monsters show for the current stage.
    int ShownMonsterCount() const;

    // The stages the roll walks through; every stage of the stage table when unset
    // (tests give a short list).
    static inline std::function<std::vector<std::int32_t>()> StageIdSource;

    VnButton* SkipButton = nullptr;
    engine::Image* _background1 = nullptr;
    engine::Image* _background2 = nullptr;
    engine::Text* _messageText = nullptr;
    engine::Text* _stageNameText = nullptr;
    std::vector<engine::SkeletonGraphic*> _monsterSkeletonList;
    std::vector<engine::Text*> _monsterNameTextList;
    std::shared_ptr<engine::SpriteAtlas> _stageBgSpriteAtlas;

    std::function<void()> OnFinishAll;

    std::string TypeName() const override { return "quorbit::CreditRollScene::CreditRollView"; }

protected:
    void Update() override;

private:
    void PlayStageCredit();
    void FadeBackground(std::int32_t stageId);
    void ChangeMonsterSkeleton(std::int32_t stageId);
    void ShowMonsters(std::int32_t stageId);

    engine::Image* _currentBackground = nullptr;
    std::vector<std::int32_t> _stageIdList;
    std::vector<float> _stageTransitionTimeList;
    int _currentStageIndex = -1;
    float _elapsedTime = 0;
    bool _isFinishedAllStageAnimation = false;
    bool _initialized = false;
};

class CreditRollPresenter : public Presenter<CreditRollModel, CreditRollView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::CreditRollScene
