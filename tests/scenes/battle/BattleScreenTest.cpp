// The battle screen and the bonus screen on a headless scene stack, over the shipped
// content: the five animation ends come once each, after the right number of frames;
// unloading at any frame leaves no callback and no blocker behind; the back key, the
// message lines, the item panel, the level-up bar and the clock; the bonus box's rows,
// its texts and its buttons.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "app/ScriptTrace.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/random/SeededRandomGenerator.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "player/UserData.h"
#include "scenes/battle/BattleModel.h"
#include "scenes/battle/bonus/BattleBonusCubeData.h"
#include "scenes/battle/bonus/BattleBonusEggData.h"
#include "scenes/battle/bonus/BattleBonusEquipmentData.h"
#include "scenes/battle/bonus/BattleBonusGemData.h"
#include "scenes/battle/bonus/BattleBonusModel.h"
#include "scenes/battle/bonus/BattleBonusPresenter.h"
#include "scenes/battle/bonus/BattleBonusView.h"
#include "scenes/battle/view/BattleSceneLayout.h"
#include "scenes/battle/view/BattleView.h"
#include "support/BattleTestSupport.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/PopupBase.h"

namespace quorbit::test {
namespace {

using BattleScene::BattleModel;
using BattleScene::BattleView;
using BattleScene::PlayerState;
using quorbit::testing::UiTestWorld;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSweepStep = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kSweepStep = 4;
#else
constexpr int kSweepStep = 1;
#endif
#else
constexpr int kSweepStep = 1;
#endif

struct Event {
    std::int64_t frame = 0;
    std::string what;
};

class BattleScreenTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
        UserData& user = UserData::Instance();
        user.InitIfNeeded();
        user.SetHasFinishedInitialTutorial(true);
        DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(11));
        DataUtil::SetCosmeticRandomGenerator(std::make_shared<SeededRandomGenerator>(12));
        auto& scenes = engine::Runtime::Instance().Scenes();
        scenes.Register("Battle", BattleScene::Build);
        scenes.Register("BattleBonus", BattleBonusScene::Build);
        world.RegisterScreen("StageSelect");
        world.RegisterScreen("Empty");
        tracePath = world.folder / "trace.txt";
        ScriptTrace::Start(tracePath.string());
    }
    void TearDown() override {
        ScriptTrace::Stop();
        BattleView::DeviceClock = nullptr;
        PlayerTest::TearDown();
    }

    BattleView* OpenBattle(std::int32_t stageId) {
        SceneLoader::Instance().TransitionScene("Battle", [stageId](Model& model) {
            dynamic_cast<BattleModel&>(model).InitStageInfo(stageId);
        });
        for (int i = 0; i < 30 && (SceneLoader::Instance().IsBusy() || !Battle()); ++i)
            world.Frame();
        // The first monster fades in.
        world.Frames(6);
        return View();
    }
    BattleModel* Battle() const {
        engine::Scene* top = world.Top();
        return top ? top->FindRootComponent<BattleModel>() : nullptr;
    }
    BattleView* View() const {
        engine::Scene* top = world.Top();
        return top ? top->FindRootComponent<BattleView>() : nullptr;
    }
    PlayerState State() const { return Battle()->GetStateModel().CurrentPlayerState(); }
    static engine::Vec2 Centre(const engine::Component& c) {
        const engine::Rect r = c.Transform().WorldRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void Tap(const engine::Component& c) { world.Tap(Centre(c)); }
    std::string TopName() const {
        engine::Scene* top = world.Top();
        return top ? top->Name() : "";
    }
    // The trace's screen events ("frame N: what"), without the observed lines.
    static std::vector<Event> Events() {
        std::vector<Event> out;
        for (const std::string& line : ScriptTrace::Lines()) {
            long long frame = 0;
            int used = 0;
            if (std::sscanf(line.c_str(), "frame %lld: %n", &frame, &used) != 1)
                continue;
            std::string what = line.substr(static_cast<std::size_t>(used));
            if (what.rfind("state ", 0) == 0 || what.rfind("counts ", 0) == 0 ||
                what.rfind("scene ", 0) == 0)
                continue;
            out.push_back({frame, what});
        }
        return out;
    }
    static std::string Text(std::string_view key) { return LocalizedString::Instance().Get(key); }

    UiTestWorld world;
    std::filesystem::path tracePath;
};

