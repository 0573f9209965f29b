/*
 * Starts the advert provider once, keeps a banner and up to one loaded advert of each full-screen
 * kind, and carries one pending show from request to callback. A show goes from ShowFullScreenAd
 * either straight to ShowLoaded or through LoadFullScreenAd and OnLoaded, and ends in OnFailed or
 * OnClosed, which both call EndPending. Provider answers carry a number for the init run, load,
 * advert or show, and the handlers drop those whose number is no longer current. SetProvider has
 * to come before Init, because an Init without a provider ends as Done and later calls do not
 * start one.
 */
#include "services_ui/ads/AdManager.h"

#include <cmath>

#include "core/CheckedMath.h"
#include "core/Constant.h"
#include "core/Settings.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit {
namespace {

double InitTimeoutSeconds() {
    return Settings::Instance().GetDouble("ads.init_timeout_seconds", 10.0);
}

}  // namespace

void AdManager::SetProvider(std::shared_ptr<engine::AdProvider> provider) {
    _provider = std::move(provider);
}

// _nextId and _showId keep counting, so a callback that still holds a number from before the reset
// cannot match a new load, advert or show. Raising _initRun does the same for a running time-out
// or a late provider answer.
void AdManager::ResetForTests() {
    _provider.reset();
    _bannerView.reset();
    _ads = {};
    _adIds = {0, 0};
    _loadIds = {0, 0};
    _isInitialized = false;
    _initState = InitState::NotStarted;
    ++_initRun;
    _onInitFinished.clear();
    _required.reset();
    _rewardPaid = false;
    _isFullScreenAdLoading = {false, false};
    _onCompleteShowingFullScreenAdCallback = {};
    _onFailShowingFullScreenAdCallback = {};
}

const std::string& AdManager::UnitId(FullScreenAdType type) {
    return type == FullScreenAdType::Interstitial ? Constant::Ad::InterstitialUnitId()
                                                  : Constant::Ad::RewardedVideoUnitId();
}

// ---- initialisation

void AdManager::Init(std::function<void()> onFinished) {
    if (_initState == InitState::Initializing) {
        if (onFinished)
            _onInitFinished.push_back(std::move(onFinished));
        return;
    }
    if (_initState == InitState::Done || !_provider) {
        _isInitialized = true;
        _initState = InitState::Done;
        if (onFinished)
            onFinished();
        return;
    }
    // Set already while the provider starts, so a show asked for now is accepted and stays
    // pending; FinishInit fails it if the start does not succeed.
    _isInitialized = true;
    _initState = InitState::Initializing;
    FrontCanvas::AddBlocker();
    if (onFinished)
        _onInitFinished.push_back(std::move(onFinished));
    // The state and the waiting callback are in place before the provider is called, so even an
    // answer given inside Initialize would find them.
    const std::uint64_t run = ++_initRun;
    InitTimeout(run, InitTimeoutSeconds()).Forget();
    _provider->Initialize(
        [this, run](bool initialized) { OnProviderInitialized(run, initialized); });
}

engine::Task<void> AdManager::InitTimeout(std::uint64_t run, double seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    if (run != _initRun || _initState != InitState::Initializing)
        co_return;
    engine::Log::Warning("The advertising platform did not finish its initialisation in time");
    // Not ready: shows fail at once until a late success arrives.
    _isInitialized = false;
    FinishInit();
}

void AdManager::OnProviderInitialized(std::uint64_t run, bool initialized) {
    // A time-out does not change the run number, so a late success still passes here and sets up
    // the banner and both full-screen loads. A late failure is ignored below, since FinishInit has
    // already run and lowered the blocker.
    if (run != _initRun || !_provider)
        return;
    if (!initialized) {
        if (_initState != InitState::Initializing)
            return;
        engine::Log::Warning("The advertising platform could not be initialised");
        _isInitialized = false;
        FinishInit();
        return;
    }
    // Also after a time-out: the platform is usable from now on.
    _isInitialized = true;
    _provider->InitializeMediation();
    CreateBanner();
    _bannerView->Load();
    _bannerView->Hide();
    LoadFullScreenAd(FullScreenAdType::Interstitial);
    LoadFullScreenAd(FullScreenAdType::RewardedAd);
    if (_initState == InitState::Initializing)
        FinishInit();
}

