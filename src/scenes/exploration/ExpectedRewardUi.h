// The expected rewards of a pet's explorations: the fixed gem reward that is always won
// and up to four random ones (coin, cube, crystal, gem), each an icon with its count
// range and, for the random ones, its chance. They only show what the pet carries; the
// exploration screen's panel adds the button to the redraw popup, which shows four random
// entries itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "player/reward/ExpectedRewardData.h"
#include "ui/button/VnButton.h"

namespace quorbit {
class RewardIconUi;
}

namespace quorbit::ExplorationScene {

struct SlotViewData;

// "x{min}" when the bounds are equal, else "x{min}" over "〜{max}".
std::string ExpectedCountText(const ExpectedRewardData& reward);

class ExpectedFixedRewardUi : public engine::Component {
public:
    static ExpectedFixedRewardUi* Create(engine::Object& parent, const std::string& name,
                                         engine::Vec2 offset);
    void Init(const ExpectedRewardData& expectedReward);

    RewardIconUi* _rewardIconUi = nullptr;
    engine::Text* _countText = nullptr;

    std::string TypeName() const override {
        return "quorbit::ExplorationScene::ExpectedFixedRewardUi";
    }
};

class ExpectedRandomRewardUi : public engine::Component {
public:
    static ExpectedRandomRewardUi* Create(engine::Object& parent, const std::string& name,
                                          engine::Vec2 offset);
    void Init(const std::optional<ExpectedRewardData>& expectedReward);

    engine::Object* _existRoot = nullptr;
    engine::Object* _emptyRoot = nullptr;
    RewardIconUi* _rewardIconUi = nullptr;
    engine::Text* _acquisitionPercentText = nullptr;
    engine::Text* _countText = nullptr;

    std::string TypeName() const override {
        return "quorbit::ExplorationScene::ExpectedRandomRewardUi";
    }
};

class ExpectedRewardUi : public engine::Component {
public:
    // The panel of the exploration screen (its entries in one row, the redraw button under
    // them), centred at offset.
    static ExpectedRewardUi* Create(engine::Object& parent, engine::Vec2 offset);

    // A full report: the panel only with a pet, the redraw button only for a vacant slot.
    void UpdateView(const SlotViewData& viewData);
    // The five entries for the pet.
    void UpdateReward(std::int32_t petId);

    VnButton* RedrawRewardButton = nullptr;
    engine::Object* _rewardRoot = nullptr;
    ExpectedFixedRewardUi* _fixedRewardUi = nullptr;
    ExpectedRandomRewardUi* _randomRewardCoinUi = nullptr;
    ExpectedRandomRewardUi* _randomRewardCubeUi = nullptr;
    ExpectedRandomRewardUi* _randomRewardCrystalUi = nullptr;
    ExpectedRandomRewardUi* _randomRewardGemUi = nullptr;

    std::string TypeName() const override { return "quorbit::ExplorationScene::ExpectedRewardUi"; }
};

}  // namespace quorbit::ExplorationScene
