#include "app/AppDelegate.h"

#include "app/EssentialObjectHolder.h"
#include "core/LaunchOptions.h"
#include "core/Settings.h"
#include "data/DataUtil.h"
#include "data/network/NetworkClient.h"
#include "data/network/UrlManager.h"
#include "data/random/SeededRandomGenerator.h"
#include "engine/core/Platform.h"
#include "engine/sdl/Application.h"
#include "engine/tween/TweenManager.h"
#include "player/UserData.h"
#include "services/cloud/CloudServicesManager.h"
#include "services_ui/ServicesStartup.h"

namespace quorbit {

void AppDelegate::OnInitializeBeforeSceneLoad() {
    // Analytics collection follows its switch in the settings file.
    CloudServicesManager::SetAnalyticsCollectionEnabled(
        !Settings::Instance().Has("cloud.analytics_enabled") ||
        Settings::Instance().GetBool("cloud.analytics_enabled"));
    // Every draw of the run comes from one generator; --seed makes the run replay.
    // Looks draw from their own stream, fixed by the same seed, so that showing them or
    // not (power-save mode) leaves the rules' draws as they were.
    const auto seed = LaunchOptions::Current().seed;
    const std::uint64_t runSeed = seed ? *seed : SeededRandomGenerator::EntropySeed();
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(runSeed));
    DataUtil::SetCosmeticRandomGenerator(
        std::make_shared<SeededRandomGenerator>(DataUtil::CosmeticSeedFor(runSeed)));
    // The frame rate (60, no vertical sync) and the single tracked touch are fixed by
    // the engine's application shell. The front canvas, made first, connects the touch
    // blocker and the back key to the input system.
    // --server points the content server and the API at another quorbit-server (plain
    // http only on the loopback; anything else is refused here, at start-up).
    if (const auto& server = LaunchOptions::Current().serverUrl)
        UrlManager::SetServer(*server);
    if (const auto& assets = LaunchOptions::Current().assetUrl)
        UrlManager::SetAsset(*assets);
    // A headless run waits for the server in real time (a download's progress, a list).
    engine::Application::SetRealTimeWhile(
        [] { return Network::NetworkClient::Shared().ActiveCount() > 0; });
    ServicesStartup::Install();
    EssentialObjectHolder::InstantiateEssentialObjects();
}

void AppDelegate::OnInitializeAfterSceneLoad() {
    // Normally loaded already (the texts asked for the language); a failed load is tried again.
    UserData& user = UserData::Instance();
    user.InitIfNeeded();
    // The save was first read before the tables; ability levels are checked against them now.
    user.ChallengeData().AbilityData().ClampLevelsToSettings();
    // Screen sleep follows the player's no-sleep option, else the system's own setting.
    engine::Platform::Current().SetScreenSaverEnabled(!user.IsNoSleepMode());
    ServicesStartup::AfterFirstScene();
    // Tweens made without an easing move linearly.
    engine::TweenManager::SetDefaultEase(engine::Ease::Linear);
}

}  // namespace quorbit
