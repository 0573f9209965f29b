/*
 * Plays the popups' show and hide animations, counts numbers up or down in a label, and moves
 * objects back and forth. The popup animations raise the front canvas's blocker, build a sequence
 * and hand it to PlaySequenceClearly, which starts it a frame later. Each raised blocker is paired
 * with one release, shared by the sequence's last callback and its kill handler. The tweens are
 * attached to an object through TweenExtension, which is also how a running animation is detected
 * or replaced.
 */
#include "ui/animation/AnimationUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/tween/Tweens.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit {
namespace {

// Takes the sequence by shared pointer, which keeps it alive over the wait, and the owner by
// handle, since the owner may be destroyed in that frame.
engine::Task<void> PlayNextFrame(std::shared_ptr<engine::Sequence> sequence,
                                 engine::Handle<engine::Component> owner) {
    co_await engine::NextFrame{};
    // The routine belongs to its component: gone or switched off, it plays nothing.
    if (owner.Exists() && owner->IsActiveAndEnabled())
        sequence->Play();
}

// Lowers the blocker once, from whichever comes first: the final callback or the kill.
std::function<void()> OneBlockerRelease() {
    // The flag is on the heap because the lambda is copied into both the callback and the kill
    // handler, and the copies must see the same value. With a flag each, a sequence that finished
    // and was then killed would lower the blocker twice and could undo someone else's.
    auto held = std::make_shared<bool>(true);
    return [held] {
        if (!*held)
            return;
        *held = false;
        FrontCanvas::ReduceBlocker();
    };
}

}  // namespace

void AnimationUtil::PlaySequenceClearly(const std::shared_ptr<engine::Sequence>& sequence,
                                        engine::Component& owner) {
    // Paused at once, so that nothing plays before PlayNextFrame starts it.
    sequence->Pause();
    sequence->SetUpdate(true);
    TweenExtension::AddTo(sequence, owner.GetObject());
    PlayNextFrame(sequence, engine::Handle<engine::Component>(&owner)).Forget();
}

void AnimationUtil::PlayPopupShowAnimation(engine::Component& owner, engine::CanvasGroup& popupRoot,
                                           std::function<void()> onFinish) {
    // A popup already being animated is left alone, and onFinish is not called for the refused
    // request. The check stands before AddBlocker so that returning here leaves no blocker raised.
    if (TweenExtension::IsTweening(owner.GetObject()))
        return;
    FrontCanvas::AddBlocker();
    const auto release = OneBlockerRelease();
    engine::RectTransform& root = popupRoot.Transform();
    // The starting look is set now, not by the tweens, because the sequence waits a frame and the
    // popup would otherwise flash at full size.
    root.SetLocalScale(PopupShowStartScale);
    popupRoot.SetAlpha(0);
    auto sequence = engine::Tweens::CreateSequence();
    auto grow = engine::Tweens::Scale(root, PopupShowOvershootScale, PopupShowGrowDuration);
    grow->SetEase(engine::Ease::InSine);
    auto fade = engine::Tweens::Fade(popupRoot, 1, PopupShowGrowDuration);
    fade->SetEase(engine::Ease::InSine);
    auto settle = engine::Tweens::Scale(root, 1, PopupShowSettleDuration);
    settle->SetEase(engine::Ease::OutSine);
    // Growing and fading in run side by side, then the scale settles from the overshoot back to 1.
    // onFinish runs before the release, so input is still blocked while it does its work.
    sequence->Append(grow).Join(fade).Append(settle).AppendCallback([onFinish, release] {
        if (onFinish)
            onFinish();
        release();
    });
    // Covers a sequence killed before its last callback, which would otherwise leave the blocker
    // up.
    sequence->OnKill(release);
    PlaySequenceClearly(sequence, owner);
}

// Starts from the popup's present scale and alpha and leaves it shrunk and transparent; removing
// it or switching it off is up to onFinish. The blocker follows the same pairing as in the show
// animation.
void AnimationUtil::PlayPopupHideAnimation(engine::Component& owner, engine::CanvasGroup& popupRoot,
                                           std::function<void()> onFinish) {
    if (TweenExtension::IsTweening(owner.GetObject()))
        return;
    FrontCanvas::AddBlocker();
    const auto release = OneBlockerRelease();
    auto sequence = engine::Tweens::CreateSequence();
    auto shrink = engine::Tweens::Scale(popupRoot.Transform(), PopupHideScale, PopupHideDuration);
    shrink->SetEase(engine::Ease::OutSine);
    auto fade = engine::Tweens::Fade(popupRoot, 0, PopupHideDuration);
    fade->SetEase(engine::Ease::OutSine);
    sequence->Append(shrink).Join(fade).AppendCallback([onFinish, release] {
        if (onFinish)
            onFinish();
        release();
    });
    sequence->OnKill(release);
    PlaySequenceClearly(sequence, owner);
}

// Counts by tweening a fraction from 0 to 1 and turning it into a whole number at each step. The
// returned sequence lets the caller add to it or stop it.
std::shared_ptr<engine::Sequence> AnimationUtil::DOCount(engine::Text& targetText,
                                                         std::int64_t startValue,
                                                         std::int64_t endValue, float duration,
                                                         TextSetter textSetter) {
    // Stops an earlier count on the same label, so that two of them do not write to it in turn.
    TweenExtension::Kill(targetText.GetObject());
    if (!textSetter)
        textSetter = [](std::int64_t v) { return std::to_string(v); };
    // Every digit the count may show is made at the label's size now, not one new glyph
    // per frame while it runs, and the label keeps room for the longer of its ends.
    targetText.LayInGlyphs("0123456789");
    const std::string first = textSetter(startValue), last = textSetter(endValue);
    targetText.LayInGlyphs(first);
    targetText.LayInGlyphs(last);
    // Both ends are measured because a count down starts with the longer text: from 1000 to 5
    // needs room for four characters, not one.
    targetText.KeepRoomFor(std::max(first.size(), last.size()));
    auto sequence = TweenExtension::CreateSequenceWithAddTo(targetText.GetObject());
    // Subtracted as doubles, since the difference of two far-apart 64-bit values could overflow.
    const double diff = static_cast<double>(endValue) - static_cast<double>(startValue);
    engine::Handle<engine::Component> text(&targetText);
    engine::Text* label = &targetText;
    // From 10 to 5 the difference is -5; at fraction 0.5 that gives -2.5, truncated to -2, so the
    // label shows 8. The raw label pointer is used only after the handle has shown that the label
    // still exists.
    auto count = engine::Tweens::Float(0, 1, duration, [=](float fraction) {
        if (!text.Get())
            return;
        // Truncated toward zero, so a count down never overshoots its end either.
        const auto value =
            static_cast<std::int64_t>(std::trunc(diff * static_cast<double>(fraction)));
        label->SetText(textSetter(startValue + value));
    });
    // Writes the end value from the integer itself, because the steps go through floating point
    // and very large values may be rounded there.
    sequence->Append(count).AppendCallback([=] {
        if (text.Get())
            label->SetText(textSetter(endValue));
    });
    return sequence;
}

std::shared_ptr<engine::Tween> AnimationUtil::PlayYoyoMove(engine::RectTransform& target,
                                                           engine::Vec2 moveDistance,
                                                           float duration) {
    // Loops without end, going out by moveDistance and back again, so it runs until it is killed.
    auto tween = engine::Tweens::LocalMoveBy(target, moveDistance, duration);
    tween->SetEase(engine::Ease::InSine).SetLoops(-1, engine::LoopType::Yoyo);
    return TweenExtension::AddTo(tween, target.Owner());
}

}  // namespace quorbit
