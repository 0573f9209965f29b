// The run screen itself, windowless, on the real scene loader and front canvas: the lanes
// of a new and a resumed run, fights played by real presses (an exchange answered inside
// its own last callback), the defeat and the lane that grows back, the stair's wipe and its
// timing, the rush's draws, the loss, the back key, the message texts, and a scene
// unloaded at every frame of each animation leaving no blocker and no callback behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"
#include "player/UserData.h"
#include "scenes/challenge/battle/ChallengeBattleScene.h"
#include "scenes/challenge/inventory/ChallengeBattleInventoryScene.h"
#include "scenes/challenge/result/ChallengeBattleResultScene.h"
#include "support/ChallengeRunTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/PopupBase.h"
#include "ui/tutorial/AdditionalTutorial.h"

namespace quorbit::test {
namespace {

using ChallengeBattleScene::ChallengeBattleModel;
using ChallengeBattleScene::ChallengeBattleView;
using ChallengeBattleScene::MessageUi;
using ChallengeBattleScene::PointRushUi;
using quorbit::testing::UiTestWorld;

// Fixture that drives the real screen through UiTestWorld: a test builds a run and a floor, opens
// the scene, taps or presses at button centres, steps frames, and then compares what the view
// shows with what the run's model holds.
class ChallengeBattleScreenTest : public ChallengeRunTest {
protected:
    void SetUp() override {
        ChallengeRunTest::SetUp();
        // Every tips popup was read: nothing opens over the screen by itself.
        for (const auto type : {AdditionalTutorial::Type::ChallengeBattleDefault,
                                AdditionalTutorial::Type::ChallengeBattleConfrontingMonster,
                                AdditionalTutorial::Type::ChallengeBattlePointRush}) {
            UserData::Instance().AdditionalTutorialData().AddConfirmedTutorial(
                static_cast<std::int32_t>(type));
        }
        // The clock hook belongs to the class, not to one view, so it must be set before the scene
        // is built and taken back in TearDown. Otherwise the fixed time would carry over into
        // later tests.
        ChallengeBattleView::LocalClock = [] { return std::string("12:34"); };
        engine::Runtime::Instance().Scenes().Register("ChallengeBattle",
                                                      ChallengeBattleScene::Build);
        world.RegisterScreen("ChallengeTop");
        // The unload test opens this screen to replace the battle scene in the middle of an
        // animation.
        world.RegisterScreen("Empty");
        engine::Runtime::Instance().Scenes().Register("ChallengeBattleResult",
                                                      ChallengeBattleResultScene::Build);
        engine::Runtime::Instance().Scenes().Register("ChallengeBattleInventory",
                                                      ChallengeBattleInventoryScene::Build);
    }
    void TearDown() override {
        ChallengeBattleView::LocalClock = {};
        ChallengeRunTest::TearDown();
    }

