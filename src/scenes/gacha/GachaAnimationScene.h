// The draw animation over the gacha screen: the screen dims, one of three machine
// animations plays (its level from the rarity), sounds follow its events, then the result
// card shows the stars, the reward's name and the reward itself (the avatar figure, the
// interior picture or the reward's icon). The card's button closes the scene, through the
// conversion popup when the reward became points. The draw was applied and saved before
// this scene opened; nothing here changes the player state.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/gacha/GachaResultData.h"
#include "services/audio/AudioManager.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"
#include "ui/reward/RewardIconUi.h"

namespace quorbit::GachaAnimationScene {

class GachaAnimationModel : public Model {
public:
    static constexpr const char* SceneName = "GachaAnimation";
    static constexpr std::int32_t AnimationLevel1 = 1;
    static constexpr std::int32_t AnimationLevel2 = 2;
    static constexpr std::int32_t AnimationLevel3 = 3;
    // Rarity 3 plays the level-2 animation this often (percent).
    static constexpr std::int32_t Rarity3Level2Percent = 80;

    void InitInfo(const GachaResultData& gachaResultData,
                  std::optional<std::int32_t> convertedGachaPoint);
    void Init() override {}
    // The card's button, once: the conversion popup first when there are points, else
    // the scene closes. Later activations (a second tap, the back key) do nothing.
    void OnClickTransitionToNextButton();

    // The level of a rarity: 4 always 3, 3 mostly 2 (cosmetic stream), else 1.
    static std::int32_t DrawAnimationLevel(std::int32_t rarity);

    const std::optional<GachaResultData>& Result() const { return _result; }
    std::optional<std::int32_t> ConvertedGachaPoint() const { return _convertedGachaPoint; }
    std::int32_t AnimationLevel() const { return _animationLevel; }

    std::string TypeName() const override {
        return "quorbit::GachaAnimationScene::GachaAnimationModel";
    }

private:
    void Close();

    std::optional<GachaResultData> _result;
    std::optional<std::int32_t> _convertedGachaPoint;
    std::int32_t _animationLevel = AnimationLevel1;
    bool _hasClicked = false;
    bool _isClosing = false;
};

class ResultUi : public engine::Component {
public:
    void Init();
    void ShowResult(const GachaResultData& result);
    bool IsShown() const { return GetObject().ActiveSelf(); }

    VnButton* _transitionToNextButton = nullptr;
    engine::SkeletonGraphic* _resultAvatarSkeleton = nullptr;
    engine::Object* _interiorRoot = nullptr;
    engine::Image* _interiorImage = nullptr;
    std::vector<engine::Object*> _rarityIconList;
    engine::Object* _rewardIconRoot = nullptr;
    RewardIconUi* _rewardIconUi = nullptr;
    engine::Text* _rewardNameText = nullptr;

    std::function<void()> OnClickTransitionToNextButton;

    std::string TypeName() const override { return "quorbit::GachaAnimationScene::ResultUi"; }

private:
    void ShowAvatar(std::int32_t personalityAvatarId);
    void ShowInterior(std::int32_t interiorId);
    void ShowRewardIcon(const GlobalRewardData& reward);
};

class GachaAnimationView : public View {
public:
    static constexpr const char* AnimationNamePrefix = "gacha_";
    // The skeleton of the machine the draw plays on.
    static constexpr const char* DrawSkeletonName = "gacha_draw";
    static constexpr const char* EventNameCrowd = "formula";
    static constexpr const char* EventNameBubble = "bubble";
    static constexpr float UnderlayAlpha = 0.9f;
    static constexpr float UnderlayFadeDuration = 0.2f;

    void Init() override;
    void BeginGachaAnimation(std::int32_t level);
    void ShowResult(const GachaResultData& result);
    // The sound of an animation event (other names play nothing).
    void ExecuteAnimationEvent(const std::string& eventName);

    ResultUi* _resultUi = nullptr;
    engine::SkeletonGraphic* _animationSkeleton = nullptr;
    engine::Image* _underlayImage = nullptr;
    AudioManager::ClipPtr _beginAudioClip;
    AudioManager::ClipPtr _crowdClip;
    AudioManager::ClipPtr _bubbleAudioClip;
    AudioManager::ClipPtr _resultNormalAudioClip;
    AudioManager::ClipPtr _resultMaxAudioClip;

    std::function<void()> OnFinishAnimation;

    std::string TypeName() const override {
        return "quorbit::GachaAnimationScene::GachaAnimationView";
    }

private:
    void Play(const AudioManager::ClipPtr& clip);
    void StartMachine(std::int32_t level);
    bool _hasFinished = false;
};

class GachaAnimationPresenter : public Presenter<GachaAnimationModel, GachaAnimationView> {
protected:
    void Init() override;
    void SubscribeModel() override {}
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::GachaAnimationScene
