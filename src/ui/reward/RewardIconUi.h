// The icon of any reward with an optional count: an interior reward shows its interior
// icon, a personality reward the avatar's icon in that personality, and every other type
// the icon its ItemIconSpriteProvider gives. The count reads "x{count}" with the x small,
// in the boosted green when boosted.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/master/MasterDataEnums.h"
#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/reward/GlobalRewardData.h"

namespace quorbit {

class InteriorIconUi;
class ItemIconSpriteProvider;

class RewardIconUi : public engine::Component {
public:
    static constexpr engine::Color BoostedCountColor = engine::Color::FromBytes(93, 255, 151);

    // A reward icon filling the parent.
    static RewardIconUi* Create(engine::Object& parent);

    void Init(GlobalRewardType globalRewardType, std::int32_t id, std::optional<std::int64_t> count,
              bool isBoosted);
    void Init(const GlobalRewardData& rewardData, bool isBoosted);
    // The reward of a mission row, with its count, not boosted.
    void InitWithMissionId(std::int32_t missionId);

    // Starts loading ahead, off the main thread, the icon pages of rewards a list will show
    // soon, so that its first frame does not decode them: the screen keeps the ticket for
    // as long as it may show the list (the pages stay loaded while it does).
    static std::shared_ptr<const void> LoadIconsAhead(
        const std::vector<std::pair<GlobalRewardType, std::int32_t>>& rewards);

    engine::CanvasGroup* RootCanvasGroup() const { return _rootCanvasGroup; }
    engine::Image* DefaultIcon() const { return _defaultIcon; }
    engine::Text* CountText() const { return _countText; }
    // Shown under a count, as wide as its text; hidden when there is no count.
    engine::Image* CountPlate() const { return _countPlate; }
    engine::Object* PersonalityRoot() const { return _personalityRoot; }
    engine::Image* PersonalityIcon() const { return _personalityIcon; }
    InteriorIconUi* InteriorIcon() const { return _interiorIconUi; }
    ItemIconSpriteProvider* IconProvider() const { return _itemIconSpriteProvider; }

    std::string TypeName() const override { return "quorbit::RewardIconUi"; }

private:
    engine::CanvasGroup* _rootCanvasGroup = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    engine::RectTransform* _iconFitRect = nullptr;
    engine::Image* _defaultIcon = nullptr;
    engine::Text* _countText = nullptr;
    engine::Image* _countPlate = nullptr;
    static constexpr float CountPlateHeight = 24.0f;
    engine::Object* _personalityRoot = nullptr;
    engine::Image* _personalityIcon = nullptr;
    InteriorIconUi* _interiorIconUi = nullptr;
};

}  // namespace quorbit
