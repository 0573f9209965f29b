// The shared animations that make every popup feel the same (fixed constants), counting
// numbers in texts, and endless back-and-forth moves of icons and arrows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace quorbit {

class AnimationUtil {
public:
    static constexpr float PopupShowStartScale = 0.87f;
    static constexpr float PopupShowOvershootScale = 1.02f;
    static constexpr float PopupShowGrowDuration = 0.18f;
    static constexpr float PopupShowSettleDuration = 0.05f;
    static constexpr float PopupHideScale = 0.8f;
    static constexpr float PopupHideDuration = 0.13f;

    // Pauses the sequence, puts it on unscaled time, binds it to the component's object
    // and plays it one frame later (nothing plays if the component is gone by then).
    static void PlaySequenceClearly(const std::shared_ptr<engine::Sequence>& sequence,
                                    engine::Component& owner);

    // Popup opening (0.23 s) and closing (0.13 s) on the popup root's group, with the
    // touch blocker up while they run. Both do nothing, and never call onFinish, while
    // any tween bound to the owner's object is alive. The blocker comes down after
    // onFinish, or when the animation is killed (its object destroyed mid-way), so a
    // popup that dies while it animates never leaves input frozen.
    static void PlayPopupShowAnimation(engine::Component& owner, engine::CanvasGroup& popupRoot,
                                       std::function<void()> onFinish);
    static void PlayPopupHideAnimation(engine::Component& owner, engine::CanvasGroup& popupRoot,
                                       std::function<void()> onFinish);

    // Counts the text from start to end over the duration (scaled time), stopping any
    // count in progress on the same text first; always ends on the exact end value.
    using TextSetter = std::function<std::string(std::int64_t)>;
    static std::shared_ptr<engine::Sequence> DOCount(engine::Text& targetText,
                                                     std::int64_t startValue, std::int64_t endValue,
                                                     float duration, TextSetter textSetter = {});

    // Moves the target by the distance and back, endlessly, each way over the duration
    // with an ease-in sine curve; bound to the target's object.
    static std::shared_ptr<engine::Tween> PlayYoyoMove(engine::RectTransform& target,
                                                       engine::Vec2 moveDistance, float duration);
};

}  // namespace quorbit
