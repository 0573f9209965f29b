/*
 * Filters pointer events and turns accepted presses into callbacks, animation and sound.
 * OnPointerDown decides once per touch whether the press counts and keeps the answer in
 * _isCallbackEnabled, which the other pointer handlers and Update consult. While the press lasts,
 * Update watches for a long press or a swipe; whichever fires first clears the flag, so the rest
 * of that touch reaches no callback. Press and release animations work on the same target object,
 * and each kills the tween of the other.
 */
#include "ui/button/VnButton.h"

#include <algorithm>
#include <cmath>

#include "core/Constant.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "services/AppUtil.h"
#include "services/audio/AudioManager.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit {

void VnButton::SetOnPointerClickCallback(std::function<void()> callback) {
    // An empty function must not be wrapped: the lambda around it would count as a set callback
    // and throw std::bad_function_call on the first click.
    if (!callback) {
        _onPointerClick = nullptr;
        return;
    }
    _onPointerClick = [callback = std::move(callback)](engine::PointerEventData&) { callback(); };
}

void VnButton::SetAnimationTarget(engine::RectTransform* target) {
    _animationTarget = target;
    // The handle is kept beside the raw pointer because only the handle can tell that the target's
    // object has been destroyed.
    _animationTargetObject = engine::Handle<engine::Object>(target ? &target->Owner() : nullptr);
}

void VnButton::BindTutorialButton(VnButton* button) {
    _tutorialBoundButton = engine::Handle<engine::Component>(button);
}

VnButton* VnButton::TutorialBoundButton() {
    // The cast holds because BindTutorialButton, which stores the handle, accepts nothing but a
    // VnButton.
    return static_cast<VnButton*>(_tutorialBoundButton.GetIfExists());
}

float VnButton::SwipeThreshold(float dpi) {
    // At 320 dpi this gives 60 and at 420 dpi 78 (78.75 cut down); at 100 dpi the 18 is raised to
    // 30.
    return std::max(30.0f, std::floor(dpi * 30.0f / 160.0f));
}

bool VnButton::Accepts(const engine::PointerEventData& e) const {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return false;
    // Both the object under the pointer and the one hit when the press began must be
    // this button's own (a decoration that catches hits makes the press fail).
    if (e.pointerEnter != &GetObject() || e.rawPointerPress != &GetObject())
        return false;
    if (AppUtil::IsMobilePlatform()) {
        const auto& events = engine::Runtime::Instance().Events();
        if (events.PointerCount() != 1 || !events.PointerWentDownThisFrame())
            return false;
    }
    return true;
}

void VnButton::OnPointerDown(engine::PointerEventData& e) {
    if (VnButton* bound = TutorialBoundButton(); bound && bound != this) {
        // Must be cleared here, since the flag may still be true from an earlier press and would
        // let the click of this one through.
        _isCallbackEnabled = false;
        FrontCanvas::SpawnMessageUi(LocalizedString::Instance().Get("tu_unavailable"));
        return;
    }
    _isCallbackEnabled = Accepts(e);
    if (!_isCallbackEnabled)
        return;
    // Borrowed, not copied: Update reads the current position through it, so the event data has to
    // stay alive until OnPointerUp clears the pointer.
    _lastPointerEventData = &e;
    engine::Button::OnPointerDown(e);
    if (_onPointerDown)
        _onPointerDown(e);
    _isLongPressEnabled = true;
    _elapsedPressingTime = 0;
    PlayPressAnimation();
}

void VnButton::OnPointerUp(engine::PointerEventData& e) {
    _lastPointerEventData = nullptr;
    // The pressed look always ends with the press, even for a consumed touch.
    engine::Button::OnPointerUp(e);
    if (!_isCallbackEnabled)
        return;
    if (_onPointerUp)
        _onPointerUp(e);
    // _isCallbackEnabled stays set, because a click arriving after the release still needs it; the
    // next press overwrites it.
    _isLongPressEnabled = false;
    PlayReleaseAnimation();
}

void VnButton::OnPointerExit(engine::PointerEventData& e) {
    const bool pressed = _isCallbackEnabled && IsPointerDown();
    engine::Button::OnPointerExit(e);
    if (!pressed)
        return;
    if (_onPointerExit)
        _onPointerExit(e);
    // Coming back does not restart the long-press timer for this touch.
    _isLongPressEnabled = false;
    // The touch itself goes on: the flag and the event data are untouched, so a swipe can still
    // fire outside the button.
    PlayReleaseAnimation();
}

