// The challenge hub's screen: the stamina with its countdown, the pet that would go with
// its challenge stats, the start (or resume) button, the point wallet and the high score,
// and the buttons to the shops, the leaderboard, the tips and home.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/pet/UserPetUnitData.h"
#include "scenes/challenge/top/ChallengeTopModel.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"

namespace engine {
class SkeletonGraphic;
}

namespace quorbit::ChallengeTopScene {

class StaminaUi {
public:
    // The stamina at that time, its limit and the countdown to the next point.
    void ApplyStaminaInfo(std::int64_t timeForDisplayedStamina);
    // "mm:ss" of a countdown, or "--:--" without one.
    static std::string Countdown(std::optional<std::int32_t> seconds);

    VnButton* AddRecoverStaminaSceneButton = nullptr;
    engine::Image* _progressSlider = nullptr;
    engine::Text* _currentCountText = nullptr;
    engine::Text* _limitCountText = nullptr;
    engine::Text* _requiredTimeForNextText = nullptr;
};

class ParameterUi {
public:
    void Init(const UserPetUnitData& pet);

    VnButton* RedrawButton = nullptr;
    engine::Object* _redrawButtonUnavailableCover = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Text* _defaultHpMaxText = nullptr;
    engine::Text* _enhancedHpMaxText = nullptr;
    engine::Text* _defaultAtkText = nullptr;
    engine::Text* _enhancedAtkText = nullptr;
    engine::Text* _defaultEvasionPercentText = nullptr;
    engine::Text* _enhancedEvasionPercentText = nullptr;
    engine::Object* _root = nullptr;
};

class SelectPetUi {
public:
    void Init();
    void ApplyStatus(const TransitionToBattleStatusData& statusData);

    ParameterUi Parameter;
    VnButton* ChangePetPrevButton = nullptr;
    VnButton* ChangePetNextButton = nullptr;
    engine::SkeletonGraphic* _petSkeleton = nullptr;
    engine::Object* _noAvailablePetRoot = nullptr;
    engine::Object* _challengingRoot = nullptr;
    engine::Object* _changePetPrevGuide = nullptr;
    engine::Object* _changePetNextGuide = nullptr;
    // The monster whose skin the graphic wears (a status update with the same pet keeps it).
    std::optional<std::int32_t> _skinMonsterId;
};

class TransitionToChallengeBattleButtonUi {
public:
    void Init();
    void ApplyStatus(TransitionToBattleStatus status);

    VnButton* TransitionToChallengeBattleButton = nullptr;
    engine::Text* _requiredStaminaText = nullptr;
    engine::Object* _unavailableCover = nullptr;
    engine::Object* _startRoot = nullptr;
    engine::Object* _resumeRoot = nullptr;
};

class ChallengeTopView : public View {
public:
    void Init() override;
    void ApplyStatus(const TransitionToBattleStatusData& data);
    void OnTrade();

    StaminaUi Stamina;
    SelectPetUi SelectPet;
    TransitionToChallengeBattleButtonUi StartButton;
    VnButton* BackButton = nullptr;
    VnButton* AddChallengeTradeShopSceneButton = nullptr;
    VnButton* AddAbilityShopSceneButton = nullptr;
    VnButton* ShowRankingButton = nullptr;
    VnButton* ShowSceneTipsButton = nullptr;
    engine::Text* _pointCountText = nullptr;
    engine::Text* _highScoreText = nullptr;
    engine::Image* _addAbilityShopSceneButtonDummyImage = nullptr;
    engine::Object* _tradeShopBadge = nullptr;

    std::string TypeName() const override { return "quorbit::ChallengeTopScene::ChallengeTopView"; }
};

class ChallengeTopPresenter : public Presenter<ChallengeTopModel, ChallengeTopView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::ChallengeTopScene