    // Opens the battle scene and steps three frames before handing out the view. The flag is
    // captured by value because the callback may run after this call has moved on. A model of
    // another type makes the reference cast throw std::bad_cast. The check for collected
    // exceptions is not fatal, so a test goes on after it fails.
    ChallengeBattleView& Open(bool isResumed) {
        SceneLoader::Instance().TransitionScene("ChallengeBattle", [isResumed](Model& m) {
            dynamic_cast<ChallengeBattleModel&>(m).InitInfo(isResumed);
        });
        world.Frames(3);
        EXPECT_EQ(world.exceptions, std::vector<std::string>{});
        return View();
    }
    // Looked up again on each call in the top scene and dereferenced without a check, so the
    // battle scene must be on top. A reference from an earlier Open belongs to that earlier scene;
    // tests that reopen the screen in a loop take a new one each time.
    ChallengeBattleView& View() { return *world.Top()->FindRootComponent<ChallengeBattleView>(); }
    ChallengeBattleModel& RunModel() {
        return *world.Top()->FindRootComponent<ChallengeBattleModel>();
    }
    // A null pointer counts as not shown, and an object that is itself on but sits under a
    // switched-off parent does too.
    static bool Shown(engine::Object* o) { return o && o->ActiveInHierarchy(); }
    static bool Shown(VnButton* b) { return b && b->GetObject().ActiveInHierarchy(); }
    // What the three lanes show, "-" for a lane switched off.
    std::string Lanes() {
        std::string out;
        for (const Lane lane : ChallengeBattleScene::RouteUi::Directions) {
            auto& button = View().Route.Button(lane);
            if (!Shown(button.SelectButton)) {
                out += "-";
                continue;
            }
            switch (*button.ShownType()) {
                case ChallengeRouteNodeType::Monster:
                    out += *button.ShowsBoss() ? "B" : "M";
                    break;
                case ChallengeRouteNodeType::ChallengeBonusShop:
                    out += "$";
                    break;
                case ChallengeRouteNodeType::Recovery:
                    out += "R";
                    break;
                case ChallengeRouteNodeType::PointRush:
                    out += "P";
                    break;
                case ChallengeRouteNodeType::Stair:
                    out += "S";
                    break;
            }
        }
        return out;
    }
    void TapLane(Lane lane) {
        world.Tap(View().Route.Button(lane).SelectButton->Transform().WorldRect().Center());
    }
    // The first lane from the left that shows this kind of node.
    void TapFirst(ChallengeRouteNodeType type) {
        for (const Lane lane : ChallengeBattleScene::RouteUi::Directions) {
            auto& button = View().Route.Button(lane);
            if (Shown(button.SelectButton) && button.ShownType() == type) {
                TapLane(lane);
                return;
            }
        }
        ADD_FAILURE() << "no lane shows node type " << static_cast<int>(type) << ": " << Lanes();
    }
    engine::Vec2 CentreOf(VnButton* button) { return button->Transform().WorldRect().Center(); }
    std::string Message() { return View()._messageUi._messageText->GetText(); }
    static std::string Text(const char* key) { return LocalizedString::Instance().Get(key); }
    // The count is global rather than kept by a view, so it can still be read after the battle
    // scene is gone, which the unload test relies on.
    static int Blockers() { return TouchBlockerCounter::BlockingCount(); }
    // Gathers the popups under all root objects of the top scene and takes the last one found as
    // the newest. The ASSERTs leave only this helper, not the calling test, so callers check the
    // effect of the OK themselves.
    void ConfirmNewestPopup() {
        std::vector<PopupBase*> popups;
        for (const auto& root : world.Top()->RootObjects())
            root->GetComponentsInChildren(popups);
        ASSERT_FALSE(popups.empty());
        ASSERT_NE(popups.back()->OkButton(), nullptr);
        world.Tap(CentreOf(popups.back()->OkButton()));
    }

