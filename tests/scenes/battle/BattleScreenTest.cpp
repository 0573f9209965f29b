// The battle screen and the bonus screen on a headless scene stack, over the shipped
// content: the five animation ends come once each, after the right number of frames;
// unloading at any frame leaves no callback and no blocker behind; the back key, the
// message lines, the item panel, the level-up bar and the clock; the bonus box's rows,
// its texts and its buttons.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "app/ScriptTrace.h"
#include "core/Constant.h"
#include "core/Decimal.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/random/SeededRandomGenerator.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentData.h"
#include "player/records/UserItemData.h"
#include "player/reward/NewEquipmentData.h"
#include "scenes/battle/BattleDriver.h"
#include "scenes/battle/BattleModel.h"
#include "scenes/battle/HeadlessBattleEnvironment.h"
#include "scenes/battle/IChooseEquipmentModel.h"
#include "scenes/battle/bonus/AdditiveEggData.h"
#include "scenes/battle/bonus/BattleBonusCubeData.h"
#include "scenes/battle/bonus/BattleBonusEggData.h"
#include "scenes/battle/bonus/BattleBonusEquipmentData.h"
#include "scenes/battle/bonus/BattleBonusGemData.h"
#include "scenes/battle/bonus/BattleBonusModel.h"
#include "scenes/battle/bonus/BattleBonusPresenter.h"
#include "scenes/battle/bonus/BattleBonusView.h"
#include "scenes/battle/view/BattleSceneLayout.h"
#include "scenes/battle/view/BattleView.h"
#include "services_ui/share/ScreenCapture.h"
#include "services_ui/share/ShareSheet.h"
#include "support/BattleTestSupport.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/FrontCanvas.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/TipsPopup.h"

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
    // The button goes with the battle: its place is taken first.
    const engine::Vec2 attack = Centre(*view->InputUi->AttackButton);
    world.Press(attack);
    for (int i = 0; i < 60 * 60 && TopName() != "BattleBonus"; ++i)
        world.Frame();
    world.Release(attack);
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
            world.Frame();
            EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0) << "a frame after";
            EXPECT_EQ(TouchBlockerCounter::LoadingCount(), 0) << "a frame after";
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

// The back key in each situation: an open item panel only closes; waiting, it escapes;
// with auto mode on, it only switches auto mode off; while the player moves, nothing.
TEST_F(BattleScreenTest, TheBackKeyDoesWhatTheSituationAllows) {
    struct Case {
        const char* name;
        bool openPanel;
        bool autoOn;
        bool moving;
        const char* scene;
        bool autoAfter;
    };
    const Case cases[] = {
        {"item panel open", true, false, false, "Battle", false},
        {"waiting", false, false, false, "StageSelect", false},
        {"auto on", false, true, false, "Battle", false},
        {"moving", false, false, true, "Battle", false},
    };
    UserData::Instance().ItemData().ChangeCount(UserItemData::AutoAttackTicketItemId, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (UserData::Instance().IsAutoModeOn())
            UserData::Instance().ToggleIsAutoModeOn();
        BattleView* view = OpenBattle(1001);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(State(), PlayerState::Waiting);
        if (c.openPanel) {
            Tap(*view->InputUi->ShowItemUiButton);
            ASSERT_TRUE(view->IsItemUiShown());
        }
        if (c.autoOn) {
            Tap(*view->InputUi->AutoModeToggleButton);
            ASSERT_TRUE(Battle()->GetStateModel().IsAutoMode());
        }
        if (c.moving) {
            world.Tap(Centre(*view->InputUi->AttackButton));
            ASSERT_EQ(State(), PlayerState::MovingToAttack);
        }
        world.Back();
        world.Frames(3);
        EXPECT_EQ(TopName(), c.scene);
        if (TopName() == "Battle") {
            EXPECT_EQ(Battle()->GetStateModel().IsAutoMode(), c.autoAfter);
            EXPECT_FALSE(View()->IsItemUiShown());
        }
        world.Frames(60);
    }
}

// The item panel shows one button per heal item and hides the rest; a list longer than
// the panel is refused; its button opens it only while waiting.
TEST_F(BattleScreenTest, TheItemPanelHidesUnusedButtonsRefusesALongListAndOpensOnlyWhileWaiting) {
    BattleView* view = OpenBattle(1001);
    ASSERT_NE(view, nullptr);
    BattleScene::ItemUi& items = *view->ItemUi;
    ASSERT_EQ(items._buttonUiList.size(),
              static_cast<std::size_t>(Constant::Battle::HealItemButtonCount));
    const std::vector<std::int32_t>& shipped = Battle()->GetItemModel().HealItemIdList();
    for (std::size_t i = 0; i < items._buttonUiList.size(); ++i)
        EXPECT_EQ(items._buttonUiList[i]->GetObject().ActiveSelf(), i < shipped.size()) << i;
    ASSERT_FALSE(shipped.empty());
    items.ReloadHealItemList({shipped[0]});
    EXPECT_TRUE(items._buttonUiList[0]->GetObject().ActiveSelf());
    EXPECT_FALSE(items._buttonUiList[1]->GetObject().ActiveSelf());
    EXPECT_EQ(items._buttonUiList[0]->_nameText->GetText(), LocalizeUtil::GetItemName(shipped[0]));
    EXPECT_TRUE(items._buttonUiList[0]->_grayedOutCover->ActiveSelf()) << "none owned";
    const std::vector<std::int32_t> seven(7, shipped[0]);
    EXPECT_THROW(items.ReloadHealItemList(seven), engine::InvalidOperationException);

    world.Tap(Centre(*view->InputUi->AttackButton));
    ASSERT_EQ(State(), PlayerState::MovingToAttack);
    Tap(*view->InputUi->ShowItemUiButton);
    EXPECT_FALSE(view->IsItemUiShown()) << "inert while moving";
    world.Frames(40);
    ASSERT_EQ(State(), PlayerState::Waiting);
    Tap(*view->InputUi->ShowItemUiButton);
    EXPECT_TRUE(view->IsItemUiShown());
    world.Press(Centre(*items.HideItemUiButton));
    EXPECT_FALSE(view->IsItemUiShown()) << "a press on the hide button closes it";
}

