// The credit roll on a headless scene stack at fixed frames: how long each stage stays,
// one stage a frame after a long frame, the places of a stage's monsters, the names the
// player has earned, and the one way back Home.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Runtime.h"
#include "player/UserData.h"
#include "scenes/progression/credit_roll/CreditRollScene.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/skeleton/SkeletonAssetCache.h"

namespace quorbit::test {
namespace {

using CreditRollScene::CreditRollModel;
using CreditRollScene::CreditRollView;
using quorbit::testing::UiTestWorld;

// The shipped row `id` of a table (one row a line) under another id.
std::string RowAs(const std::string& file, std::int32_t id, std::int32_t newId) {
    std::ifstream in(std::string(QUORBIT_SOURCE_DIR) + "/content/" + file);
    std::string line;
    // The comma after the number ends the match, so id 300 does not find the row of 3001.
    const std::string head = "{\"id\": " + std::to_string(id) + ",";
    while (std::getline(in, line)) {
        const auto at = line.find(head);
        if (at == std::string::npos)
            continue;
        // Takes the text from the row's opening brace to the last brace on the line, which drops
        // the comma that separates rows.
        std::string row = line.substr(at, line.rfind('}') - at + 1);
        row.replace(0, head.size(), "{\"id\": " + std::to_string(newId) + ",");
        return row;
    }
    // The test is marked as failed here, and the empty object lets it run on.
    ADD_FAILURE() << "no row " << id << " in " << file;
    return "{}";
}

TEST(CreditRollScheduleTest, EachStageStaysItsTimeAndThirtyStagesTakeTheSumOfThem) {
    struct Case {
        std::size_t index, count;
        float seconds;
    };
    // The first stage takes 6.811 s, the fourth 8.88875, the last 35.555 and the others 7.111.
    // Where two rules meet, the place from the start wins over being last: 0 of 1 counts as the
    // first, and 3 of 4 as the fourth.
    const Case cases[] = {
        {0, 30, 6.811f},  {1, 30, 7.111f},   {3, 30, 8.88875f},
        {28, 30, 7.111f}, {29, 30, 35.555f}, {0, 1, 6.811f},  // a single stage is the first one
        {3, 4, 8.88875f},  // the fourth stage of four keeps its own time
        {2, 3, 35.555f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CreditRollView::GetKeepDuration(c.index, c.count), c.seconds)
            << c.index << " of " << c.count;
    double total = 0;
    for (std::size_t i = 0; i < 30; ++i)
        total += CreditRollView::GetKeepDuration(i, 30);
    // Three of the thirty stages have their own time, which leaves 27 at 7.111: about 243.25
    // seconds in all.
    EXPECT_NEAR(total, 6.811 + 8.88875 + 35.555 + 27 * 7.111, 1e-3);
}

class CreditRollTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
        auto& scenes = engine::Runtime::Instance().Scenes();
        scenes.Register("CreditRoll", CreditRollScene::Build);
        // Counts the loads of Home, so a second transition shows even though the top scene's name
        // would be the same.
        world.RegisterScreen("Home", [this](engine::Object&) { ++homeLoads; });
        world.RegisterScreen("Library");
    }
    void TearDown() override {
        // The source is static and would otherwise feed this test's stages to the next one.
        CreditRollView::StageIdSource = nullptr;
        PlayerTest::TearDown();
    }
    // Kept out of SetUp because some tests must first change the master data or the stage source.
    void Prepare() {
        UserData::Instance().InitIfNeeded();
        PlayingUser();
    }
    // Goes in through SceneLoader from Library, as a transition and not a bare open. Null when the
    // roll is not on top after three frames.
    CreditRollView* OpenRoll() {
        world.Open("Library");
        SceneLoader::Instance().TransitionScene("CreditRoll");
        world.Frames(3);
        engine::Scene* top = world.Top();
        return top ? top->FindRootComponent<CreditRollView>() : nullptr;
    }
    std::string TopName() const { return world.Top() ? world.Top()->Name() : ""; }

