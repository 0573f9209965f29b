// The battle's buttons: the shaped attack, item and escape buttons (only their opaque
// pixels take a touch), the menu buttons, auto mode's toggle and the full-auto off
// button, the infinite-trial music switch with its number, the first-battle hint and the
// rising "-n" of the auto tickets a battle consumes.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"
#include "ui/widgets/ToggleableObject.h"

namespace quorbit::BattleScene {

class InputUi : public engine::Component {
public:
    static constexpr float ConsumedTicketRise = 150.0f;
    static constexpr float ConsumedTicketDuration = 1.0f;

    void Init();
    void OnInitAutoModeAvailability(bool isAutoModeAvailable);
    void OnChangeIsAutoMode(bool isAutoMode);
    void OnConsumeAutoAttackItem(std::int32_t consumedCount);
    void SetChangeInfiniteTrialBgmButtonVisibility(std::int32_t stageId);
    void UpdateInfiniteTrialBgmText();

    VnButton* AttackButton = nullptr;
    VnButton* ShowItemUiButton = nullptr;
    VnButton* EscapeButton = nullptr;
    VnButton* StorageButton = nullptr;
    VnButton* SettingButton = nullptr;
    VnButton* ShareButton = nullptr;
    VnButton* AutoModeToggleButton = nullptr;
    VnButton* TurnOffFullAutoButton = nullptr;
    VnButton* ChangeInfiniteTrialBgmButton = nullptr;
    ToggleableObject* AutoModeToggle = nullptr;
    engine::Object* _autoModeToggleRoot = nullptr;
    engine::Object* _tutorialInfoRoot = nullptr;
    engine::CanvasGroup* _consumedAutoAttackAnimationRoot = nullptr;
    engine::Text* _consumedAutoItemText = nullptr;
    engine::Text* _infiniteTrialBgmIdText = nullptr;

    std::string TypeName() const override { return "quorbit::BattleScene::InputUi"; }

private:
    // Where the ticket animation starts each time.
    engine::Vec2 _consumedTicketHome{0, 0};
    bool _consumedTicketHomeKept = false;
};

}  // namespace quorbit::BattleScene
