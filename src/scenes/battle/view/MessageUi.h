// The battle's message box: two lines that tell what happened. Each line remembers how it
// was last written, so a language change rewrites both from the same records.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "scenes/battle/AttackResultData.h"
#include "scenes/battle/DefeatMonsterRewardData.h"

namespace quorbit::BattleScene {

class MessageUi : public engine::Component {
public:
    void UpdateUpperOnChangeMonster(std::int32_t monsterId);
    void UpdateLowerOnChangeMonster();
    void ShowAttackResultText(const AttackResultData& data);
    void UpdateLowerOnGainReward(const DefeatMonsterRewardData& data);
    void UpdateLowerOnPlayerLose(std::int64_t lostCoin);
    void UpdateLowerOnBattleStart();
    void ReinvokeLastTextInput();

    // The texts themselves, without touching the lines.
    static std::string UpperAttackResultText(const AttackResultData& data);
    static std::string LowerAttackResultText(const AttackResultData& data);
    static std::string LowerGainRewardText(const DefeatMonsterRewardData& data);

    engine::Text* _upperText = nullptr;
    engine::Text* _lowerText = nullptr;

    std::string TypeName() const override { return "quorbit::BattleScene::MessageUi"; }

private:
    void SetUpper(std::function<std::string()> build);
    void SetLower(std::function<std::string()> build);

    std::function<void()> _lastUpperTextInput;
    std::function<void()> _lastLowerTextInput;
};

}  // namespace quorbit::BattleScene
