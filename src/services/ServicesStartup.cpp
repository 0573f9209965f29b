/*
 * Connects the lower layers to the services at start-up by handing them callbacks and objects.
 * Scores from the player state pass through the leaderboard adapter to SocialUtil, which Install
 * gives a local game-services client. Install has to come before AfterFirstScene, since signing in
 * uses that client.
 */
#include "services/ServicesStartup.h"

#include "app/core/Constant.h"
#include "data/text/LocalizeUtil.h"
#include "engine/core/Platform.h"
#include "player/PlayerServices.h"
#include "player/UserData.h"
#include "services/model/FrontCanvasNetworkUi.h"
#include "services/social/LocalGameServices.h"
#include "services/social/SocialUtil.h"

namespace quorbit {
namespace {

// The player state's score senders report through the game-services client.
class SocialLeaderboard final : public ILeaderboard {
public:
    void ReportScore(const std::string& leaderboardId, std::int64_t score) override {
        SocialUtil::ReportScore(leaderboardId, score);
    }
};

// Falls back to the id "local" and an empty name while the player has none.
LocalGameServices::Player CurrentPlayer() {
    const UserData& user = UserData::Instance();
    return {user.ConflictableUserId().value_or("local"), user.UserName().value_or("")};
}

}  // namespace

void ServicesStartup::Install() {
    // The lambda reads the level when it is called, so texts follow later level changes.
    LocalizeUtil::SetPlayerLevelProvider(
        [] { return UserData::Instance().BattleBaseData().Level(); });
    LocalizeUtil::SetIsAndroidProvider([] { return engine::Platform::Current().IsAndroid(); });

    Network::NetworkUi::Install(std::make_shared<FrontCanvasNetworkUi>());

    // Static because only its address is handed over; it must outlive this function.
    static SocialLeaderboard leaderboard;
    PlayerServices::SetLeaderboard(&leaderboard);
    using Ids = Constant::Platform::iOS::LeaderboardId;
    // CurrentPlayer is passed as a function, so no player data is read on this line. Each tab
    // pairs a leaderboard id with a text key for its title.
    SocialUtil::Install(std::make_shared<LocalGameServices>(
        CurrentPlayer, std::vector<LocalGameServices::BoardTab>{
                           {Ids::Level, "co_ranking_tab_level"},
                           {Ids::SecretScore, "co_ranking_tab_secret_score"},
                           {Ids::ChallengeScore, "co_ranking_tab_challenge_score"}}));
}

void ServicesStartup::AfterFirstScene() {
    SocialUtil::SignIn();
}

}  // namespace quorbit
