// The gacha screen for one event: the title band tinted per event, the gem and gacha
// point counts, the draw buttons (the price, or the FREE label and a badge while the free
// draw is left; the video draws left today), the buttons to the storage, the tips, the
// rate list and the point exchange, and the showcase of the event's headline rewards: the
// avatars (worn by a figure drawn off screen) or else the interiors, one after another
// every 3 seconds, or on a swipe or an arrow.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/Direction.h"
#include "engine/core/Scene.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/widgets/RawImage.h"
#include "player/records/AvatarData.h"
#include "scenes/gacha/GachaModel.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"
#include "ui/skeleton/InvisibleCanvasForSkeletonEffect.h"

namespace quorbit::GachaScene {

class GachaButtonListUi : public engine::Component {
public:
    // Price and its colour, the free label and badge, the video draws left today.
    void UpdateGachaButtonText(std::int32_t gachaEventId);

    VnButton* DrawSingleGachaWithGemButton = nullptr;
    VnButton* DrawSingleGachaWithVideoButton = nullptr;
    engine::Text* _videoRemainCountText = nullptr;
    engine::Text* _singleGachaGemCostText = nullptr;
    // The price's plate (the gem and the number) hides with it.
    engine::Object* _singleGachaGemCostRoot = nullptr;
    engine::Object* _singleGachaForFreeText = nullptr;
    engine::Object* _singleGachaWithGemButtonBadge = nullptr;

    std::string TypeName() const override { return "quorbit::GachaScene::GachaButtonListUi"; }
};

class HighlightRewardUi : public engine::Component {
public:
    static constexpr float DisplaySeconds = 3.0f;
    static constexpr float ArrowMove = 25.0f;
    static constexpr float ArrowMoveDuration = 0.5f;

    void Init(const std::vector<std::int32_t>& personalityIdListInReward,
              const std::vector<std::int32_t>& interiorIdListInReward);
    // Forwards or backwards through the kind on show; nothing when none shows.
    void ChangeDisplayedContent(bool forward);
    void OnSwipe(Direction direction);

    bool IsAvatarGacha() const { return !_rewardPersonalityIdList.empty(); }
    bool IsInteriorGacha() const { return !_rewardInteriorIdList.empty(); }
    std::optional<std::int32_t> DisplayedPersonalityId() const { return _displayedPersonalityId; }
    std::optional<std::int32_t> DisplayedInteriorId() const { return _displayedInteriorId; }
    const std::vector<std::int32_t>& RewardPersonalityIdList() const {
        return _rewardPersonalityIdList;
    }
    // The outfit the figure wears now.
    const AvatarData::EquipmentIdMap* DisplayedOutfit() const {
        return _displayedOutfit ? &*_displayedOutfit : nullptr;
    }
    const std::vector<AvatarData::EquipmentIdMap>& EquipmentSetList() const {
        return _equipmentSetList;
    }

    InvisibleCanvasForSkeletonEffect* _canvasForSkeletonEffect = nullptr;
    engine::RawImage* _dummySkeletonRawImage = nullptr;
    VnButton* _swipeButton = nullptr;
    engine::SkeletonGraphic* _entitySkeleton = nullptr;
    engine::Object* _interiorRoot = nullptr;
    engine::Image* _interiorImage = nullptr;
    VnButton* _showPrevButton = nullptr;
    VnButton* _showNextButton = nullptr;
    engine::RectTransform* _prevArrowImage = nullptr;
    engine::RectTransform* _nextArrowImage = nullptr;
    std::shared_ptr<const engine::Sprite> _avatarGachaBaseSprite;
    std::shared_ptr<const engine::Sprite> _interiorGachaBaseSprite;
    std::shared_ptr<const engine::Sprite> _avatarGachaCheckSprite;
    std::shared_ptr<const engine::Sprite> _interiorGachaCheckSprite;
    engine::Image* _baseImage = nullptr;
    engine::Image* _checkImage = nullptr;
    engine::Object* _avatarSubContentRoot = nullptr;
    engine::Object* _interiorSubContentRoot = nullptr;

    std::string TypeName() const override { return "quorbit::GachaScene::HighlightRewardUi"; }

protected:
    void Update() override;

private:
    void SetUpAvatar();
    void SetUpInterior();
    void PlayDummySkeletonRawImageAnimation();
    void DressFigure();
    void ShowInterior();
    void ChangeAvatar(bool forward);
    void ChangeInterior(bool forward);

    std::vector<AvatarData::EquipmentIdMap> _equipmentSetList;
    std::vector<std::int32_t> _rewardPersonalityIdList;
    std::vector<std::int32_t> _rewardInteriorIdList;
    std::optional<std::int32_t> _displayedPersonalityId;
    std::optional<std::int32_t> _displayedInteriorId;
    std::optional<AvatarData::EquipmentIdMap> _displayedOutfit;
    float _elapsedTimeForDisplayedContent = 0;
    bool _isInitialized = false;
};

class GachaView : public View {
public:
    static constexpr engine::Color Event1TitleColor = engine::Color::FromBytes(226, 102, 225);
    static constexpr engine::Color OtherTitleColor = engine::Color::FromBytes(102, 146, 225);

    void Init() override;
    void InitGachaInfo(std::int32_t gachaEventId);
    void UpdateGachaPointText();
    void UpdateGemCountText();
    void OnDrawGacha(std::int32_t gachaEventId);
    void OnReturnToScene();

    VnButton* BackButton = nullptr;
    VnButton* StorageButton = nullptr;
    VnButton* OpenSceneTipsButton = nullptr;
    VnButton* OpenRateDetailButton = nullptr;
    VnButton* OpenGachaPointTradeShopButton = nullptr;
    HighlightRewardUi* _highlightRewardUi = nullptr;
    GachaButtonListUi* _gachaButtonListUi = nullptr;
    engine::Text* _titleText = nullptr;
    engine::Image* _titleBaseImage = nullptr;
    engine::Text* _pointCountText = nullptr;
    engine::Text* _gemCountText = nullptr;

    std::string TypeName() const override { return "quorbit::GachaScene::GachaView"; }
};

class GachaPresenter : public Presenter<GachaModel, GachaView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::GachaScene
