/*
 * Drives the trailing damage bar through a tween tied to the bar's object, stopping the earlier
 * tween before each change.
 */
#include "scenes/battle/view/HpBar.h"

#include "engine/core/Handle.h"
#include "engine/tween/Tweens.h"
#include "ui/animation/TweenExtension.h"

namespace quorbit::BattleScene {

void HpBar::Trail(engine::Image& damageBar, float to) {
    engine::Object& owner = damageBar.GetObject();
    TweenExtension::Kill(owner);
    // Read after the kill, so a second hit continues smoothly: a trail from 0.8 to 0.5 stopped at
    // 0.65 goes on from 0.65.
    const float from = damageBar.FillAmount();
    const engine::Handle<engine::Image> bar(&damageBar);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(owner);
    sequence->AppendInterval(TrailDelay);
    sequence->Append(engine::Tweens::Float(from, to, TrailDuration, [bar](float value) {
        if (engine::Image* image = bar.GetIfExists())
            image->SetFillAmount(value);
    }));
    sequence->Play();
}

void HpBar::Snap(engine::Image& damageBar, float value) {
    TweenExtension::Kill(damageBar.GetObject());
    damageBar.SetFillAmount(value);
}

}  // namespace quorbit::BattleScene