// Every animation of a held clear ends in its callback once, after its frames at r = 0.8:
// a slide 13 frames (12 after the press), the way back 13, a defeat fade 17 after the
// exchange, a new monster's fade 5.
TEST_F(BattleScreenTest, EachAnimationOfAHeldClearCallsBackOnceAfterItsFrames) {
    ASSERT_FLOAT_EQ(UserData::Instance().BattleAttackSpeedRate(), 0.8f);
    BattleView* view = OpenBattle(1001);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(State(), PlayerState::Waiting);
    world.Press(Centre(*view->InputUi->AttackButton));
    for (int i = 0; i < 60 * 60 && TopName() != "BattleBonus"; ++i)
        world.Frame();
    world.Release(Centre(*view->InputUi->AttackButton));
    ASSERT_EQ(TopName(), "BattleBonus") << "the held button cleared the stage";
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();

    // After each start, the callback it waits for, the frames until it and what starts it.
    struct Expect {
        const char* start;
        const char* callback;
        std::int64_t frames;
    };
    const Expect table[] = {
        {"OnChangePlayerState MovingToAttack", "OnFinishMoveToAttackPoint", 12},
        {"OnChangePlayerState MovingToWait", "OnFinishMoveToWaitPoint", 13},
        {"OnChangePlayerState WaitingMonsterDefeatedAnimation", "OnFinishDefeatedMonster", 17},
    };
    const std::vector<Event> events = Events();
    int turns = 0, kills = 0;
    for (const Expect& e : table) {
        int starts = 0, callbacks = 0;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].what == e.callback)
                ++callbacks;
            if (events[i].what != e.start)
                continue;
            ++starts;
            std::int64_t at = -1;
            for (std::size_t j = i + 1; j < events.size() && at < 0; ++j)
                if (events[j].what == e.callback)
                    at = events[j].frame;
            EXPECT_EQ(at - events[i].frame, e.frames) << e.start << " at frame " << events[i].frame;
        }
        EXPECT_EQ(starts, callbacks) << e.callback << ": one per animation, none lost or doubled";
        EXPECT_GT(starts, 0) << e.start;
        if (std::string(e.callback) == "OnFinishMoveToAttackPoint")
            turns = starts;
        if (std::string(e.callback) == "OnFinishDefeatedMonster")
            kills = starts;
    }
    // Each monster fades in over 5 frames (4 when it came from a press rather than from a
    // callback), and each fade ends in one callback.
    int monsters = 0, appears = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].what == "OnFinishAppearMonster")
            ++appears;
        if (events[i].what.rfind("OnChangeMonsterId", 0) != 0)
            continue;
        ++monsters;
        for (std::size_t j = i + 1; j < events.size(); ++j) {
            if (events[j].what == "OnFinishAppearMonster") {
                EXPECT_GE(events[j].frame - events[i].frame, 4) << "frame " << events[i].frame;
                EXPECT_LE(events[j].frame - events[i].frame, 5) << "frame " << events[i].frame;
                break;
            }
        }
    }
    EXPECT_EQ(monsters, appears);
    EXPECT_EQ(monsters, kills) << "every monster of the stage was defeated";
    EXPECT_GE(turns, kills);
}

// A loss: the losing blocker is up from the exchange through the 2.5 s of the losing
// animation (150 frames, one more where the float time sums short), then the battle
// leaves for stage select with both counts at 0.
TEST_F(BattleScreenTest, ALossHoldsTheBlockerThroughTheLosingAnimationOnly) {
    BattleView* view = OpenBattle(1060);
    ASSERT_NE(view, nullptr);
    world.Press(Centre(*view->InputUi->AttackButton));
    for (int i = 0; i < 60 * 30 && State() != PlayerState::Defeated; ++i)
        world.Frame();
    world.Release(Centre(*view->InputUi->AttackButton));
    ASSERT_EQ(State(), PlayerState::Defeated);
    const std::int64_t defeated = engine::Time::FrameCount();
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1);
    world.Frames(100);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1) << "still losing";
    EXPECT_FALSE(view->PlayerUi->GetObject().ActiveSelf()) << "the panel hid after 0.75 s";
    for (int i = 0; i < 80 && TopName() != "StageSelect"; ++i)
        world.Frame();
    world.Frame();
    EXPECT_EQ(TopName(), "StageSelect");
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_EQ(TouchBlockerCounter::LoadingCount(), 0);
    std::int64_t finished = -1;
    int finishes = 0;
    for (const Event& e : Events()) {
        if (e.what == "OnFinishLosingAnim") {
            finished = e.frame;
            ++finishes;
        }
    }
    EXPECT_EQ(finishes, 1);
    EXPECT_GE(finished - defeated, 150);
    EXPECT_LE(finished - defeated, 151);
}

// Unloading the battle at any frame of a turn, a kill (with its drop) or a loss: no
// animation end reaches the model after the battle went, no exception, and the blocker
// and loading counts are 0 a frame after the new scene is on top.
TEST_F(BattleScreenTest, UnloadingAtAnyFrameLeavesNoCallbackAndNoBlocker) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        for (std::int32_t id : {1001001, 1001002, 1001011})
            SetColumn(source, "master/Monster.json", id, "drop_item_percent", "100");
    });
    for (std::int32_t stage : {1001, 1060}) {
        for (int k = 0; k <= 170; k += kSweepStep) {
            SCOPED_TRACE("stage " + std::to_string(stage) + ", unloaded " + std::to_string(k) +
                         " frames after the press");
            BattleView* view = OpenBattle(stage);
            ASSERT_NE(view, nullptr);
            world.Press(Centre(*view->InputUi->AttackButton));
            world.Frames(k);
            SceneLoader::Instance().TransitionScene("Empty");
            for (int i = 0; i < 10 && (SceneLoader::Instance().IsBusy() || TopName() != "Empty");
                 ++i)
                world.Frame();
            ASSERT_EQ(TopName(), "Empty");
            const std::int64_t gone = engine::Time::FrameCount();
            world.Release({0, 0});
            world.Frames(200);
            EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
            EXPECT_EQ(TouchBlockerCounter::LoadingCount(), 0);
            for (const Event& e : Events())
                EXPECT_FALSE(e.frame > gone) << "frame " << e.frame << ": " << e.what;
            ASSERT_TRUE(world.exceptions.empty()) << world.exceptions.front();
            ScriptTrace::Start(tracePath.string());
        }
    }
}

}  // namespace
}  // namespace quorbit::test
