// A strip with an item's icon and a text that slides in from below; it tells that a
// booster item raised a reward (the reward list popup, the battle bonus screen).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Draw.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace quorbit {

class ItemIconSpriteProvider;

class ItemMessageUi : public engine::Component {
public:
    // The only booster whose message exists (ConstantItemId.EnhanceExplorationReward).
    static constexpr std::int32_t EnhanceExplorationRewardItemId = 50004;
    static constexpr float ShowStartY = -40.0f;
    static constexpr float ShowStartAlpha = 0.7f;
    static constexpr float ShowDuration = 0.5f;

    static ItemMessageUi* Create(engine::Object& parent);

    void SetText(const std::string& text);
    // Only the exploration-reward booster is accepted; any other id throws
    // "Invalid boostedSourceItemId".
    void SetBoostedSourceItemId(std::int32_t itemId);
    void Show();
    void Hide();

    // The provider that puts the booster's icon into the frame (tests may give it sprites).
    ItemIconSpriteProvider& IconProvider() const { return *_itemIconSpriteProvider; }
    engine::Image* ItemIcon() const { return _itemIcon; }

    engine::Text* MessageText() const { return _messageText; }
    engine::CanvasGroup* AnimationRoot() const { return _animationRoot; }
    const std::vector<engine::Image*>& ColoredImages() const { return _coloredImageList; }

    std::string TypeName() const override { return "quorbit::ItemMessageUi"; }

private:
    engine::Text* _messageText = nullptr;
    std::vector<engine::Image*> _coloredImageList;
    engine::Image* _itemIcon = nullptr;
    engine::RectTransform* _itemIconFrame = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    engine::CanvasGroup* _animationRoot = nullptr;
};

}  // namespace quorbit