// Using a heal item: the bar rises without a trail, only that button's count changes and
// the rising "+n" copy is made; a refusal toasts.
TEST_F(BattleScreenTest, AHealRaisesTheBarAtOnceAndARefusalToasts) {
    BattleView* view = OpenBattle(1001);
    ASSERT_NE(view, nullptr);
    const std::int32_t item = Battle()->GetItemModel().HealItemIdList().at(0);
    Battle()->GetItemModel().UseHealItem(0);
    EXPECT_EQ(view->_messageUiSpawner->GetObject().ChildCount(), 1u) << "not possessed";
    UserData::Instance().ItemData().ChangeCount(item, 2);
    view->PlayerUi->OnChangePlayerHp(10, -90);
    Battle()->GetUnitModel().ChangePlayerHp(-90);
    Battle()->GetItemModel().UseHealItem(0);
    const auto* hpBar = view->PlayerUi->_playerHpSlider;
    EXPECT_GT(hpBar->FillAmount(), 0.1f);
    EXPECT_FLOAT_EQ(view->PlayerUi->_playerDamageSlider->FillAmount(), hpBar->FillAmount());
    EXPECT_EQ(view->ItemUi->_buttonUiList[0]->_currentCountText->GetText(), "1");
    EXPECT_EQ(view->ItemUi->_usedItemUiBeginPos->ChildCount(), 2u) << "template and one copy";
}

// After a level-up the maximum grows while the HP stays: the bar is drawn against the new
// maximum at once, instead of staying full.
TEST_F(BattleScreenTest, ALevelUpRedrawsTheHpBarAgainstTheNewMaximum) {
    BattleView* view = OpenBattle(1001);
    ASSERT_NE(view, nullptr);
    UserBattleBaseData& battle = UserData::Instance().BattleBaseData();
    const std::int64_t max = battle.HpMax();
    view->PlayerUi->OnChangePlayerHp(max, 0);
    EXPECT_FLOAT_EQ(view->PlayerUi->_playerHpSlider->FillAmount(), 1.0f);
    battle.SetHpMax(max * 2);
    view->PlayerUi->OnLevelUp();
    EXPECT_FLOAT_EQ(view->PlayerUi->_playerHpSlider->FillAmount(), 0.5f);
    EXPECT_EQ(view->PlayerUi->_playerHpMaxText->GetText(), std::to_string(max * 2));
    EXPECT_EQ(view->PlayerUi->_playerHpText->GetText(), std::to_string(max));
}

// The message lines of an exchange and of a kill, and their rebuild in the other
// language; a line never written stays as it is.
TEST_F(BattleScreenTest, TheMessageLinesFollowTheRecordsAndTheLanguage) {
    const std::int32_t monster = 1001001;
    const std::string name = LocalizeUtil::GetMonsterName(monster);
    const BattleScene::AttackResultData missAndHoly{{false, std::int64_t{12}, std::nullopt},
                                                    {monster, std::nullopt, 0, std::nullopt},
                                                    std::int32_t{5},
                                                    true,
                                                    true,
                                                    50,
                                                    55,
                                                    20,
                                                    40};
    EXPECT_EQ(BattleScene::MessageUi::UpperAttackResultText(missAndHoly),
              LocalizedString::Replace(Text("battle_holy_recover"), "value", std::int64_t{5}) +
                  "\n" +
                  LocalizedString::Replace(Text("battle_player_dodge"), "monster_name", name));
    const BattleScene::DefeatMonsterRewardData levelUp{monster, 7, 9, LevelUpDiffData(1, 2, 3),
                                                       BattleScene::DropItemData{10001, true}};
    // Only the level-up line, then the drop line; no victory line.
    std::string expected = Text("battle_level_up");
    expected =
        LocalizedString::Replace(expected, "level", UserData::Instance().BattleBaseData().Level());
    expected = LocalizedString::Replace(expected, "atk", std::int64_t{1});
    expected = LocalizedString::Replace(expected, "def", std::int64_t{2});
    expected = LocalizedString::Replace(expected, "hp_max", std::int64_t{3});
    expected += "\n" + LocalizedString::Replace(Text("battle_drop_item_overlimit"), "item_name",
                                                LocalizeUtil::GetItemName(10001));
    EXPECT_EQ(BattleScene::MessageUi::LowerGainRewardText(levelUp), expected);

    BattleView* view = OpenBattle(1001);
    ASSERT_NE(view, nullptr);
    view->_messageUi->ShowAttackResultText(missAndHoly);
    const std::string before = view->_messageUi->_upperText->GetText();
    UserData::Instance().SetSelectedLanguage(
        LocalizedString::Instance().CurrentLanguage() == "ja" ? "en" : "ja");
    MasterData::Instance().ReloadTextSetting();
    Battle()->OnChangeLocalizedSetting();
    EXPECT_NE(view->_messageUi->_upperText->GetText(), before);
    EXPECT_EQ(view->_messageUi->_upperText->GetText(),
              BattleScene::MessageUi::UpperAttackResultText(missAndHoly));
    EXPECT_EQ(view->MonsterUi->MonsterNameText->GetText(),
              LocalizeUtil::GetMonsterName(*view->MonsterUi->DisplayedNameMonsterId()));
}

