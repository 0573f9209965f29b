/*
 * Serves the game's own adverts through the engine's AdProvider interface and draws them under the
 * front canvas's overlay root. CreateBanner returns a strip that Load builds and Show and Hide
 * switch; LoadFullScreen picks the next creative and wraps it in a one-use advert whose Show
 * creates a HouseAdOverlay. Answers to Initialize and to loads are posted as tasks instead of
 * running inside the call. The provider and its adverts share _failNext, so a queued failure
 * affects both the next load and adverts already loaded.
 */
#include "services_ui/ads/HouseAdProvider.h"

#include "core/CheckedMath.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "ui/UiFactory.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit {
namespace {

// VisibleBanner finds the strip by this name, so Load has to create it under the same one.
constexpr const char* kBannerName = "HouseAdBanner";

void OnNextFrame(std::function<void()> fn) {
    engine::Runtime::Instance().Tasks().Post(std::move(fn));
}

class HouseBanner final : public engine::AdProvider::Banner {
public:
    explicit HouseBanner(engine::AdProvider::BannerPlacement placement) : _placement(placement) {}
    ~HouseBanner() override { Destroy(); }

    void Load() override {
        // A second Load keeps the strip that exists. Without a front canvas nothing is built, and
        // Show and Hide then have no effect.
        if (_strip.Get() || !FrontCanvas::Instance())
            return;
        engine::Object& overlay = FrontCanvas::Instance()->OverlayRoot();
        engine::Object* strip = engine::Object::Create(kBannerName, &overlay);
        // A width of 0 would give a banner without height, so 540 stands in, for a height of 84.
        const float width = overlay.Transform().WorldRect().width > 0
                                ? overlay.Transform().WorldRect().width
                                : 540.0f;
        const float height = HouseAdProvider::BannerHeight(width);
        auto& t = strip->Transform();
        // At the bottom the strip's lower edge sits on the parent's. Otherwise its top edge hangs
        // placement.y below the parent's top, negated because y grows upwards here.
        if (_placement.anchoredAtBottom) {
            t.SetAnchors({0, 0}, {1, 0});
            t.SetPivot({0.5f, 0});
            t.SetAnchoredPosition({0, 0});
        } else {
            t.SetAnchors({0, 1}, {1, 1});
            t.SetPivot({0.5f, 1});
            t.SetAnchoredPosition({0, -static_cast<float>(_placement.y)});
        }
        t.SetSizeDelta({0, height});
        // A raycast target without a handler: taps on the strip reach nothing below.
        UiFactory::AddRect(*strip, engine::Color::FromBytes(40, 62, 120), true);
        engine::Object* tag = UiFactory::Centered(*strip, "AdTag", {56, 26}, {-232, 0});
        UiFactory::AddRect(*tag, engine::Color(0, 0, 0, 0.45f));
        UiFactory::AddLabel(*tag, LocalizedString::Instance().Get("ad_house_tag"), 14,
                            engine::Color::White());
        engine::Object* text = UiFactory::Stretched(*strip, "Text", 80, 4, 12, 4);
        UiFactory::AddLabel(*text, LocalizedString::Instance().Get("ad_house_banner"), 20,
                            engine::Color::FromBytes(255, 222, 2));
        _strip = strip;
    }
    void Show() override {
        if (engine::Object* strip = _strip.GetIfExists()) {
            strip->SetActive(true);
            strip->SetAsLastSibling();
        }
    }
    void Hide() override {
        if (engine::Object* strip = _strip.GetIfExists())
            strip->SetActive(false);
    }
    void Destroy() override {
        if (engine::Object* strip = _strip.GetIfExists())
            engine::Object::Destroy(strip);
        _strip.Reset();
    }

private:
    engine::AdProvider::BannerPlacement _placement;
    engine::Handle<engine::Object> _strip;
};

class HouseFullScreenAd final : public engine::AdProvider::FullScreenAd {
public:
    HouseFullScreenAd(HouseAdOverlay::Settings settings, HouseAdCreative creative,
                      std::shared_ptr<const std::optional<engine::AdProvider::Error>> failNext)
        : _settings(settings), _creative(std::move(creative)), _failNext(std::move(failNext)) {}
    ~HouseFullScreenAd() override { Destroy(); }