void AdManager::FinishInit() {
    // Done is set before the callbacks run, so an Init called from one of them answers at once
    // instead of joining a list that is being emptied.
    _initState = InitState::Done;
    FrontCanvas::ReduceBlocker();
    // A show asked for while the platform started ends now if it cannot be served.
    if (!_isInitialized && _required)
        OnFailed(*_required, _adIds[Index(*_required)],
                 {NotInitializedMessage, NotInitializedErrorCode});
    auto waiting = std::move(_onInitFinished);
    _onInitFinished.clear();
    for (auto& finished : waiting)
        finished();
}

// ---- banner

engine::AdProvider::BannerPlacement AdManager::BannerPlacementFor(engine::Vec2 screenPixels,
                                                                  float deviceScale) {
    // Worked example: 1080 x 2340 pixels at scale 3 has a ratio of about 2.17, above 1.78, so y =
    // (1170 + 960 - 168.75) / 3 = 653.75, which becomes 654. At or below the base ratio the
    // default placement is returned.
    const float h = screenPixels.y;
    const float w = screenPixels.x;
    engine::AdProvider::BannerPlacement placement;
    if (h / w <= BaseUiAspectRatio)
        return placement;
    // The top of the banner sits 50 x W / 320 pixels above the bottom of the centred 16:9
    // area, in density-independent units.
    const float y = (h * 0.5f + w * BaseUiAspectRatio * 0.5f + (w / -320.0f) * 50.0f) / deviceScale;
    placement.anchoredAtBottom = false;
    placement.x = 0;
    placement.y = static_cast<int>(RoundHalfToEven(static_cast<double>(y)));
    return placement;
}

void AdManager::CreateBanner() {
    if (_bannerView) {
        _bannerView->Destroy();
        _bannerView.reset();
    }
    _bannerView = _provider->CreateBanner(
        Constant::Ad::BannerUnitId(),
        BannerPlacementFor(_provider->ScreenSizePixels(), _provider->DeviceScale()));
}

void AdManager::ShowBanner() {
    if (!_isInitialized || !_provider)
        return;
    if (!_bannerView) {
        CreateBanner();
        _bannerView->Load();
        _bannerView->Hide();
    }
    _bannerView->Show();
}

void AdManager::HideBanner() {
    if (_bannerView)
        _bannerView->Hide();
}

// ---- full-screen adverts

void AdManager::ShowRewardedAd(OnComplete onCompleteCallback, OnFail onFailCallback) {
    ShowFullScreenAd(FullScreenAdType::RewardedAd, std::move(onCompleteCallback),
                     std::move(onFailCallback));
}

void AdManager::ShowInterstitial(OnComplete onCompleteCallback, OnFail onFailCallback) {
    ShowFullScreenAd(FullScreenAdType::Interstitial, std::move(onCompleteCallback),
                     std::move(onFailCallback));
}

void AdManager::ShowRewardedAd(const engine::Component& owner, OnComplete onCompleteCallback,
                               OnFail onFailCallback) {
    // A handle is captured instead of the reference, because the owner may be destroyed while the
    // advert shows. The wrappers are never empty, so the inner tests cover a caller that passed no
    // callback.
    const engine::Handle<const engine::Component> alive(&owner);
    ShowRewardedAd(
        [alive, complete = std::move(onCompleteCallback)] {
            if (alive.Exists() && complete)
                complete();
        },
        [alive, fail = std::move(onFailCallback)](const std::string& message, std::int32_t code) {
            if (alive.Exists() && fail)
                fail(message, code);
        });
}

void AdManager::ShowFullScreenAd(FullScreenAdType type, OnComplete onComplete, OnFail onFail) {
    // No provider counts as completion, even for a rewarded show, while a provider that is not
    // ready counts as failure. Neither path has raised or stored anything yet.
    if (!_provider) {
        if (onComplete)
            onComplete();
        return;
    }
    if (!_isInitialized) {
        if (onFail)
            onFail(NotInitializedMessage, NotInitializedErrorCode);
        return;
    }
    // A request made while another show is pending is dropped, and neither of its callbacks runs.
    if (_required)
        return;
    _required = type;
    _showId = _nextId++;
    _rewardPaid = false;
    _onCompleteShowingFullScreenAdCallback[Index(type)] = std::move(onComplete);
    _onFailShowingFullScreenAdCallback[Index(type)] = std::move(onFail);
    FrontCanvas::AddBlocker();
    FrontCanvas::AddLoadingLayer();
    // If a load of this kind is already running, nothing is started here: OnLoaded sees _required
    // and shows the advert when it arrives.
    auto& ad = _ads[Index(type)];
    if (ad && ad->CanShow()) {
        ShowLoaded(type);
    } else if (!_isFullScreenAdLoading[Index(type)]) {
        LoadFullScreenAd(type);
    }
}

