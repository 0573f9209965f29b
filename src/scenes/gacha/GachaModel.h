// The gacha screen's model: the event shown, its reward rows, the two draw buttons and the
// openers of the rate list, the point exchange and the draw animation. A draw is applied
// and saved whole before its animation is asked for; the animation is pushed only once
// no advert is up and the scene loader is idle, so a load is never dropped after the
// player paid.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "data/master/GachaEventSettingData.h"
#include "data/master/GachaRewardSettingData.h"
#include "player/gacha/GachaDrawLogicUtil.h"
#include "scenes/shops/lab_top/LabTopModel.h"

namespace quorbit::GachaScene {

class GachaModel : public Model, public LabTopScene::GachaSceneTarget {
public:
    static constexpr const char* SceneName = "Gacha";
    static constexpr const char* TipsKeyPrefix = "gc_scene_tips";

    void InitInfo(std::int32_t gachaEventId) override;
    // The day is decided first (the video count of a screen opened before midnight), then
    // the first visit's tips once the screen has been drawn.
    void Init() override;

    void TransitionToLabTop();
    void OpenRateDetail();
    void OpenGachaPointTradeShop();
    void DrawSingleGachaWithGem();
    void DrawSingleGachaWithVideo();
    void OpenSceneTips();
    void OnAfterUnloadChildScene(bool isTopScene) override;

    std::int32_t GachaEventId() const { return _gachaEventId; }
    const GachaEventSettingData& EventSetting() const;
    const std::vector<GachaRewardSettingData>& RewardSettingList() const {
        return _rewardSettingList;
    }
    std::vector<std::int32_t> PersonalityIdListInReward() const;
    std::vector<std::int32_t> InteriorIdListInReward() const;
    // A paid draw whose animation waits for the advert or the loader.
    bool HasPendingAnimation() const { return _pendingAnimation.has_value(); }

    std::function<void()> OnUpdateGachaPoint;
    std::function<void(std::int32_t)> OnDrawGacha;
    std::function<void()> OnReturnToScene;

    std::string TypeName() const override { return "quorbit::GachaScene::GachaModel"; }

protected:
    void Update() override;

private:
    // A tap while a load, an advert or a paid draw's animation is on its way pays nothing.
    bool IsDrawRefused() const;
    void AfterDraw(GachaDrawOutcome outcome);
    void PushAnimationIfReady();

    std::int32_t _gachaEventId = 0;
    std::vector<GachaRewardSettingData> _rewardSettingList;
    std::optional<GachaDrawOutcome> _pendingAnimation;
    // Keeps the reward icons' pages loaded ahead for the rate list.
    std::shared_ptr<const void> _rewardIconsAhead;
    // Keeps the draw animation's atlases open between draws.
    std::shared_ptr<const void> _drawAnimationAtlases;
};

}  // namespace quorbit::GachaScene