    // With a failure queued, a loaded advert reports that it cannot show. AdManager then starts a
    // new load, which uses up the failure, so ad-fail-next also works when an advert was
    // preloaded.
    bool CanShow() const override { return !_shown && !_destroyed && !_failNext->has_value(); }
    void Show(std::function<void()> onRewardEarned) override {
        if (!CanShow() || !FrontCanvas::Instance()) {
            // Called through a copy, because the handler may lead the manager to destroy this
            // advert, and its members with it, before returning.
            if (auto failed = OnContentFailed)
                failed({"The advert cannot be shown again", 2});
            return;
        }
        _shown = true;
        // The overlay keeps its own copies: the manager may drop this advert as it closes.
        _overlay = HouseAdOverlay::Create(FrontCanvas::Instance()->OverlayRoot(), _settings,
                                          _creative, std::move(onRewardEarned), OnClosed);
        _overlay->GetObject().SetAsLastSibling();
        if (auto opened = OnOpened)
            opened();
    }
    void Destroy() override {
        _destroyed = true;
        if (HouseAdOverlay* overlay = _overlay.GetIfExists())
            engine::Object::Destroy(&overlay->GetObject());
        _overlay.Reset();
    }

private:
    HouseAdOverlay::Settings _settings;
    HouseAdCreative _creative;
    std::shared_ptr<const std::optional<engine::AdProvider::Error>> _failNext;
    engine::Handle<HouseAdOverlay> _overlay;
    bool _shown = false;
    bool _destroyed = false;
};

}  // namespace

HouseAdProvider::HouseAdProvider(Creatives creatives, HouseAdOverlay::Settings rewarded,
                                 HouseAdOverlay::Settings interstitial)
    : _creatives(std::move(creatives)), _rewarded(rewarded), _interstitial(interstitial) {
    // The mode is forced here, so settings passed in with the other one cannot make an
    // interstitial count down or a rewarded advert lose its reward.
    _rewarded.mode = HouseAdOverlay::Mode::Rewarded;
    _interstitial.mode = HouseAdOverlay::Mode::Interstitial;
}

// Keeps the 320 x 50 shape. A width of 540 gives 84.375 and so 84; 528 gives exactly 82.5, which
// rounds to the even 82.
float HouseAdProvider::BannerHeight(float logicalWidth) {
    return static_cast<float>(RoundHalfToEven(50.0 * logicalWidth / 320.0));
}

void HouseAdProvider::Initialize(std::function<void(bool initialized)> onFinished) {
    OnNextFrame([onFinished = std::move(onFinished)] {
        if (onFinished)
            onFinished(true);
    });
}

std::unique_ptr<engine::AdProvider::Banner> HouseAdProvider::CreateBanner(
    const std::string& unitId, const BannerPlacement& placement) {
    (void)unitId;
    return std::make_unique<HouseBanner>(placement);
}

// Holds one failure: a second call before the next load replaces the first.
void HouseAdProvider::FailNextLoad(std::int32_t code, std::string message) {
    *_failNext = Error{std::move(message), code};
}

void HouseAdProvider::LoadFullScreen(FullScreenKind kind, const std::string& unitId,
                                     LoadCallback onLoaded) {
    (void)unitId;
    // A moved-from optional still counts as filled, so the reset is needed; without it later loads
    // would fail too and no loaded advert could show.
    std::optional<Error> error = std::move(*_failNext);
    _failNext->reset();
    std::unique_ptr<FullScreenAd> ad;
    if (!error) {
        const std::vector<HouseAdCreative> creatives =
            _creatives ? _creatives() : std::vector<HouseAdCreative>{};
        if (creatives.empty()) {
            error = Error{"No fill", NoFillCode};
        } else {
            // The counter moves only when an advert is made, and the remainder wraps it: with
            // three creatives, counts 0 to 3 pick 0, 1, 2, 0.
            const HouseAdCreative& creative = creatives[_nextCreative++ % creatives.size()];
            ad = std::make_unique<HouseFullScreenAd>(
                kind == FullScreenKind::Rewarded ? _rewarded : _interstitial, creative, _failNext);
        }
    }
    // std::function needs a copyable callable: the advert travels in a shared holder.
    auto holder = std::make_shared<std::unique_ptr<FullScreenAd>>(std::move(ad));
    OnNextFrame([onLoaded = std::move(onLoaded), holder, error] {
        if (onLoaded)
            onLoaded(std::move(*holder), error);
    });
}

HouseAdOverlay* HouseAdProvider::VisibleOverlay() {
    if (!FrontCanvas::Instance())
        return nullptr;
    // Passes over an overlay that is closing but whose object still exists, so the advert counts
    // as gone as soon as it closes.
    for (HouseAdOverlay* overlay :
         FrontCanvas::Instance()->OverlayRoot().GetComponentsInChildren<HouseAdOverlay>())
        if (!overlay->GetObject().IsDestroyRequested())
            return overlay;
    return nullptr;
}

engine::Object* HouseAdProvider::VisibleBanner() {
    if (!FrontCanvas::Instance())
        return nullptr;
    // A strip switched off by Hide still exists, so finding it is not enough; it must also be
    // active and not marked for destruction.
    engine::Object* banner = FrontCanvas::Instance()->OverlayRoot().Find(kBannerName);
    return banner && banner->ActiveInHierarchy() && !banner->IsDestroyRequested() ? banner
                                                                                  : nullptr;
}

}  // namespace quorbit