void VnButton::OnPointerEnter(engine::PointerEventData& e) {
    const bool pressed = _isCallbackEnabled && IsPointerDown();
    engine::Button::OnPointerEnter(e);
    if (!pressed)
        return;
    if (_onPointerEnter)
        _onPointerEnter(e);
    PlayPressAnimation();
}

void VnButton::OnPointerClick(engine::PointerEventData& e) {
    // Refused and consumed touches stop before the base handler, so the engine button's own click
    // does not run for them either.
    if (!_isCallbackEnabled)
        return;
    engine::Button::OnPointerClick(e);
    if (_onPointerClick) {
        auto callback = _onPointerClick;  // the callback may replace itself (tutorial release)
        callback(e);
    }
    PlayClickSound();
}

void VnButton::Update() {
    if (!_isCallbackEnabled)
        return;
    if (_onLongPress && _isLongPressEnabled) {
        // Unscaled: a long press works while game time is slowed or stopped.
        _elapsedPressingTime += engine::Time::UnscaledDeltaTime();
        if (_elapsedPressingTime >= _requiredLongPressIntervalSec) {
            // Cleared before the callback runs, so the touch already counts as consumed inside it.
            // The copy below keeps the running function alive if the callback replaces
            // _onLongPress.
            _isCallbackEnabled = false;
            auto callback = _onLongPress;
            callback();
            // A scroll list around the button stops following this finger.
            engine::Runtime::Instance().Events().ClearPointerDrag();
            // Played here because OnPointerUp returns early for a consumed touch and would leave
            // the target shrunk.
            PlayReleaseAnimation();
            return;
        }
    }
    if (_onDrag && _lastPointerEventData) {
        const engine::Vec2 d =
            _lastPointerEventData->position - _lastPointerEventData->pressPosition;
        if (d.Length() >= SwipeThreshold(Constant::DPI())) {
            Direction direction;
            // A move of (40, -70) is about 80.6 long, passes the 60 needed at 320 dpi and counts
            // as Down. Equal parts, such as (50, 50), are taken as vertical, here Up.
            if (std::abs(d.x) > std::abs(d.y)) {
                direction = d.x > 0 ? Direction::Right : Direction::Left;
            } else {
                direction = d.y > 0 ? Direction::Up : Direction::Down;
            }
            _isCallbackEnabled = false;
            auto callback = _onDrag;
            callback(direction);
            PlayReleaseAnimation();
        }
    }
}

void VnButton::PlayPressAnimation() {
    if (!_animationTarget || !_animationTargetObject.Exists())
        return;
    engine::Object& target = *_animationTargetObject.Get();
    // Stops every tween bound to the target object, not just the button's own, and does so even
    // when the animation type is None.
    TweenExtension::Kill(target);
    if (_animationType != AnimationType::Shrink)
        return;
    auto sequence = TweenExtension::CreateSequenceWithAddTo(target);
    auto shrink = engine::Tweens::Scale(*_animationTarget, ShrinkScale, ShrinkDuration);
    shrink->SetEase(engine::Ease::OutQuad);
    sequence->Append(shrink);
}

void VnButton::PlayReleaseAnimation() {
    if (!_animationTarget || !_animationTargetObject.Exists())
        return;
    if (_animationType != AnimationType::Shrink)
        return;
    engine::Object& target = *_animationTargetObject.Get();
    // The press shrink stops where it stands, so the release always ends at scale 1.
    TweenExtension::Kill(target);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(target);
    auto grow = engine::Tweens::Scale(*_animationTarget, 1.0f, ShrinkDuration);
    grow->SetEase(engine::Ease::OutQuad);
    sequence->Append(grow);
}

void VnButton::PlayClickSound() {
    AudioManager* audio = AudioManager::Instance();
    if (!audio)
        return;
    // A clip set on the button wins over the sound type, even over None.
    if (_overwrittenOnClickAudioClip) {
        audio->PlaySE(_overwrittenOnClickAudioClip);
        return;
    }
    switch (_seType) {
        case SeType::Cancel:
            audio->PlayCancelSe();
            break;
        case SeType::Common:
        case SeType::Ok:
            audio->PlayTapSE();
            break;
        case SeType::None:
            break;
    }
}

void VnButtonExtension::SetOnPointerClickCallbackIfExists(VnButton* button,
                                                          std::function<void()> callback) {
    if (!button || button->IsDestroyRequested())
        return;
    button->SetOnPointerClickCallback(std::move(callback));
}

}  // namespace quorbit
