// The desktop's advertising: our own house adverts. Initialisation succeeds at once; the
// banner is a strip of round(50 x W / 320) at the bottom of the 540x960 area that swallows
// taps; a full-screen advert loads from the creatives (failing, code 1 "No fill", only
// when there is none) and shows as a HouseAdOverlay. Answers arrive on the next frame, as
// a platform's would. Scripts can make the next load fail and ask what is showing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/AdProvider.h"
#include "engine/core/Handle.h"
#include "services_ui/ads/HouseAdCreative.h"
#include "services_ui/ads/HouseAdOverlay.h"

namespace quorbit {

class HouseAdProvider final : public engine::AdProvider {
public:
    static constexpr std::int32_t NoFillCode = 1;

    using Creatives = std::function<std::vector<HouseAdCreative>()>;
    HouseAdProvider(Creatives creatives, HouseAdOverlay::Settings rewarded,
                    HouseAdOverlay::Settings interstitial);

    void Initialize(std::function<void(bool initialized)> onFinished) override;
    engine::Vec2 ScreenSizePixels() const override { return {540, 960}; }
    float DeviceScale() const override { return 1; }
    std::unique_ptr<Banner> CreateBanner(const std::string& unitId,
                                         const BannerPlacement& placement) override;
    void LoadFullScreen(FullScreenKind kind, const std::string& unitId,
                        LoadCallback onLoaded) override;

    // The next show fails to load with this error (scripts: ad-fail-next): an advert
    // already loaded counts as unusable, so the show asks for a load, which fails.
    void FailNextLoad(std::int32_t code, std::string message);
    // The full-screen advert on screen now, if any.
    static HouseAdOverlay* VisibleOverlay();
    // The banner strip on screen now, if any.
    static engine::Object* VisibleBanner();
    // Height of the banner strip for a logical width.
    static float BannerHeight(float logicalWidth);

private:
    Creatives _creatives;
    HouseAdOverlay::Settings _rewarded;
    HouseAdOverlay::Settings _interstitial;
    // Shared with the loaded adverts, which cannot show while a failure is scripted.
    std::shared_ptr<std::optional<Error>> _failNext = std::make_shared<std::optional<Error>>();
    std::size_t _nextCreative = 0;
};

}  // namespace quorbit