// In power-save mode the numbers, effects and balloon stay away; the bars still move.
TEST_F(BattleScreenTest, PowerSaveSkipsNumbersAndEffectsButMovesTheBars) {
    const BattleScene::AttackResultData hit{{false, std::int64_t{12}, std::int64_t{4}},
                                            {1001001, std::int64_t{9}, 6, std::int64_t{3}},
                                            std::int32_t{2},
                                            true,
                                            true,
                                            100,
                                            96,
                                            14,
                                            30};
    for (bool powerSave : {false, true}) {
        SCOPED_TRACE(powerSave ? "power-save" : "normal");
        UserData::Instance().SetIsPowerSaveMode(powerSave);
        BattleView* view = OpenBattle(1001);
        ASSERT_NE(view, nullptr);
        engine::Object& playerNumbers = view->PlayerUi->_playerDamageText->GetObject();
        engine::Object& monsterNumbers = view->MonsterUi->_baseDamageText->GetObject();
        const std::size_t playerBefore = playerNumbers.Parent()->ChildCount();
        const std::size_t monsterBefore = monsterNumbers.Parent()->ChildCount();
        view->OnFinishAttack(hit);
        // Damage and holy numbers for the player, damage and fire numbers for the monster.
        EXPECT_EQ(playerNumbers.Parent()->ChildCount() - playerBefore, powerSave ? 0u : 2u);
        EXPECT_EQ(monsterNumbers.Parent()->ChildCount() - monsterBefore, powerSave ? 0u : 2u);
        EXPECT_EQ(view->PlayerUi->_waterEffect->PlayCount(), powerSave ? 0 : 1);
        EXPECT_EQ(view->MonsterUi->_fireEffect->PlayCount(), powerSave ? 0 : 1);
        EXPECT_FLOAT_EQ(view->MonsterUi->MonsterHpSlider->FillAmount(), 14.0f / 30.0f);
        world.Frames(90);
    }
}

// No ticket spent shows no "-0"; three spent rise as "-3".
TEST_F(BattleScreenTest, TheTicketCountRisesOnlyWhenTicketsWereSpent) {
    BattleView* view = OpenBattle(1001);
    ASSERT_NE(view, nullptr);
    BattleScene::InputUi& input = *view->InputUi;
    input.OnConsumeAutoAttackItem(0);
    EXPECT_FALSE(input._consumedAutoAttackAnimationRoot->GetObject().ActiveSelf());
    input.OnConsumeAutoAttackItem(3);
    EXPECT_TRUE(input._consumedAutoAttackAnimationRoot->GetObject().ActiveSelf());
    EXPECT_EQ(input._consumedAutoItemText->GetText(), "-3");
    const float y = input._consumedAutoAttackAnimationRoot->Transform().AnchoredPosition().y;
    world.Frames(61);
    EXPECT_NEAR(input._consumedAutoAttackAnimationRoot->Transform().AnchoredPosition().y - y, 150,
                0.01);
    EXPECT_NEAR(input._consumedAutoAttackAnimationRoot->Alpha(), 0, 1e-4);
}

// The clock shows local "HH:mm" and turns from 09:59 to 10:00 within a second and a frame.
TEST_F(BattleScreenTest, TheClockTurnsTheMinuteWithinASecondAndAFrame) {
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 0;
    local.tm_mday = 5;
    local.tm_hour = 9;
    local.tm_min = 59;
    local.tm_sec = 59;
    local.tm_isdst = -1;
    const double start = static_cast<double>(std::mktime(&local)) + 0.5;
    const std::int64_t startFrame = engine::Time::FrameCount();
    BattleView::DeviceClock = [start, startFrame] {
        return start + static_cast<double>(engine::Time::FrameCount() - startFrame) / 60.0;
    };
    BattleView* view = OpenBattle(1001);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(BattleView::FormatLocalTime(start), "09:59");
    int frames = 0;
    while (view->_currentTimeText->GetText() != "10:00" && frames < 120) {
        world.Frame();
        ++frames;
    }
    EXPECT_EQ(view->_currentTimeText->GetText(), "10:00");
    EXPECT_LE(engine::Time::FrameCount() - startFrame, 61 + 40) << "opening took some frames";
    EXPECT_LE(frames, 61);
}

