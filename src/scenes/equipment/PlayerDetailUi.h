// The player detail page of the equipment screen: EXP to the next level, coins, growth
// per level of attack, defence and HP, the endless-tower best, the defeated monsters, the
// playing time (refreshed every 0.1 s while shown) and the share button with its
// first-share reward.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"

namespace quorbit::EquipmentScene {

class PlayerDetailUi : public engine::Component {
public:
    static constexpr float PlayingTimeRefreshSeconds = 0.1f;

    // Once per visit: the figures that do not change while the screen is open.
    void Init();
    void UpdateView();

    // (value - initial) per level gained, in single precision; with no level gained the
    // divisor is 1.
    static float CalcGrowthRate(std::int64_t value, std::int64_t initialValue, std::int64_t level);
    // "0.00": two decimals, a dot whatever the device's locale.
    static std::string FormatGrowthRate(float rate);

    VnButton* ShareButton = nullptr;
    engine::Object* _shareRewardRoot = nullptr;
    engine::Text* _shareRewardText = nullptr;
    engine::Text* _requiredExpToNextText = nullptr;
    engine::Text* _currentCoinText = nullptr;
    engine::Text* _atkGrowthRateText = nullptr;
    engine::Text* _defGrowthRateText = nullptr;
    engine::Text* _hpGrowthRateText = nullptr;
    engine::Text* _infiniteTrialScoreTitleText = nullptr;
    engine::Text* _infiniteTrialScoreText = nullptr;
    engine::Text* _totalDefeatedMonsterCountText = nullptr;
    engine::Text* _totalPlayedTimeText = nullptr;

    std::string TypeName() const override { return "quorbit::PlayerDetailUi"; }

protected:
    void Update() override;

private:
    void SetPlayingTimeText();

    float _elapsedTime = 0;
};

}  // namespace quorbit::EquipmentScene
