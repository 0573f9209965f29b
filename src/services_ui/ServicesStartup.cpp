/*
 * Wires service implementations into other layers through callbacks, shared objects and raw
 * pointers. Install hands over lambdas that read the user data when called, so the player's level
 * is the current one at each call. Scores from the player state pass through SocialLeaderboard to
 * SocialUtil and on to the LocalGameServices installed here. AfterFirstScene relies on Install
 * having run, since the sign-in does nothing without installed services.
 */
#include "services_ui/ServicesStartup.h"

#include "core/Constant.h"
#include "core/Settings.h"
#include "data/text/LocalizeUtil.h"
#include "engine/core/Platform.h"
#include "player/PlayerServices.h"
#include "player/UserData.h"
#include "services/social/SocialUtil.h"
#include "services_ui/ads/AdManager.h"
#include "services_ui/ads/AdScriptCommands.h"
#include "services_ui/ads/HouseAdProvider.h"
#include "services_ui/ads/RewardedAdvertService.h"
#include "services_ui/model/FrontCanvasNetworkUi.h"
#include "services_ui/social/LocalGameServices.h"
#include "ui/popup/RewardIconSlot.h"
#include "ui/reward/RewardIconUi.h"

namespace quorbit {
namespace {

// The player state's score senders report through the game-services client.
class SocialLeaderboard final : public ILeaderboard {
public:
    // Adds no checks here: SocialUtil drops the score in a development build or when nobody is
    // signed in.
    void ReportScore(const std::string& leaderboardId, std::int64_t score) override {
        SocialUtil::ReportScore(leaderboardId, score);
    }
};

// Passed to LocalGameServices as a function, so the user data is read when it is called and not
// during Install. A missing id becomes "local" and a missing name an empty string.
LocalGameServices::Player CurrentPlayer() {
    const UserData& user = UserData::Instance();
    return {user.ConflictableUserId().value_or("local"), user.UserName().value_or("")};
}

}  // namespace

void ServicesStartup::Install() {
    LocalizeUtil::SetPlayerLevelProvider(
        [] { return UserData::Instance().BattleBaseData().Level(); });
    LocalizeUtil::SetIsAndroidProvider([] { return engine::Platform::Current().IsAndroid(); });

    Network::NetworkUi::Install(std::make_shared<FrontCanvasNetworkUi>());

    // The popups' icon slots show the reward icon widget.
    RewardIconSlot::SetBuilder([](engine::Object& slot, GlobalRewardType type, std::int32_t id,
                                  std::optional<std::int64_t> count, bool isBoosted) {
        RewardIconUi::Create(slot)->Init(type, id, count, isBoosted);
    });

    // The desktop's house adverts, unless switched off (then shows complete at once).
    const Settings& settings = Settings::Instance();
    // Adverts count as enabled when the setting is absent. When they are off, no provider is set
    // here.
    if (settings.GetBool("ads.enabled", true)) {
        // Each of the two settings objects gets only the field for its kind of advert and keeps
        // the defaults for the rest. Without configured values the countdown is 5 seconds and the
        // close delay 3.
        HouseAdOverlay::Settings rewarded;
        rewarded.countdownSeconds =
            static_cast<float>(settings.GetDouble("ads.rewarded_countdown_seconds", 5.0));
        HouseAdOverlay::Settings interstitial;
        interstitial.closeDelaySeconds =
            static_cast<float>(settings.GetDouble("ads.interstitial_close_delay_seconds", 3.0));
        AdManager::Instance().SetProvider(
            std::make_shared<HouseAdProvider>(HouseAdCreative::Builtin, rewarded, interstitial));
    }

    // The videos the player state pays for play as these adverts.
    PlayerServices::SetRewardedAdvert(&RewardedAdvertService::Instance());

    // Static because PlayerServices is given its address; a plain local would be gone once Install
    // returns.
    static SocialLeaderboard leaderboard;
    PlayerServices::SetLeaderboard(&leaderboard);
    using Ids = Constant::Platform::iOS::LeaderboardId;
    // Each tab pairs a leaderboard id with a label key. A score reported under another id has no
    // tab in this list.
    SocialUtil::Install(std::make_shared<LocalGameServices>(
        CurrentPlayer, std::vector<LocalGameServices::BoardTab>{
                           {Ids::Level, "co_ranking_tab_level"},
                           {Ids::SecretScore, "co_ranking_tab_secret_score"},
                           {Ids::ChallengeScore, "co_ranking_tab_challenge_score"}}));
}

// SocialUtil ignores the sign-in result, so start-up goes on the same way whether it succeeds or
// fails.
void ServicesStartup::AfterFirstScene() {
    SocialUtil::SignIn();
}

void ServicesStartup::RegisterScriptCommands(engine::ScriptRunner& script) {
    AdScriptCommands::Register(script);
}

}  // namespace quorbit