// An auto clear on screen goes through the same states as the headless driver with the
// same seed: the screen paces the battle and its looks draw from their own stream.
TEST_F(BattleScreenTest, AnAutoClearOnScreenPassesTheDriversStates) {
    // Each run starts from the same fresh player: the first run's save is removed.
    const auto prepare = [this] {
        for (const std::string& name : files->Names())
            files->Remove(name);
        UserData::ResetForTesting();
        UserData& user = UserData::Instance();
        user.InitIfNeeded();
        user.SetHasFinishedInitialTutorial(true);
        user.ItemData().ChangeCount(UserItemData::AutoAttackTicketItemId, 10);
        if (!user.IsAutoModeOn())
            user.ToggleIsAutoModeOn();
        DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(21));
    };
    prepare();
    BattleScene::HeadlessBattleEnvironment environment;
    BattleScene::BattleDriver driver(environment);
    BattleScene::BattleDriver::Options options;
    options.stageId = 1001;
    options.autoMode = true;
    options.recordStates = true;
    const BattleScene::BattleDriver::Result expected = driver.Run(options);
    ASSERT_EQ(expected.outcome, BattleScene::BattleDriver::Outcome::Cleared);

    prepare();
    BattleView* view = OpenBattle(1001);
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 60 * 60 && TopName() != "BattleBonus"; ++i)
        world.Frame();
    ASSERT_EQ(TopName(), "BattleBonus");
    std::vector<std::string> states;
    for (const Event& e : Events())
        if (e.what.rfind("OnChangePlayerState ", 0) == 0)
            states.push_back(e.what.substr(20));
    std::vector<std::string> driverStates;
    for (PlayerState state : expected.states)
        driverStates.push_back(BattleScene::PlayerStateName(state));
    EXPECT_EQ(states, driverStates);
}

// A monster drawn as the player's double wears the player's avatar, mirrored at the
// player's size; the next ordinary monster is a monster again at 1.2.
TEST_F(BattleScreenTest, ThePlayersDoubleIsTheMirroredAvatarAndTheNextMonsterIsAMonsterAgain) {
    BattleView* view = OpenBattle(1001);
    ASSERT_NE(view, nullptr);
    BattleScene::MonsterUi& monster = *view->MonsterUi;
    monster.ReloadMonster(3001011, 500);
    const engine::Vec2 doubled = monster.MonsterSkeleton->GetObject().Transform().LocalScale();
    EXPECT_FLOAT_EQ(doubled.x, -0.6f);
    EXPECT_FLOAT_EQ(doubled.y, 0.6f);
    EXPECT_EQ(monster.MonsterSkeleton->SkeletonDataPointer(), monster._playerSkeletonData);
    EXPECT_EQ(monster.MonsterNameText->GetText(), LocalizeUtil::GetMonsterName(3001011));
    monster.ReloadMonster(1001001, 30);
    EXPECT_FLOAT_EQ(monster.MonsterSkeleton->GetObject().Transform().LocalScale().x, 1.2f);
    EXPECT_EQ(monster.MonsterSkeleton->SkeletonDataPointer(), monster._monsterSkeletonData);
    EXPECT_FLOAT_EQ(monster.MonsterHpSlider->FillAmount(), 1.0f);
}

// Every model event has its one subscriber and every view input its model operation
// once the battle has set itself up.
TEST_F(BattleScreenTest, EveryEventAndInputIsWired) {
    BattleView* view = OpenBattle(1001);
    ASSERT_NE(view, nullptr);
    BattleModel& m = *Battle();
    const bool events[] = {static_cast<bool>(m.OnChangeLocalizedSettingCallback),
                           static_cast<bool>(m.OnChangeInfiniteTrialBgm),
                           static_cast<bool>(m.GetUnitModel().OnFinishAttack),
                           static_cast<bool>(m.GetUnitModel().OnChangeMonsterId),
                           static_cast<bool>(m.GetStateModel().OnConsumeAutoAttackItem),
                           static_cast<bool>(m.GetStateModel().OnGainReward),
                           static_cast<bool>(m.GetStateModel().OnChangePlayerState),
                           static_cast<bool>(m.GetStateModel().OnChangeIsAutoMode),
                           static_cast<bool>(m.GetStateModel().OnPlayerDropCoinWhenLose),
                           static_cast<bool>(m.GetWaveModel().OnChangeWaveProgress),
                           static_cast<bool>(m.GetWaveModel().OnMonsterLevelUp),
                           static_cast<bool>(m.GetItemModel().OnUseItem),
                           static_cast<bool>(m.GetItemModel().OnFailUseItem),
                           static_cast<bool>(m.GetItemModel().OnReloadHealItemList)};
    for (std::size_t i = 0; i < std::size(events); ++i)
        EXPECT_TRUE(events[i]) << "model event " << i + 1;
    BattleScene::InputUi& input = *view->InputUi;
    const bool inputs[] = {
        static_cast<bool>(view->OnPushBackKeyCallback),
        static_cast<bool>(input.EscapeButton->OnPointerClickCallback()),
        static_cast<bool>(input.AutoModeToggleButton->OnPointerClickCallback()),
        static_cast<bool>(input.StorageButton->OnPointerClickCallback()),
        static_cast<bool>(input.SettingButton->OnPointerClickCallback()),
        static_cast<bool>(input.ShareButton->OnPointerClickCallback()),
        static_cast<bool>(input.TurnOffFullAutoButton->OnPointerClickCallback()),
        static_cast<bool>(input.ChangeInfiniteTrialBgmButton->OnPointerClickCallback()),
        static_cast<bool>(view->PlayerUi->OnFinishMoveToAttackPoint),
        static_cast<bool>(view->PlayerUi->OnFinishMoveToWaitPoint),
        static_cast<bool>(view->PlayerUi->OnFinishLosingAnim),
        static_cast<bool>(view->MonsterUi->OnFinishDefeatedMonster),
        static_cast<bool>(view->MonsterUi->OnFinishAppearMonster),
        static_cast<bool>(view->ItemUi->OnSelectItem),
        static_cast<bool>(view->ItemUi->OnDesireShowItemDetail)};
    for (std::size_t i = 0; i < std::size(inputs); ++i)
        EXPECT_TRUE(inputs[i]) << "view input " << i;
}

