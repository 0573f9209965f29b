// A full-screen house advert on the front canvas's overlay layer: above the blocker and
// the loading layer, below the fatal popup, and not a scene, so the callbacks that open
// popups in the top scene or load scenes are not taken down with it. A rewarded advert
// counts down (unscaled time, paused while the window is unfocused or the app paused);
// "Skip" closes it unrewarded at any time, and at 0 the reward is earned once and the
// button becomes "Close". An interstitial shows its close button after a delay. The back
// key presses the visible button and is swallowed otherwise.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "services_ui/ads/HouseAdCreative.h"
#include "services_ui/ads/OverlayInputScope.h"

namespace quorbit {

class VnButton;

class HouseAdOverlay : public engine::Component {
public:
    enum class Mode { Rewarded, Interstitial };

    struct Settings {
        Mode mode = Mode::Rewarded;
        float countdownSeconds = 5;
        float closeDelaySeconds = 3;
    };

    // Adverts on screen now (a run's watch counts one as the game waiting on the player).
    static int LiveCount() { return _liveCount; }

    static HouseAdOverlay* Create(engine::Object& parent, const Settings& settings,
                                  const HouseAdCreative& creative,
                                  std::function<void()> onRewardEarned,
                                  std::function<void()> onClosed);

    Mode GetMode() const { return _settings.mode; }
    bool IsButtonVisible() const;
    // The visible button's press (Skip, Close); nothing while none shows.
    void PressButton();
    float RemainingSeconds() const { return _remaining; }
    bool HasEarnedReward() const { return _rewardEarned; }
    VnButton* Button() const { return _button; }
    engine::Text* ButtonLabel() const { return _buttonLabel; }
    engine::Text* CountdownText() const { return _countdownText; }

    std::string TypeName() const override { return "quorbit::HouseAdOverlay"; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static inline int _liveCount = 0;
    void Close();
    void Refresh();

    Settings _settings;
    std::function<void()> _onRewardEarned;
    std::function<void()> _onClosed;
    std::unique_ptr<OverlayInputScope> _input;
    VnButton* _button = nullptr;
    engine::Text* _buttonLabel = nullptr;
    engine::Text* _countdownText = nullptr;
    float _remaining = 0;
    float _elapsed = 0;
    bool _focused = true;
    bool _rewardEarned = false;
    bool _closed = false;
};

}  // namespace quorbit
