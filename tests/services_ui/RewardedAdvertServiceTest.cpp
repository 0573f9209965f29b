/*
 * Checks what a player gets from a rewarded video: the reward once it is earned, or an explaining
 * popup when the load fails. Requests enter through PlayerServices and are met by a scripted
 * provider, installed in the ad manager singleton, which stays silent until a test answers. The
 * tests therefore mix requests, answers and world frames, then read the reward counter and the
 * open popups.
 */
#include "services_ui/ads/RewardedAdvertService.h"

#include <gtest/gtest.h>

#include "ScriptedAdProvider.h"
#include "player/PlayerServices.h"
#include "services_ui/ads/AdManager.h"
#include "support/UiTestWorld.h"
#include "ui/popup/CommonPopup.h"

namespace quorbit::testing {
namespace {

using Kind = engine::AdProvider::FullScreenKind;

class RewardedAdvertServiceTest : public ::testing::Test {
protected:
    // AnswerInit has an effect only after Init has handed the provider its callback, so the answer
    // must follow Init.
    RewardedAdvertServiceTest() {
        ads.ResetForTests();
        provider = std::make_shared<ScriptedAdProvider>();
        ads.SetProvider(provider);
        PlayerServices::SetRewardedAdvert(&RewardedAdvertService::Instance());
        world.RegisterScreen("Home");
        world.Open("Home");
        ads.Init();
        provider->AnswerInit(true);
        world.Frame();
    }
    // This state is shared by the whole process, so it is put back while world and provider,
    // destroyed after this body, still exist.
    ~RewardedAdvertServiceTest() override {
        PlayerServices::SetRewardedAdvert(nullptr);
        ads.ResetForTests();
    }
    // What the player state does for a video it pays for.
    void WatchAsThePlayerStateDoes() {
        PlayerServices::RewardedAdvert().ShowRewardedAd(
            [this] { ++rewarded; },
            [](const std::string& message, std::int32_t code) {
                PlayerServices::RewardedAdvert().OpenAdErrorPopup(message, code);
            });
    }
    std::vector<CommonPopup*> Popups() {
        return world.TopCanvas().GetComponentsInChildren<CommonPopup>();
    }

    UiTestWorld world;
    AdManager& ads = AdManager::Instance();
    std::shared_ptr<ScriptedAdProvider> provider;
    int rewarded = 0;
};

TEST_F(RewardedAdvertServiceTest, AVideoThePlayerStatePaysForPlaysAsTheGamesAdvert) {
    // AnswerLoad throws when no load is open, so this also proves that a rewarded video was
    // requested before the player asked for one.
    auto* ad = provider->AnswerLoad(Kind::Rewarded);
    WatchAsThePlayerStateDoes();
    ASSERT_EQ(ad->shows, 1);
    ad->EarnReward();
    ad->Close();
    world.Frames(2);
    EXPECT_EQ(rewarded, 1);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(RewardedAdvertServiceTest, AVideoThatDoesNotPlayIsExplainedInAPopupAndPaysNothing) {
    WatchAsThePlayerStateDoes();
    provider->FailLoad(Kind::Rewarded, {"No fill", 3});
    world.Frames(30);
    EXPECT_EQ(rewarded, 0);
    const auto popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_FALSE(popups.front()->BodyText()->GetText().empty());
}

}  // namespace
}  // namespace quorbit::testing