    // Built with the fixture before SetUp, which already registers screens on it, and destroyed
    // after TearDown has run.
    UiTestWorld world;
};

TEST_F(ChallengeBattleScreenTest, ANewRunShowsItsLanesAtOnceWithTheirNodesAndNoWipe) {
    BeginRun(100, 20);
    // The nodes fill the lanes from the left in list order, and any beyond the third wait in the
    // pool. Tests choose the length of this list to decide whether an emptied lane can be
    // refilled.
    SetFloor({Monster(kWeakMob, 30, 5), Bare(ChallengeRouteNodeType::Recovery),
              Bare(ChallengeRouteNodeType::ChallengeBonusShop)});
    ChallengeBattleView& view = Open(false);
    EXPECT_EQ(Lanes(), "MR$");
    EXPECT_EQ(Message(), Text("cb_route"));
    EXPECT_FALSE(Shown(&view._uiTransition->GetObject()));
    EXPECT_FALSE(Shown(view.Battle._root));
    EXPECT_FALSE(Shown(view.PointRush._root));
    EXPECT_EQ(view.Pet._petHpText->GetText(), "100");
    EXPECT_EQ(view._currentTimeText->GetText(), "12:34");
    EXPECT_EQ(view.Route.LeftRouteButtonUi._monsterNodeUi._hpText->GetText(), "30");
    EXPECT_EQ(Blockers(), 0);
    // The inventory opens over the lanes from its button; the back key closes it alone.
    EXPECT_TRUE(Shown(&view.AddInventorySceneButton->GetObject()));
    // From here the inventory is the top scene, so View() and Lanes() must not be called until the
    // back key has closed it.
    world.Tap(CentreOf(view.AddInventorySceneButton));
    world.Frames(3);
    EXPECT_EQ(world.Top()->Name(), "ChallengeBattleInventory");
    EXPECT_EQ(world.exceptions, std::vector<std::string>{});
    world.Seconds(0.5f);  // opened
    world.Back();
    world.Seconds(0.5f);
    EXPECT_EQ(world.Top()->Name(), "ChallengeBattle");
    EXPECT_EQ(Blockers(), 0);
    // The back key does nothing on the lanes.
    world.Back();
    world.Frames(2);
    EXPECT_EQ(world.Top()->Name(), "ChallengeBattle");
    EXPECT_EQ(Lanes(), "MR$");
}

TEST_F(ChallengeBattleScreenTest, AHeldAttackPlaysExchangesUntilTheMonsterFallsAndItsLaneShrinks) {
    BeginRun(100, 20);
    SetFloor({Monster(kWeakMob, 30, 5), Bare(ChallengeRouteNodeType::Recovery)});
    ChallengeBattleView& view = Open(false);
    TapLane(Lane::Left);
    world.Frames(2);
    EXPECT_FALSE(Shown(view.Route._root)) << "the lanes leave for the fight";
    EXPECT_TRUE(Shown(view.Battle.NormalAttackButton));
    EXPECT_EQ(Message(), MessageUi::AppearText(kWeakMob));
    // Every exchange: the monster misses, the pet hits for 20 (two exchanges end it).
    Lots({true, true, true, true});
    world.Press(CentreOf(view.Battle.NormalAttackButton));
    // Each exchange is answered in its sequence's last callback; none may be refused.
    for (int i = 0; i < 60 && Run().RouteData().IsConfrontingMonster(); ++i)
        world.Frame();
    world.Release(CentreOf(view.Battle.NormalAttackButton));
    EXPECT_EQ(world.exceptions, std::vector<std::string>{});
    ASSERT_FALSE(Run().RouteData().IsConfrontingMonster());
    // The model ends the fight before the screen has played the strike, so the HP text is read
    // after a short wait. The second hit of 20 on the remaining 10 HP shows 0, not a negative
    // number.
    world.Seconds(0.2f);  // the last strike lands
    EXPECT_EQ(view.Battle._monsterHpText->GetText(), "0");
    EXPECT_GT(Blockers(), 0) << "the defeat blocks input";
    // Long enough for the 0.4 s defeat and the longer, 0.8 s lane change together.
    world.Seconds(1.5f);
    EXPECT_EQ(Blockers(), 0);
    EXPECT_TRUE(Shown(view.Route._root));
    // The left lane took the next node of the pool or went empty.
    EXPECT_EQ(Lanes(), Run().RouteData().GetRouteNode(Lane::Left) ? "RR-" : "-R-");
    // Compared with the run's own total, so the check holds whatever coins the defeat paid.
    EXPECT_EQ(view.GainedChallengeCoin._countText->GetText(),
              std::to_string(Run().GainedChallengeCoin()));
}

// Runs the same one-hit defeat on two floors. With four nodes the pool still holds one, so the
// lane shrinks and grows back in 0.8 s and shows "RRR"; with three nodes nothing is left and it
// only shrinks in 0.3 s, giving "-RR".
TEST_F(ChallengeBattleScreenTest, TheDefeatReportsItsLaneAfterPointFourSecondsAndTheLaneGrowsBack) {
    struct Case {
        std::vector<Node> floor;
        float laneSeconds;  // the lane's change: grown back, or only shrunk away
        const char* lanes;
    };
    const Case cases[] = {
        {{Monster(kWeakMob, 30, 5), Bare(ChallengeRouteNodeType::Recovery),
          Bare(ChallengeRouteNodeType::Recovery), Bare(ChallengeRouteNodeType::Recovery)},
         0.8f,
         "RRR"},
        {{Monster(kWeakMob, 30, 5), Bare(ChallengeRouteNodeType::Recovery),
          Bare(ChallengeRouteNodeType::Recovery)},
         0.3f,
         "-RR"},
    };
    // The second value is the pet's damage: 50 fells the 30 HP monster in a single exchange, so
    // two lots and one short press are enough.
    BeginRun(100, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lanes);
        // Seeding again before a fresh run gives both cases the same starting draws.
        Seed(11);
        StartRun(petId);
        SetFloor(c.floor);
        ChallengeBattleView& view = Open(false);
        TapLane(Lane::Left);
        world.Frames(2);
        Lots({true, true});
        world.Press(CentreOf(view.Battle.NormalAttackButton));
        world.Release(CentreOf(view.Battle.NormalAttackButton));
        // The strike takes 0.167 s, then the defeat 0.4 s before the lane is reported.
        int frames = 2;
        while (!Shown(view.Route._root) && frames < 120) {
            world.Frame();
            ++frames;
        }
        EXPECT_NEAR(frames / 60.0f, 0.167f + 0.4f, 3.5f / 60.0f);
        EXPECT_GT(Blockers(), 0);
        // The lane change is timed from the frame the lanes reappear, and is checked 0.05 s before
        // and after its end: at 0.75 s and 0.85 s for the refilled lane, at 0.25 s and 0.35 s for
        // the empty one.
        world.Seconds(c.laneSeconds - 0.05f);
        EXPECT_GT(Blockers(), 0) << "the lane still turns";
        world.Seconds(0.1f);
        EXPECT_EQ(Blockers(), 0);
        EXPECT_EQ(Lanes(), c.lanes);
        EXPECT_EQ(world.exceptions, std::vector<std::string>{});
    }
}

TEST_F(ChallengeBattleScreenTest,
       TheStairWipesForOnePointTwoSecondsAndChangesTheBackgroundUnderCover) {
    BeginRun(100, 20);
    SetFloor({Bare(ChallengeRouteNodeType::Stair)});
    ChallengeBattleView& view = Open(false);
    const std::int32_t firstStage = view.Background._shownStageId;
    TapFirst(ChallengeRouteNodeType::Stair);
    // The stair asks first (the floor keeps nodes it would give up); its OK climbs.
    ASSERT_EQ(Run().ProgressData()->Floor(), 1);
    // Gives the popup time to open before its OK is tapped. The floor must still be 1 before that,
    // which shows that the tap on the stair alone does not climb.
    world.Frames(20);
    ConfirmNewestPopup();
    world.Frames(9);  // the popup's hide animation, then its OK
    ASSERT_EQ(Run().ProgressData()->Floor(), 2);
    EXPECT_GT(Blockers(), 0);
    EXPECT_TRUE(Shown(&view._uiTransition->GetObject()));
    // The waits add up from the climb: at 0.2 s the old background still shows, at 0.267 s the new
    // one does, at about 1.12 s input is still blocked, and at about 1.22 s, just past the 1.2 s
    // wipe, it is free.
    world.Seconds(0.2f);
    EXPECT_EQ(view.Background._shownStageId, firstStage) << "not yet covered";
    world.Seconds(0.067f);
    // Read from floor 2's row, so the expectation follows the content instead of a fixed id.
    const std::int32_t secondStage = MasterData::Instance().ChallengeFloor().Get(2).visual_stage_id;
    EXPECT_EQ(view.Background._shownStageId, secondStage);
    // The wipe covers the whole screen there: every side at minus half the soft edge.
    const float* padding = view._uiTransition->Mask()->Padding();
    for (int side = 0; side < 4; ++side)
        EXPECT_FLOAT_EQ(padding[side], -150.0f) << side;
    world.Seconds(0.85f);
    EXPECT_GT(Blockers(), 0) << "still blocked before 1.2 s";
    world.Seconds(0.1f);
    EXPECT_EQ(Blockers(), 0);
    EXPECT_EQ(world.exceptions, std::vector<std::string>{});
}

TEST_F(ChallengeBattleScreenTest, AResumedFightShowsTheMonsterWithTheLanesHidden) {
    BeginRun(100, 20);
    SetFloor({Monster(kStrongMob, 40, 6), Bare(ChallengeRouteNodeType::Recovery)});
    // The fight is set up on the run itself, before any screen exists: the left lane is selected
    // and the monster loses 15 of its 40 HP. After the relaunch the screen must show 25 HP and a
    // bar at 25/40 = 0.625.
    Run().SetSelectedRoute(Lane::Left);
    Run().RouteData().CurrentSelectedNode()->MonsterData()->ChangeHp(-15);
    SaveAndRelaunch();
    ChallengeBattleView& view = Open(true);
    EXPECT_FALSE(Shown(view.Route._root)) << "the resumed floor's lanes stay hidden";
    EXPECT_TRUE(Shown(view.Battle._root));
    EXPECT_TRUE(Shown(view.Battle.HardAttackButton));
    EXPECT_EQ(Message(), MessageUi::AppearText(kStrongMob));
    EXPECT_EQ(view.Battle._monsterHpText->GetText(), "25");
    EXPECT_FLOAT_EQ(view.Battle._monsterDamageSlider->FillAmount(), 25.0f / 40.0f)
        << "shown at its fraction without a slide";
    EXPECT_EQ(Blockers(), 0);
}

TEST_F(ChallengeBattleScreenTest, TheRushDrawsWhileHeldAndEndsInItsResultThenTheStair) {
    BeginRun(100, 20);
    // A level 2 rush with three draws. The stair is the fourth node, so it waits in the pool and
    // takes the left lane once the rush has left it, which gives "SRR" at the end.
    SetFloor({Rush(2, 3), Bare(ChallengeRouteNodeType::Recovery),
              Bare(ChallengeRouteNodeType::Recovery), Bare(ChallengeRouteNodeType::Stair)});
    Run().PointInBattleData().ChangeChallengeRushBasePoint(7);
    ChallengeBattleView& view = Open(false);
    TapLane(Lane::Left);
    world.Frames(2);
    EXPECT_TRUE(Shown(view.PointRush.DrawButton));
    EXPECT_FALSE(Shown(view._messageRoot));
    EXPECT_FALSE(Shown(view.ShowSuspendOrGiveUpButton));
    EXPECT_EQ(view.PointRush._gainedPointText->GetText(), "0");
    // Read from the wave model once the rush is entered, not assumed to equal the 7 set above.
    const std::int32_t perDraw = RunModel().GetPointRushWaveModel().BasePoint();
    world.Press(CentreOf(view.PointRush.DrawButton));
    // Three draws take 0.286 + 0.272 + 0.258 = 0.816 s, so the button stays held well past the
    // last one. The total of exactly three draws shows that holding on adds no fourth.
    world.Seconds(1.2f);
    world.Release(CentreOf(view.PointRush.DrawButton));
    world.Seconds(0.5f);
    EXPECT_EQ(view.PointRush._gainedPointText->GetText(), std::to_string(3 * perDraw));
    EXPECT_EQ(Run().PointInBattleData().GainedChallengePoint(), 3 * perDraw);
    // The result popup: its OK brings the lanes back with the stair in the rush's lane.
    world.Back();
    world.Seconds(1.2f);
    EXPECT_EQ(world.exceptions, std::vector<std::string>{});
    EXPECT_TRUE(Shown(view._messageRoot));
    EXPECT_FALSE(Shown(view.PointRush._root));
    EXPECT_EQ(Lanes(), "SRR");
    EXPECT_EQ(view.GainedChallengePoint._countText->GetText(), std::to_string(3 * perDraw));
    EXPECT_EQ(Blockers(), 0);
}

TEST_F(ChallengeBattleScreenTest, ALossPlaysTwoAndAHalfSecondsThenOpensTheResult) {
    BeginRun(10, 1);
    SetFloor({Monster(kWeakMob, 30, 50)});
    ChallengeBattleView& view = Open(false);
    TapLane(Lane::Left);
    world.Frames(2);
    // One lot is enough: it lets the monster's hit land, the pet with 10 HP falls, and its own
    // attack is never drawn.
    Lots({false});
    world.Press(CentreOf(view.Battle.HardAttackButton));
    world.Release(CentreOf(view.Battle.HardAttackButton));
    world.Seconds(0.3f);
    const std::string lose = "\n\n" + Text("cb_lose");
    // Fatal on purpose: with a shorter message the subtraction below would wrap around and substr
    // would throw.
    ASSERT_GE(Message().size(), lose.size());
    EXPECT_EQ(Message().substr(Message().size() - lose.size()), lose);
    EXPECT_GT(Blockers(), 0);
    EXPECT_EQ(view.Battle._monsterHpText->GetText(), "30") << "no strike of the fallen pet";
    // At 2.3 s the battle scene must still be on top, and at 2.8 s the result, which brackets the
    // 2.5 s of the loss.
    world.Seconds(2.0f);
    EXPECT_EQ(world.Top()->Name(), "ChallengeBattle");
    world.Seconds(0.5f);
    EXPECT_EQ(world.exceptions, std::vector<std::string>{});
    EXPECT_EQ(world.Top()->Name(), "ChallengeBattleResult");
    EXPECT_FALSE(Run().IsChallenging());
}

// The values fall by 0.014 s per draw from 0.3 s: draw 5 gives 0.3 - 0.07 = 0.23. Draw 17 gives
// 0.062, while draw 18 would give 0.048 and is held at 0.05. Draw 1000 checks that the limit holds
// where the line would be far below zero.
TEST(ChallengeBattleRushTiming, EachDrawIsShorterUntilTheFloorOfAFiftiethSecond) {
    struct Case {
        int draw;
        float seconds;
    };
    for (const Case c : {Case{1, 0.286f}, Case{2, 0.272f}, Case{5, 0.23f}, Case{10, 0.16f},
                         Case{17, 0.062f}, Case{18, 0.05f}, Case{1000, 0.05f}}) {
        EXPECT_NEAR(PointRushUi::CalcPointRushAnimationDuration(c.draw), c.seconds, 1e-5f)
            << c.draw;
    }
}

// A scene loaded over the screen at any frame of an animation takes the screen's
// sequences with it: no blocker stays up and no callback reaches the old model.
TEST_F(ChallengeBattleScreenTest, UnloadingAtAnyFrameOfAnAnimationLeavesNoBlockerBehind) {
    // One animation to interrupt: start plays the run up to the point where it begins, and frames
    // is the exclusive bound of the frames sampled. The wipe's 75 samples 0, 4, ... 72, which
    // reaches its full 1.2 s.
    struct Step {
        const char* name;
        std::vector<Node> floor;
        std::function<void()> start;
        int frames;
    };
    const std::vector<Step> steps = {
        {"wipe",
         {Bare(ChallengeRouteNodeType::Stair)},
         [this] {
             TapFirst(ChallengeRouteNodeType::Stair);
             world.Frames(20);
             ConfirmNewestPopup();
             world.Frames(9);
             EXPECT_EQ(Run().ProgressData()->Floor(), 2);
         },
         75},
        {"lane change",
         {Bare(ChallengeRouteNodeType::Recovery), Bare(ChallengeRouteNodeType::Stair)},
         [this] {
             TapLane(Lane::Left);
             EXPECT_GT(Blockers(), 0);
         },
         50},
        {"exchange and defeat",
         {Monster(kWeakMob, 10, 5)},
         [this] {
             TapLane(Lane::Left);
             world.Frames(2);
             Lots({true, true});
             world.Tap(CentreOf(View().Battle.NormalAttackButton));
         },
         40},
        {"loss",
         {Monster(kWeakMob, 10, 500)},
         [this] {
             TapLane(Lane::Left);
             world.Frames(2);
             Lots({false});
             world.Tap(CentreOf(View().Battle.HardAttackButton));
             // The run is already over in the model when the loss animation starts, so this holds
             // before any frame of it is stepped. The last samples, at 152 and 156 frames, fall
             // after its 2.5 s.
             EXPECT_FALSE(Run().IsChallenging());
         },
         160},
        {"rush draws",
         {Rush(1, 6), Bare(ChallengeRouteNodeType::Stair)},
         [this] {
             TapLane(Lane::Left);
             world.Frames(2);
             world.Tap(CentreOf(View().PointRush.DrawButton));
         },
         20},
    };
    BeginRun(100, 50);
    for (const Step& step : steps) {
        for (int frame = 0; frame < step.frames; frame += 4) {
            SCOPED_TRACE(std::string(step.name) + " at frame " + std::to_string(frame));
            Seed(11);
            // Samples can end the run or climb a floor, so the next one needs a new run and its
            // own floor before the scene opens.
            StartRun(petId);
            SetFloor(step.floor);
            Open(false);
            step.start();
            world.Frames(frame);
            world.Open("Empty");
            // Gives a callback that outlived its scene the chance to run and be caught in the
            // exception list.
            world.Frames(2);
            EXPECT_EQ(Blockers(), 0);
            EXPECT_EQ(world.exceptions, std::vector<std::string>{});
            // Cleared so that one failing sample is not reported again by the samples after it.
            world.exceptions.clear();
        }
    }
}

TEST_F(ChallengeBattleScreenTest, TheMessagesOfAFightReadLineByLine) {
    using ChallengeBattleScene::AttackResultData;
    using ChallengeBattleScene::DefeatMonsterRewardData;
    using ChallengeBattleScene::MonsterAttackResultData;
    using ChallengeBattleScene::PetAttackResultData;
    using ChallengeBattleScene::PetAttackType;
    // Builds a result from the parts that change the text. A reward also sets the values that go
    // with a defeat: the flag turns false, 10 becomes 0 and the left lane is named. Passing {}
    // means no reward at all, while a reward of zeros is a defeat that pays nothing.
    auto record = [](std::optional<std::int32_t> monsterDamage, PetAttackType type,
                     std::optional<std::int32_t> petDamage, std::optional<std::int32_t> heal,
                     std::optional<DefeatMonsterRewardData> reward) {
        return AttackResultData(kWeakMob, PetAttackResultData(type, petDamage, heal),
                                MonsterAttackResultData(monsterDamage), true, !reward, 50, 45, 100,
                                reward ? 0 : 10, 30, reward, std::nullopt,
                                reward ? std::optional<Lane>(Lane::Left) : std::nullopt);
    };
    // Starts with one empty line and adds another at each newline, so n newlines give n + 1 lines
    // and "a\n\nb" gives "a", "" and "b". Empty lines are kept because the tests count them.
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out(1);
        for (const char c : text) {
            if (c == '\n')
                out.emplace_back();
            else
                out.back() += c;
        }
        return out;
    };
    // Both strike, nothing heals: three lines, the middle one empty.
    auto exchange = lines(MessageUi::AttackResultText(
        record(5, PetAttackType::NormalAttack, 20, std::nullopt, std::nullopt)));
    ASSERT_EQ(exchange.size(), 3u);
    EXPECT_EQ(exchange[1], "");
    EXPECT_EQ(exchange[2], LocalizedString::Instance().ReplaceWithKey("cb_player_normal_attack",
                                                                      "damage", std::int32_t{20}));
    EXPECT_EQ(exchange[0].find("${monster_name}"), std::string::npos);
    // A dodge, a hard hit that heals: four lines.
    auto hard = lines(
        MessageUi::AttackResultText(record(std::nullopt, PetAttackType::HardAttack, 30, 4, {})));
    // The heal adds the fourth line, after the hit at index 2. The size is asserted first because
    // the index would otherwise run past the end.
    ASSERT_EQ(hard.size(), 4u);
    EXPECT_EQ(hard[2], LocalizedString::Instance().ReplaceWithKey("cb_player_hard_attack", "damage",
                                                                  std::int32_t{30}));
    // A victory with nothing paid: the monster's line and the victory line.
    EXPECT_EQ(
        lines(MessageUi::BattleWinText(record(5, PetAttackType::NormalAttack, 20, std::nullopt,
                                              DefeatMonsterRewardData(0, 0, std::nullopt))))
            .size(),
        2u);
    // With coins, points and a heal: three reward lines more.
    EXPECT_EQ(
        lines(MessageUi::BattleWinText(record(5, PetAttackType::NormalAttack, 20, std::nullopt,
                                              DefeatMonsterRewardData(12, 1, 3))))
            .size(),
        5u);
    // The pet's defeat: the monster's line, an empty line, the defeat line.
    auto lose = lines(MessageUi::BattleLoseText(
        record(50, PetAttackType::NotAttackedWithDeath, std::nullopt, std::nullopt, {})));
    ASSERT_EQ(lose.size(), 3u);
    EXPECT_EQ(lose[2], Text("cb_lose"));
}

