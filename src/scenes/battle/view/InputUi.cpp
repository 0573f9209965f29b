/*
 * Shows and hides the battle's buttons as auto mode, the stage type and the tutorial require, and
 * plays the rising ticket count. Init sets the starting visibility; the other methods then change
 * single parts as events come in. The ticket animation reuses one object, so it restores position
 * and alpha before every run.
 */
#include "scenes/battle/view/InputUi.h"

#include <string>

#include "data/master/SettingDataUtil.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "player/UserData.h"
#include "ui/animation/TweenExtension.h"

namespace quorbit::BattleScene {

void InputUi::Init() {
    _consumedAutoAttackAnimationRoot->GetObject().SetActive(false);
    _tutorialInfoRoot->SetActive(!UserData::Instance().HasFinishedInitialTutorial());
    TurnOffFullAutoButton->GetObject().SetActive(false);
    UpdateInfiniteTrialBgmText();
    for (VnButton* button : {EscapeButton, ShowItemUiButton, AttackButton}) {
        // The cast skips a button whose target graphic is not an image.
        if (auto* image = dynamic_cast<engine::Image*>(button->TargetGraphic()))
            image->SetAlphaHitThreshold(1.0f);
    }
}

void InputUi::OnInitAutoModeAvailability(bool isAutoModeAvailable) {
    _autoModeToggleRoot->SetActive(isAutoModeAvailable);
}

// The toggle and the off button change together, so the off button shows exactly while auto mode
// is reported on.
void InputUi::OnChangeIsAutoMode(bool isAutoMode) {
    AutoModeToggle->SetIsOn(isAutoMode);
    TurnOffFullAutoButton->GetObject().SetActive(isAutoMode);
}

void InputUi::OnConsumeAutoAttackItem(std::int32_t consumedCount) {
    // Nothing was spent: no "-0" rises.
    if (consumedCount <= 0)
        return;
    engine::Object& root = _consumedAutoAttackAnimationRoot->GetObject();
    engine::RectTransform& transform = root.Transform();
    // The home position is taken once, on the first animation. Reading it each time would pick up
    // a half-finished rise: with home at y 40 and a rise stopped at 100, the next one would start
    // at 100.
    if (!_consumedTicketHomeKept) {
        _consumedTicketHome = transform.AnchoredPosition();
        _consumedTicketHomeKept = true;
    }
    // The old tween has to stop first, or it would go on moving and fading the object after the
    // reset below.
    TweenExtension::Kill(root);
    transform.SetAnchoredPosition(_consumedTicketHome);
    _consumedAutoAttackAnimationRoot->SetAlpha(1);
    root.SetActive(true);
    _consumedAutoItemText->SetText("-" + std::to_string(consumedCount));
    auto sequence = TweenExtension::CreateSequenceWithAddTo(root);
    sequence->Append(
        engine::Tweens::LocalMoveYBy(transform, ConsumedTicketRise, ConsumedTicketDuration));
    auto fade = engine::Tweens::Fade(*_consumedAutoAttackAnimationRoot, 0, ConsumedTicketDuration);
    // InCirc fades slowly at first, so the number stays readable: halfway through, alpha is still
    // about 0.87.
    fade->SetEase(engine::Ease::InCirc);
    sequence->Join(fade);
    sequence->Play();
}

void InputUi::SetChangeInfiniteTrialBgmButtonVisibility(std::int32_t stageId) {
    ChangeInfiniteTrialBgmButton->GetObject().SetActive(SettingDataUtil::CalcStageType(stageId) ==
                                                        StageType::InfiniteTrial);
}

void InputUi::UpdateInfiniteTrialBgmText() {
    _infiniteTrialBgmIdText->SetText(std::to_string(UserData::Instance().InfiniteTrialBgmId()));
}

}  // namespace quorbit::BattleScene