// A share sheet that answers at once, as if the player shared; the picture is a stand-in.
class AnsweringShareSheet final : public ShareSheet {
public:
    void Share(const std::string&, const std::string&, const std::string&,
               Callback callback) override {
        ++shares;
        if (callback)
            callback(true, "test");
    }
    int shares = 0;
};

class BattlePopupTest : public BattleScreenTest {
protected:
    void SetUp() override {
        BattleScreenTest::SetUp();
        ShareSheet::Install(sheet);
        ScreenCapture::SetWriter([](const std::string& path, std::string*) {
            std::ofstream(path) << "png";
            return true;
        });
        UserData::Instance().ItemData().ChangeCount(UserItemData::AutoAttackTicketItemId, 20);
    }
    void TearDown() override {
        ShareSheet::Install(nullptr);
        ScreenCapture::SetWriter(nullptr);
        BattleScreenTest::TearDown();
    }
    std::vector<PopupBase*> OpenPopups() const {
        std::vector<PopupBase*> out;
        BattleView* view = View();
        if (!view)
            return out;
        for (PopupBase* p : view->UiCanvas()->GetObject().GetComponentsInChildren<PopupBase>())
            if (!p->GetObject().IsDestroyRequested())
                out.push_back(p);
        return out;
    }
    // Opens the share-complete popup through the share button, or an item's detail as a
    // long press in the item panel asks for it; returns the popup on top.
    PopupBase* OpenPopup(BattleView& view, bool share) {
        if (share)
            Tap(*view.InputUi->ShareButton);
        else
            view.ItemUi->OnDesireShowItemDetail(0);
        world.Frames(30);
        const std::vector<PopupBase*> popups = OpenPopups();
        return popups.size() == 1 ? popups[0] : nullptr;
    }
    std::shared_ptr<AnsweringShareSheet> sheet = std::make_shared<AnsweringShareSheet>();
};

// Auto mode goes on under the share popup and an item's detail popup: the battle clears
// while the popup is open, and the popup goes with the battle.
TEST_F(BattlePopupTest, AutoModeClearsTheStageUnderASharePopupOrAnItemDetail) {
    for (bool share : {true, false}) {
        SCOPED_TRACE(share ? "share popup" : "item detail");
        if (!UserData::Instance().IsAutoModeOn())
            UserData::Instance().ToggleIsAutoModeOn();
        BattleView* view = OpenBattle(1001);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(Battle()->GetStateModel().IsAutoMode());
        PopupBase* popup = OpenPopup(*view, share);
        ASSERT_NE(popup, nullptr);
        const engine::Handle<PopupBase> handle(popup);
        const std::int64_t opened = engine::Time::FrameCount();
        for (int i = 0; i < 60 * 60 && TopName() != "BattleBonus"; ++i)
            world.Frame();
        ASSERT_EQ(TopName(), "BattleBonus") << "the battle went on under the popup";
        int kills = 0;
        for (const Event& e : Events())
            if (e.frame > opened && e.what == "OnFinishDefeatedMonster")
                ++kills;
        EXPECT_GT(kills, 0);
        world.Frame();
        EXPECT_FALSE(handle.Exists()) << "the popup went with the battle";
        EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
        ScriptTrace::Start(tracePath.string());
    }
    EXPECT_EQ(sheet->shares, 1);
}

