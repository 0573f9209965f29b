/*
 * Builds the advert's objects under a parent, then drives them from Update until the button, the
 * back key or an outside Destroy ends it. Create stores settings and callbacks first and calls
 * Refresh last; from then on Update moves the clocks, fires the reward and calls Refresh to bring
 * label, countdown and button in line. Close, reached through PressButton, is the path that runs
 * onClosed, while OnDestroy only releases the input scope and the live count.
 */
#include "services_ui/ads/HouseAdOverlay.h"

#include <cmath>

#include "data/text/LocalizedString.h"
#include "engine/core/AppLifecycle.h"
#include "engine/core/Time.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/button/VnButton.h"
#include "ui/popup/PopupFrame.h"
#include "ui/util/ImageUtil.h"

namespace quorbit {
namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

}  // namespace

HouseAdOverlay* HouseAdOverlay::Create(engine::Object& parent, const Settings& settings,
                                       const HouseAdCreative& creative,
                                       std::function<void()> onRewardEarned,
                                       std::function<void()> onClosed) {
    engine::Object* root = UiFactory::Stretched(parent, "HouseAdOverlay");
    auto* overlay = root->AddComponent<HouseAdOverlay>();
    // Balanced by OnDestroy, which also covers an advert destroyed without Close.
    ++_liveCount;
    overlay->_settings = settings;
    overlay->_onRewardEarned = std::move(onRewardEarned);
    overlay->_onClosed = std::move(onClosed);
    overlay->_remaining = settings.countdownSeconds;

    // The background takes every tap that misses the button.
    UiFactory::AddRect(*root, creative.background, true);
    engine::Object* tag = UiFactory::Centered(*root, "AdTag", {90, 34}, {-210, 444});
    UiFactory::AddRect(*tag, engine::Color(0, 0, 0, 0.45f));
    UiFactory::AddLabel(*tag, Text("ad_house_tag"), 18, engine::Color::White());
    engine::Object* countdown = UiFactory::Centered(*root, "Countdown", {300, 40}, {100, 444});
    overlay->_countdownText = UiFactory::AddLabel(*countdown, "", 22, engine::Color::White(),
                                                  engine::TextAlign::MiddleRight, false);

    engine::Object* halo = UiFactory::Centered(*root, "Halo", {300, 300}, {0, 150});
    UiFactory::AddRect(
        *halo, engine::Color(creative.accent.r, creative.accent.g, creative.accent.b, 0.25f));
    if (creative.monsterIconId != 0) {
        if (SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance()) {
            engine::Object* icon = UiFactory::Centered(*halo, "Icon", {240, 240});
            auto* image = icon->AddComponent<engine::Image>();
            image->SetPreserveAspect(true);
            image->SetSprite(holder->GetMonsterIconSprite(creative.monsterIconId));
        }
    }
    engine::Object* title = UiFactory::Centered(*root, "Title", {480, 110}, {-0.0f, -70});
    UiFactory::AddLabel(*title, Text(creative.titleKey), 40, creative.accent);
    engine::Object* body = UiFactory::Centered(*root, "Body", {460, 140}, {0, -190});
    UiFactory::AddLabel(*body, Text(creative.bodyKey), 24, engine::Color::White());

    overlay->_button = PopupFrame::AddButton(*root, "AdButton", {0, -380}, {240, 70},
                                             UiPalette::CloseButton, &overlay->_buttonLabel);
    overlay->_button->SetOnPointerClickCallback([overlay] { overlay->PressButton(); });

    // Both lambdas hold the raw overlay pointer, so the scope must not outlive the overlay: Close
    // and OnDestroy both reset it.
    overlay->_input = std::make_unique<OverlayInputScope>(
        [overlay] {
            if (overlay->IsButtonVisible())
                overlay->PressButton();
        },
        [overlay](bool focused) { overlay->_focused = focused; });
    // Needs the button, its label and the countdown text to exist. It gives the first frame its
    // texts and hides an interstitial's button while the close delay is above 0.
    overlay->Refresh();
    return overlay;
}

bool HouseAdOverlay::IsButtonVisible() const {
    return !_closed && _button && _button->GetObject().ActiveSelf();
}

void HouseAdOverlay::PressButton() {
    if (IsButtonVisible())
        Close();
}

void HouseAdOverlay::Update() {
    // Neither clock moves while unfocused or paused, so time spent away does not count towards the
    // reward or the close delay.
    if (_closed || !_focused || engine::AppLifecycle::IsPaused())
        return;
    const float dt = engine::Time::UnscaledDeltaTime();
    _elapsed += dt;
    if (_settings.mode == Mode::Rewarded && !_rewardEarned) {
        // With 0.01 s left and a frame of 0.016 s the clamp gives exactly 0, and the reward fires
        // in this frame. The flag is set before the callback and keeps this block from running
        // again.
        _remaining = std::max(0.0f, _remaining - dt);
        if (_remaining <= 0) {
            _rewardEarned = true;
            if (_onRewardEarned)
                _onRewardEarned();
        }
    }
    Refresh();
}

void HouseAdOverlay::Refresh() {
    if (_settings.mode == Mode::Rewarded) {
        _buttonLabel->SetText(Text(_rewardEarned ? "ad_house_close" : "ad_house_skip"));
        // Rounded up, so 4.2 s left reads 5, and 0 is not shown before the reward is earned.
        _countdownText->SetText(
            _rewardEarned
                ? Text("ad_house_reward_earned")
                : LocalizedString::Replace(Text("ad_house_reward_in"), "seconds",
                                           static_cast<std::int32_t>(std::ceil(_remaining))));
        return;
    }
    _buttonLabel->SetText(Text("ad_house_close"));
    _button->GetObject().SetActive(_elapsed >= _settings.closeDelaySeconds);
    _countdownText->SetText("");
}

void HouseAdOverlay::Close() {
    if (_closed)
        return;
    // The flag stops further updates and presses. The callback moves to a local and the object is
    // marked for destruction before it runs, so code it calls already finds this advert on its way
    // out.
    _closed = true;
    _input.reset();
    auto onClosed = std::move(_onClosed);
    engine::Object::Destroy(&GetObject());
    if (onClosed)
        onClosed();
}

void HouseAdOverlay::OnDestroy() {
    _input.reset();
    --_liveCount;
}

}  // namespace quorbit
