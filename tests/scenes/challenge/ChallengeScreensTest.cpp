// The challenge screens on a headless scene stack, for the rows of the back key and of a
// popup's scene going while it shows: the hub's back returns Home; a popup's back closes
// it, and a second back while it hides does nothing more; the result ignores the back
// key; a popup scene unloaded in the middle of its show leaves no blocker behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ChallengeTestSupport.h"
#include "app/SceneLoader.h"
#include "engine/core/Runtime.h"
#include "scenes/challenge/ability_shop/ChallengeAbilityShopScene.h"
#include "scenes/challenge/recover_stamina/ChallengeRecoverStaminaScene.h"
#include "scenes/challenge/result/ChallengeBattleResultModel.h"
#include "scenes/challenge/result/ChallengeBattleResultScene.h"
#include "scenes/challenge/top/ChallengeTopScene.h"
#include "scenes/challenge/trade_shop/ChallengeTradeShopScene.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/tutorial/AdditionalTutorial.h"

namespace quorbit::test {
namespace {

using quorbit::testing::UiTestWorld;

// Each test begins on the hub, reached from Home through a real scene transition. The world
// advances only when a test asks for frames or seconds, so every wait for an animation is written
// out in the test.
class ChallengeScreensTest : public ChallengeTest {
protected:
    void SetUp() override {
        ChallengeTest::SetUp();
        PlayingUser();
        AddHatchedPet();
        // Both tutorials are recorded as seen before the scenes open, so the hub and the ability
        // shop start without a first visit pending.
        for (const auto type : {AdditionalTutorial::Type::ChallengeTop,
                                AdditionalTutorial::Type::ChallengeAbilityShop})
            UserData::Instance().AdditionalTutorialData().AddConfirmedTutorial(
                static_cast<std::int32_t>(type));
        auto& scenes = engine::Runtime::Instance().Scenes();
        scenes.Register("ChallengeTop", ChallengeTopScene::Build);
        scenes.Register("ChallengeAbilityShop", ChallengeAbilityShopScene::Build);
        scenes.Register("ChallengeTradeShop", ChallengeTradeShopScene::Build);
        scenes.Register("ChallengeRecoverStamina", ChallengeRecoverStaminaScene::Build);
        scenes.Register("ChallengeBattleResult", ChallengeBattleResultScene::Build);
        world.RegisterScreen("Home");
        world.Open("Home");
        SceneLoader::Instance().TransitionScene("ChallengeTop");
        world.Seconds(1.0f);
    }
    // An empty name stands for an empty stack, so a wrong expectation fails by comparison instead
    // of dereferencing null.
    std::string TopName() const { return world.Top() ? world.Top()->Name() : ""; }
    std::size_t Loaded() const { return engine::Runtime::Instance().Scenes().LoadedCount(); }
    // The wait lets the popup finish showing before the caller acts on it. The unload test must
    // not use this helper, because it needs the popup in mid-show.
    void Add(const std::string& name) {
        SceneLoader::Instance().AddScene(name);
        world.Seconds(0.6f);
    }

    UiTestWorld world;
};

TEST_F(ChallengeScreensTest, TheBackKeyLeavesTheHubClosesItsPopupsOnceAndSparesTheResult) {
    ASSERT_EQ(TopName(), "ChallengeTop");
    // The last row presses back again one frame after the first press, while the popup is still
    // hiding. If that second press reached the hub, the top scene would end up as Home and the
    // check below would fail.
    const struct {
        const char* popup;
        bool secondBackWhileHiding;
    } rows[] = {{"ChallengeAbilityShop", false},
                {"ChallengeTradeShop", false},
                {"ChallengeRecoverStamina", false},
                {"ChallengeRecoverStamina", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.popup) + (row.secondBackWhileHiding ? ", back twice" : ""));
        Add(row.popup);
        ASSERT_EQ(TopName(), row.popup);
        world.Back();
        if (row.secondBackWhileHiding) {
            world.Frame();
            world.Back();
        }
        world.Seconds(1.0f);
        EXPECT_EQ(TopName(), "ChallengeTop") << "the popup closes and only the popup";
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    }

    const ChallengeBattleResultScene::ResultData record(45, false, false, 3, 1001001, "Mochi");
    // The callback fills the model with its record as the scene is added. It captures the record
    // by copy, and its cast is unchecked, so the scene name must be the one whose model really is
    // a ChallengeBattleResultModel.
    SceneLoader::Instance().AddScene("ChallengeBattleResult", [record](Model& model) {
        static_cast<ChallengeBattleResultScene::ChallengeBattleResultModel&>(model).InitInfo(
            record);
    });
    world.Seconds(1.0f);
    ASSERT_EQ(TopName(), "ChallengeBattleResult");
    world.Back();
    world.Seconds(1.0f);
    EXPECT_EQ(TopName(), "ChallengeBattleResult") << "the result leaves only by its button";
    // The back key has just been shown to leave the result open, so the test unloads it directly
    // to uncover the hub for the last row.
    SceneLoader::Instance().UnloadTopScene();
    world.Seconds(1.0f);

    ASSERT_EQ(TopName(), "ChallengeTop");
    world.Back();
    world.Seconds(1.0f);
    EXPECT_EQ(TopName(), "Home");
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

// Unloading skips the popup's own closing, so the touch block taken by the show has to be given
// back by the teardown itself.
TEST_F(ChallengeScreensTest, APopupSceneUnloadedWhileItShowsLeavesNoBlocker) {
    for (const char* popup :
         {"ChallengeAbilityShop", "ChallengeTradeShop", "ChallengeRecoverStamina"}) {
        SCOPED_TRACE(popup);
        // Taken again for each popup, so a scene left over from one row shows up as a wrong count
        // in that row.
        const std::size_t before = Loaded();
        SceneLoader::Instance().AddScene(popup);
        // Until the popup's show has begun.
        for (int i = 0; i < 60 && TopName() != popup; ++i)
            world.Frame();
        // The loop above gives up after 60 frames, and this check turns a popup that never arrived
        // into a failure.
        ASSERT_EQ(TopName(), popup);
        world.Frames(2);
        // Without a blocker held at this moment, the zero counts expected below would pass without
        // proving anything.
        ASSERT_GT(TouchBlockerCounter::BlockingCount(), 0) << "the show holds the touch";
        engine::Runtime::Instance().Scenes().UnloadAsync(world.Top()).Forget();
        world.Frame();
        world.Frame();
        EXPECT_EQ(Loaded(), before);
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
        EXPECT_EQ(TouchBlockerCounter::PendingReductions(), 0);
        // Checked once more after half a second, so that a blocker added or released late is
        // noticed too.
        world.Seconds(0.5f);
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    }
}

}  // namespace
}  // namespace quorbit::test