// The back key with a share popup or an item's detail on top closes only the popup: the
// battle stays, auto mode stays as it was; the next back key is the battle's again.
TEST_F(BattlePopupTest, TheBackKeyUnderAPopupClosesOnlyThePopup) {
    struct Case {
        const char* name;
        bool share;
        bool autoOn;
    };
    // The first share's reward would follow in a popup of its own.
    UserData::Instance().SetHasGainedShareReward(true);
    const Case cases[] = {
        {"share, waiting", true, false},
        {"share, auto on", true, true},
        {"item detail, waiting", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (UserData::Instance().IsAutoModeOn() != c.autoOn)
            UserData::Instance().ToggleIsAutoModeOn();
        BattleView* view = OpenBattle(1001);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(Battle()->GetStateModel().IsAutoMode(), c.autoOn);
        ASSERT_NE(OpenPopup(*view, c.share), nullptr);
        world.Back();
        world.Frames(30);
        EXPECT_TRUE(OpenPopups().empty()) << "the popup closed";
        ASSERT_EQ(TopName(), "Battle");
        EXPECT_EQ(Battle()->GetStateModel().IsAutoMode(), c.autoOn);
        if (!c.autoOn) {
            ASSERT_EQ(State(), PlayerState::Waiting) << "no escape under the popup";
            world.Back();
            world.Frames(5);
            EXPECT_EQ(TopName(), "StageSelect") << "the battle's own back key again";
        } else {
            world.Back();
            world.Frames(3);
            EXPECT_FALSE(Battle()->GetStateModel().IsAutoMode()) << "the battle's own back key";
        }
        world.Frames(60);
    }
}

// Passing the last wave of the infinite trial on screen: the monsters grow, the waves
// start over and the first wave's monster fades in, in that order and in one frame.
TEST_F(BattleScreenTest, TheInfiniteTrialWrapsToItsFirstWaveWithStrongerMonsters) {
    UserBattleBaseData& battle = UserData::Instance().BattleBaseData();
    battle.SetAtk(1000000);
    battle.SetHpMax(100000000);
    BattleView* view = OpenBattle(3001);
    ASSERT_NE(view, nullptr);
    const engine::Vec2 attack = Centre(*view->InputUi->AttackButton);
    world.Press(attack);
    const auto wrapped = [] {
        for (const Event& e : Events())
            if (e.what == "OnMonsterLevelUp")
                return true;
        return false;
    };
    for (int i = 0; i < 60 * 60 && !wrapped(); ++i)
        world.Frame();
    world.Frames(10);
    world.Release(attack);
    ASSERT_TRUE(wrapped());
    const std::vector<Event> events = Events();
    std::size_t at = 0;
    while (events[at].what != "OnMonsterLevelUp")
        ++at;
    ASSERT_LE(at + 4, events.size());
    const std::vector<std::string> expected = {
        "OnMonsterLevelUp", "OnChangeWaveProgress 0",
        "OnChangePlayerState WaitingMonsterAppearingAnimation"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[at + i].what, expected[i]);
        EXPECT_EQ(events[at + i].frame, events[at].frame);
    }
    EXPECT_EQ(events[at + 3].what.rfind("OnChangeMonsterId ", 0), 0u) << events[at + 3].what;
    EXPECT_EQ(events[at + 3].frame, events[at].frame);
    // Ten waves were passed on the way: the tenth kill comes before the wrap.
    int kills = 0;
    for (std::size_t i = 0; i < at; ++i)
        kills += events[i].what == "OnFinishDefeatedMonster" ? 1 : 0;
    EXPECT_EQ(kills, 10);
    EXPECT_EQ(Battle()->GetWaveModel().CurrentWaveIndex(), 0);
    EXPECT_EQ(Battle()->GetWaveModel().CurrentInfiniteTrialRound().value_or(-1), 1);
    EXPECT_EQ(TopName(), "Battle") << "the trial never clears";
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

// ---- the bonus screen

class BattleBonusScreenTest : public BattleScreenTest {
protected:
    BattleBonusScene::BattleBonusView* OpenBonus() {
        SceneLoader::Instance().TransitionScene("BattleBonus", [](Model& model) {
            dynamic_cast<BattleBonusScene::BattleBonusModel&>(model).InitInfoFromBattleForBonus(
                false, 1001);
        });
        for (int i = 0; i < 30 && (SceneLoader::Instance().IsBusy() || TopName() != "BattleBonus");
             ++i)
            world.Frame();
        world.Frame();
        engine::Scene* top = world.Top();
        return top ? top->FindRootComponent<BattleBonusScene::BattleBonusView>() : nullptr;
    }
    StageSettingData StageWith(std::int32_t cubes, std::int32_t gems) const {
        StageSettingData stage = MasterData::Instance().Stage().Get(1001);
        stage.bonus_cube_count_min = stage.bonus_cube_count_max = cubes;
        stage.bonus_gem_count_min = stage.bonus_gem_count_max = gems;
        return stage;
    }
    static std::vector<std::size_t> IconsPerRow(const BattleBonusScene::BattleBonusView& view) {
        std::vector<std::size_t> out;
        for (const engine::Object* row : view.Rows())
            out.push_back(row->ChildCount());
        return out;
    }
};

TEST_F(BattleBonusScreenTest, TwelveCubesMakeRowsOfFiveFiveAndTwoGrowingAndFiftyGemsOneCount) {
    UserData& user = UserData::Instance();
    {
        BattleBonusScene::BattleBonusView* view = OpenBonus();
        ASSERT_NE(view, nullptr);
        const StageSettingData stage = StageWith(12, 50);
        BattleBonusScene::BattleBonusCubeData cubes(user, MasterData::Instance(), stage);
        view->OnClickOpenBoxButton(cubes, nullptr);
        EXPECT_EQ(IconsPerRow(*view), (std::vector<std::size_t>{5, 5, 2}));
        ASSERT_EQ(view->Rows().size(), 3u);
        EXPECT_FLOAT_EQ(view->Rows()[0]->Transform().LocalScale().x, 0.9f);
        EXPECT_FLOAT_EQ(view->Rows()[2]->Transform().LocalScale().x, 1.1f);
        EXPECT_EQ(view->_messageText->GetText(), Text("bb_cube"));
        EXPECT_TRUE(view->TransitionToNextButton->GetObject().ActiveSelf());
        EXPECT_FALSE(view->OpenBoxButton->GetObject().ActiveSelf());
    }
    {
        BattleBonusScene::BattleBonusView* view = OpenBonus();
        ASSERT_NE(view, nullptr);
        BattleBonusScene::BattleBonusGemData gems(user, StageWith(12, 50));
        view->OnClickOpenBoxButton(gems, nullptr);
        EXPECT_EQ(IconsPerRow(*view), (std::vector<std::size_t>{1}));
        EXPECT_TRUE(view->_countText->GetObject().ActiveSelf());
        EXPECT_EQ(view->_countText->GetText(),
                  LocalizedString::Replace(Text("bb_item_count"), "count", std::int64_t{50}));
    }
}

// The box drawn for each kind when the stage gives only that kind a weight: its text, its
// part of the screen and its sound picture, then on to stage select with both counts at 0.
TEST_F(BattleBonusScreenTest, EachKindOfBoxOpensWithItsOwnTextAndPart) {
    struct Case {
        const char* weight;
        const char* key;
        std::size_t rows;  // of icons; 0 for the kinds with their own part
    };
    const Case cases[] = {
        {"bonus_coin_weight", "bb_coin", 0},       {"bonus_cube_weight", "bb_cube", 1},
        {"bonus_crystal_weight", "bb_crystal", 1}, {"bonus_equipment_weight", "bb_equipment", 0},
        {"bonus_egg_weight", "bb_egg", 0},         {"bonus_gem_weight", "bb_gem", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        LoadMasterData([&c](OverlayMasterDataSource& source) {
            for (const char* weight :
                 {"bonus_coin_weight", "bonus_cube_weight", "bonus_crystal_weight",
                  "bonus_equipment_weight", "bonus_egg_weight", "bonus_gem_weight"})
                SetColumn(source, "master/Stage.json", 1001, weight,
                          std::string(weight) == c.weight ? "10" : "0");
        });
        BattleBonusScene::BattleBonusView* view = OpenBonus();
        ASSERT_NE(view, nullptr);
        Tap(*view->OpenBoxButton);
        ASSERT_TRUE(view->IsOpened());
        const std::string text = view->_messageText->GetText();
        const std::string key = c.key;
        if (key == "bb_coin" || key == "bb_equipment") {
            // Both fill in a count or a name: the text before the first placeholder.
            const std::string head = Text(key).substr(0, Text(key).find("${"));
            EXPECT_EQ(text.rfind(head, 0), 0u) << text;
        } else {
            EXPECT_EQ(text, Text(key));
        }
        EXPECT_EQ(view->_coinRoot->ActiveSelf(), key == "bb_coin");
        EXPECT_EQ(view->_equipmentRoot->ActiveSelf(), key == "bb_equipment");
        EXPECT_EQ(view->_eggRoot->ActiveSelf(), key == "bb_egg");
        EXPECT_EQ(std::min<std::size_t>(view->Rows().size(), 1), c.rows);
        Tap(*view->TransitionToNextButton);
        world.Frames(5);
        EXPECT_EQ(TopName(), "StageSelect") << "a first piece or any other box goes on";
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
        EXPECT_EQ(TouchBlockerCounter::LoadingCount(), 0);
        ASSERT_TRUE(world.exceptions.empty()) << world.exceptions.front();
    }
}

// The duplicate choice's stand-in: it keeps what the bonus handed over.
class ChooseEquipmentStandIn : public Model, public BattleScene::IChooseEquipmentModel {
public:
    void Init() override {}
    void InitInfo(const NewEquipmentData& data, std::int32_t stage) override {
        equipmentIds.push_back(data.EquipmentId());
        stageId = stage;
    }
    std::vector<std::int32_t> equipmentIds;
    std::int32_t stageId = 0;
};
class ChooseEquipmentStandInPresenter
    : public Presenter<ChooseEquipmentStandIn, quorbit::testing::PlainView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override {}
};

// A weapon the player already owns, drawn from the equipment box, is not added again: the
// next button hands it, once, to the duplicate choice with the stage.
TEST_F(BattleBonusScreenTest, ADuplicateWeaponFromTheBoxReachesTheDuplicateChoice) {
    engine::Runtime::Instance().Scenes().Register("ChooseEquipment", [](engine::Scene& scene) {
        engine::Object* root = engine::Object::CreateRoot("ChooseEquipmentScene", scene);
        root->AddComponent<ChooseEquipmentStandIn>();
        auto* view = root->AddComponent<quorbit::testing::PlainView>();
        root->AddComponent<BackKeyActionRegister>();
        root->AddComponent<ChooseEquipmentStandInPresenter>();
        engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
        view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
    });
    LoadMasterData([](OverlayMasterDataSource& source) {
        for (const char* weight : {"bonus_coin_weight", "bonus_cube_weight", "bonus_crystal_weight",
                                   "bonus_egg_weight", "bonus_gem_weight"})
            SetColumn(source, "master/Stage.json", 1001, weight, "0");
    });
    UserData& user = UserData::Instance();
    // Every piece is owned, so whatever the box draws is a duplicate.
    for (const std::int32_t id : MasterData::Instance().Equipment().Ids())
        if (!user.EquipmentData().HasEquipment(id))
            user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(id, 1, 0, 50, {}));
    const std::size_t owned = user.EquipmentData().WeaponList().size();
    bool weapon = false;
    for (std::uint64_t seed = 1; seed < 40 && !weapon; ++seed) {
        DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(seed));
        BattleBonusScene::BattleBonusView* view = OpenBonus();
        ASSERT_NE(view, nullptr);
        Tap(*view->OpenBoxButton);
        const std::string text = view->_messageText->GetText();
        Tap(*view->TransitionToNextButton);
        Tap(*view->TransitionToNextButton);
        world.Frames(5);
        ASSERT_EQ(TopName(), "ChooseEquipment") << "seed " << seed;
        auto* choice = world.Top()->FindRootComponent<ChooseEquipmentStandIn>();
        ASSERT_NE(choice, nullptr);
        ASSERT_EQ(choice->equipmentIds.size(), 1u) << "handed over once";
        const std::int32_t id = choice->equipmentIds[0];
        EXPECT_EQ(choice->stageId, 1001);
        EXPECT_EQ(text, LocalizeUtil::ReplaceEquipmentNameWithColorTag(Text("bb_equipment"),
                                                                       "colored_name", id))
            << "the box showed the piece it handed over";
        weapon = EquipmentUtil::CalcPosition(id) == EquipmentPosition::Weapon;
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    }
    EXPECT_TRUE(weapon) << "a seed drew a weapon";
    EXPECT_EQ(user.EquipmentData().WeaponList().size(), owned) << "nothing added twice";
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