void AdManager::LoadFullScreenAd(FullScreenAdType type) {
    const std::size_t i = Index(type);
    if (_isFullScreenAdLoading[i])
        return;
    _isFullScreenAdLoading[i] = true;
    if (_ads[i]) {
        _ads[i]->Destroy();
        _ads[i].reset();
    }
    // 0 is no advert's number, as _nextId starts at 1, so events of the destroyed advert match
    // nothing while the load runs.
    _adIds[i] = 0;
    const std::uint64_t load = _loadIds[i] = _nextId++;
    _provider->LoadFullScreen(
        ToKind(type), UnitId(type),
        [this, type, load](std::unique_ptr<engine::AdProvider::FullScreenAd> ad,
                           std::optional<engine::AdProvider::Error> error) {
            OnLoaded(type, load, std::move(ad), std::move(error));
        });
}

void AdManager::OnLoaded(FullScreenAdType type, std::uint64_t load,
                         std::unique_ptr<engine::AdProvider::FullScreenAd> ad,
                         std::optional<engine::AdProvider::Error> error) {
    const std::size_t i = Index(type);
    if (load != _loadIds[i])
        return;  // an answer to a load that a reset forgot
    _isFullScreenAdLoading[i] = false;
    if (error || !ad) {
        // A failed preload that no show waits for stays silent. With a show pending, _adIds[i] is
        // still 0 from LoadFullScreenAd, so the check in OnFailed passes.
        if (_required == type)
            OnFailed(type, _adIds[i], error.value_or(engine::AdProvider::Error{"No advert", 0}));
        return;
    }
    const std::uint64_t id = _adIds[i] = _nextId++;
    ad->OnContentFailed = [this, type, id](const engine::AdProvider::Error& e) {
        OnFailed(type, id, e);
    };
    ad->OnOpened = [] {};
    ad->OnClosed = [this, type, id] { OnClosed(type, id); };
    _ads[i] = std::move(ad);
    if (_required == type)
        ShowLoaded(type);
}

void AdManager::ShowLoaded(FullScreenAdType type) {
    const std::uint64_t show = _showId;
    _ads[Index(type)]->Show([this, show] { OnRewardEarned(show); });
}

void AdManager::OnRewardEarned(std::uint64_t show) {
    // Only for the rewarded show pending now, and once.
    if (_required != FullScreenAdType::RewardedAd || show != _showId || _rewardPaid)
        return;
    _rewardPaid = true;
    // Taken out before the call, so OnClosed finds no callback left. The show stays pending, with
    // blocker and loading layer up, until the advert closes.
    const OnComplete complete =
        std::move(_onCompleteShowingFullScreenAdCallback[Index(FullScreenAdType::RewardedAd)]);
    _onCompleteShowingFullScreenAdCallback[Index(FullScreenAdType::RewardedAd)] = {};
    if (complete)
        complete();
}

void AdManager::EndPending() {
    _required.reset();
    FrontCanvas::ReduceBlocker();
    FrontCanvas::ReduceLoadingLayer();
}

void AdManager::OnFailed(FullScreenAdType type, std::uint64_t ad,
                         const engine::AdProvider::Error& error) {
    // Only the pending kind, and only its current advert (or a load for it).
    if (_required != type || ad != _adIds[Index(type)])
        return;
    // The pending state ends and the callback moves to a local before it runs, so it may ask for
    // the next show without being dropped or overwriting itself.
    EndPending();
    const OnFail fail = std::move(_onFailShowingFullScreenAdCallback[Index(type)]);
    _onFailShowingFullScreenAdCallback[Index(type)] = {};
    _onCompleteShowingFullScreenAdCallback[Index(type)] = {};
    if (fail)
        fail(error.message, error.code);
}

void AdManager::OnClosed(FullScreenAdType type, std::uint64_t ad) {
    if (_required != type || ad != _adIds[Index(type)])
        return;
    EndPending();
    const OnComplete complete = std::move(_onCompleteShowingFullScreenAdCallback[Index(type)]);
    _onCompleteShowingFullScreenAdCallback[Index(type)] = {};
    _onFailShowingFullScreenAdCallback[Index(type)] = {};
    // A rewarded advert has reported through OnRewardEarned by now; closed before the reward, it
    // runs neither callback.
    if (type == FullScreenAdType::Interstitial && complete)
        complete();
    // Preloads the next advert. If the callback above started a load of this kind that is still
    // running, this call returns at once.
    LoadFullScreenAd(type);
}

}  // namespace quorbit
