// The only clickable control of the game. On top of the engine button it decides which
// touches count as presses (only on its own object, only an accepted press reaches any
// callback, on phones only a single new touch), offers a long press and a swipe in four
// directions (either one consumes the touch, so no click follows), shrinks while
// pressed, plays a click sound by type, and honours the app-wide tutorial gate that lets
// one button work while a tutorial step waits for it. Callbacks are set in code; the
// engine button's general click event is forbidden here.
#pragma once

#include <functional>
#include <memory>

#include "core/Direction.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"

namespace quorbit {

class VnButton : public engine::Button {
public:
    enum class SeType { None = 0, Common = 1, Ok = 2, Cancel = 3 };
    enum class AnimationType { None = 0, Shrink = 1 };

    static constexpr const char* ObsoleteNotice =
        "同フレームの処理やiOS実機バグに対応するために使用が禁止されています\n"
        "コールバック登録プロパティを使用してください";
    static constexpr float DefaultLongPressIntervalSec = 0.3f;
    static constexpr float ShrinkScale = 0.9f;
    static constexpr float ShrinkDuration = 0.2f;

    using PointerCallback = std::function<void(engine::PointerEventData&)>;

    void SetOnPointerDownCallback(PointerCallback callback) {
        _onPointerDown = std::move(callback);
    }
    void SetOnPointerUpCallback(PointerCallback callback) { _onPointerUp = std::move(callback); }
    void SetOnPointerEnterCallback(PointerCallback callback) {
        _onPointerEnter = std::move(callback);
    }
    void SetOnPointerExitCallback(PointerCallback callback) {
        _onPointerExit = std::move(callback);
    }
    void SetOnPointerClickCallback(PointerCallback callback) {
        _onPointerClick = std::move(callback);
    }
    void SetOnPointerClickCallback(std::function<void()> callback);
    const PointerCallback& OnPointerClickCallback() const { return _onPointerClick; }
    void SetOnLongPressCallback(std::function<void()> callback) {
        _onLongPress = std::move(callback);
    }
    void SetOnDragCallback(std::function<void(Direction)> callback) {
        _onDrag = std::move(callback);
    }
    float RequiredLongPressIntervalSec() const { return _requiredLongPressIntervalSec; }
    void SetRequiredLongPressIntervalSec(float seconds) { _requiredLongPressIntervalSec = seconds; }

    SeType GetSeType() const { return _seType; }
    void ChangeSe(SeType seType) { _seType = seType; }
    void SetAnimationType(AnimationType type) { _animationType = type; }
    // The transform that shrinks; without one no press animation runs at all.
    void SetAnimationTarget(engine::RectTransform* target);
    void SetOverwrittenOnClickAudioClip(std::shared_ptr<engine::AudioClip> clip) {
        _overwrittenOnClickAudioClip = std::move(clip);
    }

    // The one button that works while a tutorial step waits; nullptr clears it. A
    // destroyed button counts as none.
    static void BindTutorialButton(VnButton* button);
    static VnButton* TutorialBoundButton();

    // The swipe length that consumes a touch: max(30, whole part of dpi x 30 / 160).
    static float SwipeThreshold(float dpi);

    // The engine button's click event must not be used (a click must pass the rules above).
    [[deprecated(
        "同フレームの処理やiOS実機バグに対応するために使用が禁止されています\n"
        "コールバック登録プロパティを使用してください")]] ClickEvent&
    OnClick() {
        return engine::Button::OnClick();
    }

    bool IsCallbackEnabled() const { return _isCallbackEnabled; }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;

    std::string TypeName() const override { return "quorbit::VnButton"; }

protected:
    void Update() override;

private:
    bool Accepts(const engine::PointerEventData& e) const;
    void PlayPressAnimation();
    void PlayReleaseAnimation();
    void PlayClickSound();

    static inline engine::Handle<engine::Component> _tutorialBoundButton;

    SeType _seType = SeType::None;
    AnimationType _animationType = AnimationType::None;
    engine::Handle<engine::Object> _animationTargetObject;
    engine::RectTransform* _animationTarget = nullptr;
    std::shared_ptr<engine::AudioClip> _overwrittenOnClickAudioClip;

    bool _isCallbackEnabled = false;
    bool _isLongPressEnabled = false;
    float _elapsedPressingTime = 0;
    engine::PointerEventData* _lastPointerEventData = nullptr;
    float _requiredLongPressIntervalSec = DefaultLongPressIntervalSec;

    PointerCallback _onPointerDown, _onPointerUp, _onPointerEnter, _onPointerExit, _onPointerClick;
    std::function<void()> _onLongPress;
    std::function<void(Direction)> _onDrag;
};

class VnButtonExtension {
public:
    // Sets the click callback only when the button exists (absent or being destroyed
    // buttons are skipped).
    static void SetOnPointerClickCallbackIfExists(VnButton* button, std::function<void()> callback);
};

}  // namespace quorbit