TEST_F(BattleBonusScreenTest, TheDiffPercentAlwaysHasTwoDecimals) {
    EXPECT_EQ(BattleBonusScene::BattleBonusView::FormatDiffPercent(Decimal::Parse("0")), "0.00");
    EXPECT_EQ(BattleBonusScene::BattleBonusView::FormatDiffPercent(Decimal::Parse("1.5")), "1.50");
    EXPECT_EQ(BattleBonusScene::BattleBonusView::FormatDiffPercent(Decimal::Parse("2.345")),
              "2.35");
    EXPECT_EQ(BattleBonusScene::BattleBonusView::FormatDiffPercent(Decimal::Parse("12")), "12.00");
}

// The back key opens the closed box and then goes on, once, exactly as the two buttons.
TEST_F(BattleBonusScreenTest, TheBackKeyOpensTheBoxThenGoesOnOnce) {
    BattleBonusScene::BattleBonusView* view = OpenBonus();
    ASSERT_NE(view, nullptr);
    world.Back();
    EXPECT_TRUE(view->IsOpened());
    EXPECT_EQ(TopName(), "BattleBonus");
    world.Back();
    world.Back();
    world.Frames(5);
    EXPECT_EQ(TopName(), "StageSelect");
    int goes = 0;
    for (const Event& e : Events())
        goes += e.what == "TransitionToNext" ? 1 : 0;
    EXPECT_EQ(goes, 1);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

// In the tutorial the first weapon's next button opens the tip once, however often it is
// tapped.
TEST_F(BattleBonusScreenTest, TwoTapsOnNextInTheTutorialOpenTheTipOnce) {
    UserData::Instance().SetHasFinishedInitialTutorial(false);
    BattleBonusScene::BattleBonusView* view = OpenBonus();
    ASSERT_NE(view, nullptr);
    Tap(*view->OpenBoxButton);
    ASSERT_TRUE(view->IsOpened());
    view->TransitionToNextButton->GetObject();
    Tap(*view->TransitionToNextButton);
    Tap(*view->TransitionToNextButton);
    world.Frames(3);
    std::vector<TipsPopup*> open;
    for (TipsPopup* p : FrontCanvas::ForefrontParent().GetComponentsInChildren<TipsPopup>())
        if (!p->GetObject().IsDestroyRequested())
            open.push_back(p);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->TipsText()->GetText(), Text("tu_bb_1_1"));
}

