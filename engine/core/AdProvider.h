// What the game's advert manager asks of an advertising platform: initialisation, a
// banner placed at the bottom (or at a point in density-independent units), and
// full-screen adverts of two kinds that are loaded, shown once and report their events.
// Every callback arrives on the main thread. The desktop shows our own house adverts
// (quorbit::HouseAdProvider); tests install a scripted provider.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class AdProvider {
public:
    enum class FullScreenKind { Interstitial = 0, Rewarded = 1 };

    struct Error {
        std::string message;
        std::int32_t code = 0;
    };

    class FullScreenAd {
    public:
        virtual ~FullScreenAd() = default;
        virtual bool CanShow() const = 0;
        // A rewarded advert calls onRewardEarned when the player has earned the reward.
        virtual void Show(std::function<void()> onRewardEarned) = 0;
        virtual void Destroy() = 0;

        // Set by the owner of the advert before it is shown.
        std::function<void(const Error&)> OnContentFailed;
        std::function<void()> OnOpened;
        std::function<void()> OnClosed;
    };

    class Banner {
    public:
        virtual ~Banner() = default;
        virtual void Load() = 0;
        virtual void Show() = 0;
        virtual void Hide() = 0;
        virtual void Destroy() = 0;
    };

    // Anchored at the bottom of the screen, or with its top-left corner at (x, y) in
    // density-independent units.
    struct BannerPlacement {
        bool anchoredAtBottom = true;
        int x = 0;
        int y = 0;
    };

    using LoadCallback =
        std::function<void(std::unique_ptr<FullScreenAd> ad, std::optional<Error> error)>;

    virtual ~AdProvider() = default;
    // onFinished(true) once initialised, (false) when initialisation failed; a platform may
    // never answer.
    virtual void Initialize(std::function<void(bool initialized)> onFinished) = 0;
    // The mediation partner's single initialisation call.
    virtual void InitializeMediation() {}
    // The screen in pixels, and pixels per density-independent unit.
    virtual Vec2 ScreenSizePixels() const = 0;
    virtual float DeviceScale() const = 0;
    virtual std::unique_ptr<Banner> CreateBanner(const std::string& unitId,
                                                 const BannerPlacement& placement) = 0;
    virtual void LoadFullScreen(FullScreenKind kind, const std::string& unitId,
                                LoadCallback onLoaded) = 0;
};

}  // namespace engine
