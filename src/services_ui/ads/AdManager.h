// The game's adverts: a banner some screens show at the bottom of the play area,
// full-screen interstitials, and rewarded videos that pay for in-game benefits. At most
// one full-screen advert is pending at a time; while it is, touches are blocked and the
// loading layer shows. Without a provider (ads.enabled false) the banner stays away and
// full-screen shows complete at once without showing anything.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GenericSingleton.h"
#include "engine/core/AdProvider.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Task.h"

namespace quorbit {

enum class FullScreenAdType { Interstitial = 0, RewardedAd = 1 };

class AdManager : public GenericSingleton<AdManager> {
public:
    static constexpr float BaseUiAspectRatio = 1.7777778f;
    static constexpr std::int32_t NotInitializedErrorCode = -999;
    static constexpr const char* NotInitializedMessage = "Not initialized";

    using OnComplete = std::function<void()>;
    using OnFail = std::function<void(const std::string& message, std::int32_t code)>;

    // The platform's advertising; nullptr: none (the desktop with ads.enabled false).
    void SetProvider(std::shared_ptr<engine::AdProvider> provider);
    engine::AdProvider* Provider() const { return _provider.get(); }

    // The first call initialises the provider with the touch blocker raised; onFinished
    // runs once it is initialised, or once it failed or did not answer within the
    // time-out (ads.init_timeout_seconds, 10 s), so the title never waits for ever. Calls
    // made meanwhile wait for the same end; later calls answer at once.
    void Init(std::function<void()> onFinished = {});

    void ShowBanner();
    void HideBanner();

    // onComplete: the reward was earned (rewarded) or the advert was closed
    // (interstitial), at most once per show; onFail: the provider's message and code, or
    // "Not initialized" and -999.
    void ShowRewardedAd(OnComplete onCompleteCallback, OnFail onFailCallback);
    void ShowInterstitial(OnComplete onCompleteCallback, OnFail onFailCallback);
    // As above, but the callbacks are dropped when owner is gone by the time they run
    // (a screen unloaded while its advert showed).
    void ShowRewardedAd(const engine::Component& owner, OnComplete onCompleteCallback,
                        OnFail onFailCallback);

    // The banner's place for a screen of that size in pixels and that device scale.
    static engine::AdProvider::BannerPlacement BannerPlacementFor(engine::Vec2 screenPixels,
                                                                  float deviceScale);

    bool IsInitialized() const { return _isInitialized; }
    std::optional<FullScreenAdType> PendingFullScreenAdType() const { return _required; }
    bool HasBanner() const { return _bannerView != nullptr; }

    // Back to the state of a new process (tests).
    void ResetForTests();

private:
    friend class GenericSingleton<AdManager>;
    AdManager() = default;

    enum class InitState { NotStarted, Initializing, Done };
    using Kind = engine::AdProvider::FullScreenKind;
    static Kind ToKind(FullScreenAdType type) {
        return type == FullScreenAdType::Interstitial ? Kind::Interstitial : Kind::Rewarded;
    }
    static std::size_t Index(FullScreenAdType type) { return static_cast<std::size_t>(type); }
    static const std::string& UnitId(FullScreenAdType type);

    void OnProviderInitialized(std::uint64_t run, bool initialized);
    void FinishInit();
    engine::Task<void> InitTimeout(std::uint64_t run, double seconds);
    void CreateBanner();
    void ShowFullScreenAd(FullScreenAdType type, OnComplete onComplete, OnFail onFail);
    void LoadFullScreenAd(FullScreenAdType type);
    void OnLoaded(FullScreenAdType type, std::uint64_t load,
                  std::unique_ptr<engine::AdProvider::FullScreenAd> ad,
                  std::optional<engine::AdProvider::Error> error);
    void ShowLoaded(FullScreenAdType type);
    void OnRewardEarned(std::uint64_t show);
    void OnFailed(FullScreenAdType type, std::uint64_t ad, const engine::AdProvider::Error& error);
    void OnClosed(FullScreenAdType type, std::uint64_t ad);
    void EndPending();

    std::shared_ptr<engine::AdProvider> _provider;
    std::unique_ptr<engine::AdProvider::Banner> _bannerView;
    std::array<std::unique_ptr<engine::AdProvider::FullScreenAd>, 2> _ads;
    // Which advert object of each kind is current: events of any other are late and
    // ignored.
    std::array<std::uint64_t, 2> _adIds{0, 0};
    std::array<std::uint64_t, 2> _loadIds{0, 0};
    bool _isInitialized = false;
    InitState _initState = InitState::NotStarted;
    std::uint64_t _initRun = 0;
    std::vector<std::function<void()>> _onInitFinished;
    std::optional<FullScreenAdType> _required;
    // Each pending show has its own number; a reward is paid once, for the show pending now.
    std::uint64_t _showId = 0;
    bool _rewardPaid = false;
    std::array<bool, 2> _isFullScreenAdLoading{false, false};
    std::array<OnComplete, 2> _onCompleteShowingFullScreenAdCallback;
    std::array<OnFail, 2> _onFailShowingFullScreenAdCallback;
    std::uint64_t _nextId = 1;
};

}  // namespace quorbit