// With every pet slot taken, the egg box says it is full and the extra egg's strip says
// it found no room.
TEST_F(BattleBonusScreenTest, AFullPetListShowsTheFullEggAndTheInvalidExtraEgg) {
    UserData& user = UserData::Instance();
    for (std::int32_t i = 0; i < user.PetData().PetSlotCount(); ++i)
        user.PetData().AddPet(1001001);
    BattleBonusScene::BattleBonusView* view = OpenBonus();
    ASSERT_NE(view, nullptr);
    BattleBonusScene::BattleBonusEggData egg(user, 1001, false);
    BattleBonusScene::AdditiveEggData extra(user, 1001, false);
    ASSERT_FALSE(egg.IsAcquirable());
    ASSERT_FALSE(extra.IsAcquirable());
    view->OnClickOpenBoxButton(egg, &extra);
    EXPECT_EQ(view->_messageText->GetText(), Text("bb_egg_full"));
    EXPECT_TRUE(view->_eggRoot->ActiveSelf());
    EXPECT_TRUE(view->_additiveEggRoot->ActiveSelf());
    EXPECT_EQ(view->_additiveEggBonusMessageUi->MessageText()->GetText(),
              Text("bb_chip_egg_invalid"));
}

}  // namespace
}  // namespace quorbit::test