TEST_F(ChallengeBattleScreenTest, ARushSavedAtABoxLevelTheScreenLacksResumesAtTheNearestBox) {
    // Pairs of saved and expected level: 9 comes down to 5, while 0 and -3 come up to 1, so the
    // accepted range is 1 to 5.
    for (const auto& [saved, shown] : {std::pair{9, 5}, std::pair{0, 1}, std::pair{-3, 1}}) {
        SCOPED_TRACE(saved);
        // The first pass has no pet yet and creates one with the run; later passes start a new run
        // with the same pet.
        if (petId == 0)
            BeginRun(100, 20);
        else
            StartRun(petId);
        SetFloor({Rush(saved, 2), Bare(ChallengeRouteNodeType::Recovery),
                  Bare(ChallengeRouteNodeType::Stair)});
        Run().RouteData().SetSelectedDirection(Lane::Left);
        // The next launch reads it back from the file.
        UserData::Instance().Save();
        // Must follow Save: the reset drops the data in memory, so the run checked below comes
        // from the file. The tutorial flag is then set on the fresh data before the screen opens.
        UserData::ResetForTesting();
        UserData::Instance().SetHasFinishedInitialTutorial(true);
        ASSERT_TRUE(Run().RouteData().IsPointRushing());
        // Checked before the screen opens, which shows that the level is corrected while the save
        // is read, not by the view. The ASSERT above guards the dereference of the selected node.
        EXPECT_EQ(Run().RouteData().CurrentSelectedNode()->PointRushData()->Level(), shown);
        ChallengeBattleView& view = Open(true);
        EXPECT_TRUE(Shown(view.PointRush.DrawButton));
        EXPECT_EQ(world.exceptions, std::vector<std::string>{});
        world.exceptions.clear();
    }
}

}  // namespace
}  // namespace quorbit::test