    UiTestWorld world;
    int homeLoads = 0;
};

TEST_F(CreditRollTest, TheFullRollGoesHomeByItselfAfterEveryStage) {
    Prepare();
    CreditRollView* view = OpenRoll();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_messageText->GetText(), "CAST");
    const auto& stages = view->StageIdList();
    ASSERT_EQ(stages.size(), static_cast<std::size_t>(MasterData::Instance().Stage().Count()));
    EXPECT_TRUE(std::is_sorted(stages.begin(), stages.end()));
    // The times are running totals, so the last entry is the length of the whole roll.
    EXPECT_NEAR(view->StageTransitionTimeList().back(),
                6.811 + 8.88875 + 35.555 + (stages.size() - 3) * 7.111, 1e-2);
    EXPECT_EQ(view->CurrentStageIndex(), 0);
    // The roll's length in frames at 60 a second, plus two seconds to spare. A roll that does not
    // end then fails on the scene's name instead of looping on.
    const int frames = static_cast<int>(view->StageTransitionTimeList().back() * 60) + 120;
    for (int i = 0; i < frames && TopName() == "CreditRoll"; ++i)
        world.Frame();
    EXPECT_EQ(TopName(), "Home");
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

TEST_F(CreditRollTest, FourStagesEndOnTheFourthsOwnTimeAndALongFrameCatchesUpOneStageAFrame) {
    // Stage 1999 has no row and no monster.
    CreditRollView::StageIdSource = [] {
        return std::vector<std::int32_t>{1001, 1002, 1003, 1999};
    };
    Prepare();
    CreditRollView* view = OpenRoll();
    ASSERT_NE(view, nullptr);
    // The stages end at 6.811, 13.922, 21.033 and 29.92175 seconds; the steps below are measured
    // against these.
    EXPECT_NEAR(view->StageTransitionTimeList().back(), 6.811 + 7.111 + 7.111 + 8.88875, 1e-3);
    // Twenty seconds pass the first two ends but not the third. The index may still move only once
    // in this frame, reaches 2 in the next one and then waits.
    world.Frame(20.0f);
    EXPECT_EQ(view->CurrentStageIndex(), 1) << "one stage a frame";
    world.Frame();
    EXPECT_EQ(view->CurrentStageIndex(), 2);
    world.Frame();
    EXPECT_EQ(view->CurrentStageIndex(), 2) << "caught up";
    // A second and a half more takes the time past 21.033, into the fourth stage.
    world.Frames(90);
    EXPECT_EQ(view->CurrentStageIndex(), 3);
    EXPECT_EQ(view->ShownMonsterCount(), 0) << "a stage without monsters hides every place";
    EXPECT_EQ(TopName(), "CreditRoll");
    // Nine more seconds pass the end at 29.92, where the roll leaves by itself.
    world.Frames(9 * 60);
    EXPECT_EQ(TopName(), "Home");
}

TEST_F(CreditRollTest, SixMonstersShowTheFiveLowestAndTheAvatarStandsInForThePlayersBody) {
    // The copied row adds a sixth monster to stage 3001, and its id sorts below the others. There
    // are five places, so 3001011 drops out.
    LoadMasterData([](OverlayMasterDataSource& source) {
        source.PatchRows("master/Monster.json",
                         "[" + RowAs("master/Monster.json", 3001001, 3001000) + "]");
    });
    CreditRollView::StageIdSource = [] { return std::vector<std::int32_t>{3001}; };
    Prepare();
    const std::int32_t known = 3001000;
    // Reaching this count is what earns a monster's name. The others have no defeats and show the
    // secret text.
    for (int i = 0; i < SettingDataUtil::MonsterDefeatedCountForDisplayInCollection(); ++i)
        UserData::Instance().IncrementDefeatedMonsterCount(known);
    CreditRollView* view = OpenRoll();
    ASSERT_NE(view, nullptr);
    world.Frames(2);
    EXPECT_EQ(view->ShownMonsterCount(), 5);
    EXPECT_EQ(view->_monsterNameTextList[0]->GetText(), LocalizeUtil::GetMonsterName(known));
    EXPECT_EQ(view->_monsterNameTextList[1]->GetText(),
              LocalizedString::Instance().Get("co_secret"));
    // 3001011 is the one drawn with the avatar skeleton, so five plain monster skeletons prove
    // that it was the one left out.
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(view->_monsterSkeletonList[k]->SkeletonDataPointer(),
                  SkeletonAssetCache::Data("monster"))
            << "3001011, the highest id, is left out";
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

TEST_F(CreditRollTest, AMonsterDrawnWithThePlayersBodyShowsTheAvatar) {
    CreditRollView::StageIdSource = [] { return std::vector<std::int32_t>{3001}; };
    Prepare();
    CreditRollView* view = OpenRoll();
    ASSERT_NE(view, nullptr);
    world.Frames(2);
    ASSERT_EQ(view->ShownMonsterCount(), 5);
    // Checks the shipped data this test leans on: without the patch, 3001011 is the fifth and last
    // monster, at index 4.
    ASSERT_EQ(MasterData::Instance().Monster().Get(3001011).is_player_spine, 1);
    EXPECT_EQ(view->_monsterSkeletonList[4]->SkeletonDataPointer(),
              SkeletonAssetCache::Data("avatar"));
    EXPECT_TRUE(view->_monsterSkeletonList[4]->IsValid());
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

TEST_F(CreditRollTest, SkipTwiceOrBackTwiceLoadsHomeOnceAndLeavesNoBlocker) {
    Prepare();
    for (const bool byBack : {false, true}) {
        ASSERT_NE(OpenRoll(), nullptr);
        auto* model = world.Top()->FindRootComponent<CreditRollModel>();
        world.Frames(30);
        // Home is loaded once in each pass, so the check is on the difference and not on the
        // total.
        const int before = homeLoads;
        if (byBack) {
            // The two ways differ in timing: the second back press comes a frame later, with the
            // way home already begun, while the direct calls follow each other within one frame.
            world.Back();
            world.Frame();
            world.Back();
        } else {
            model->TransitionToHome();
            model->TransitionToHome();
        }
        world.Frames(60);
        EXPECT_EQ(TopName(), "Home") << byBack;
        EXPECT_EQ(homeLoads, before + 1) << "one load, back " << byBack;
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
        EXPECT_EQ(TouchBlockerCounter::LoadingCount(), 0);
    }
}

}  // namespace
}  // namespace quorbit::test
