// The developer scenes of challenge mode and the duel, in a development build: the
// sandbox's chances, its first draw that always goes on, a held touch that keeps drawing
// until a draw fails and the end popup that leads Home; the duel's view played with
// crafted records (texts, floating numbers, the loss, the auto toggle, the other player's
// name shown as written) and its battle id input, whose OK does nothing.
#if QUORBIT_DEVELOPMENT_BUILD
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "data/text/LocalizedString.h"
#include "dev/DevViews.h"
#include "dev/another_user/BattleAnotherUserScene.h"
#include "dev/challenge_sandbox/ChallengeSandboxScene.h"
#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RichText.h"
#include "player/UserData.h"
#include "support/PetTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/PopupBase.h"

namespace quorbit::dev {
namespace {

using BattleAnotherUser::BattleAnotherUserAttackResultData;
using BattleAnotherUser::BattleAnotherUserView;
using BattleAnotherUser::BattleAnotherUserType::PlayerState;
using ChallengeSandboxScene::ChallengeSandboxModel;
using ChallengeSandboxScene::ChallengeSandboxView;
using quorbit::test::ScriptedRandomGenerator;

// Expected texts come from the same table the views read, so rewording an entry does not break
// these tests.
std::string Text(const char* key) {
    return LocalizedString::Instance().Get(key);
}

// Gives each test a world with packed master data, the developer scenes, the screens Home and
// Title to land on, and a random generator whose results the test scripts.
class DevChallengeScenesTest : public ::testing::Test {
protected:
    DevChallengeScenesTest() {
        MasterData::Init(std::make_unique<MasterDataFileSource>(
            QUORBIT_DATA_OUT, MasterDataFileSource::Form::Packed));
        DevViews::Install();
        world.RegisterScreen("Home");
        world.RegisterScreen("Title");
        // The fixture keeps its own pointer to the generator it installs, so that a test can queue
        // lots and afterwards ask how many are left.
        random = std::make_shared<ScriptedRandomGenerator>();
        DataUtil::SetRandomGenerator(random);
    }
    ~DevChallengeScenesTest() override {
        // The generator and the master data are process-wide, so they are taken back here;
        // otherwise a later test would draw from this test's script.
        DataUtil::SetRandomGenerator(nullptr);
        MasterData::Reset();
    }

    static engine::Vec2 Centre(VnButton* button) {
        return button->Transform().WorldRect().Center();
    }
    // An object counts as shown only if its parents are active too; null counts as not shown.
    static bool Shown(engine::Object* o) { return o && o->ActiveInHierarchy(); }
    static bool Shown(VnButton* b) { return b && Shown(&b->GetObject()); }
    // Searches under the roots of the top scene only, so a popup living on another canvas is not
    // counted.
    std::vector<PopupBase*> Popups() {
        std::vector<PopupBase*> popups;
        for (const auto& root : world.Top()->RootObjects())
            root->GetComponentsInChildren(popups);
        return popups;
    }
    // The floating copies of a number template, by their texts.
    static std::vector<std::pair<std::string, engine::Color>> Copies(const DamageText& source) {
        std::vector<std::pair<std::string, engine::Color>> out;
        // The copies are siblings of their template and are told apart by the name suffix. The
        // template itself does not match and stays out of the result.
        for (const auto& child : source.GetObject().Parent()->Children()) {
            if (child->Name() != source.GetObject().Name() + "(Clone)")
                continue;
            const auto* text = child->GetComponent<DamageText>()->GetText();
            out.emplace_back(text->GetText(), text->GetColor());
        }
        return out;
    }

    testing::UiTestWorld world;
    std::shared_ptr<ScriptedRandomGenerator> random;
};

TEST_F(DevChallengeScenesTest, TheSandboxChancesAreTheFourButtonsAndNoOther) {
    ChallengeSandboxModel model;
    int decided = 0;
    model.OnDecideContinuationPercent = [&decided] { ++decided; };
    // The button index picks the chance, so the order of this table is part of what is tested.
    const int expected[] = {50, 75, 90, 99};
    for (int i = 0; i < 4; ++i) {
        model.DecideContinuationPercent(i);
        EXPECT_EQ(model.ContinuationPercent(), expected[i]);
    }
    EXPECT_EQ(decided, 4);
    // These are the nearest indices outside 0 to 3. The exception has to name the argument, and
    // the count checked after the loop shows that a refused index raises no event.
    for (const int wrong : {-1, 4}) {
        try {
            model.DecideContinuationPercent(wrong);
            ADD_FAILURE() << wrong << " was taken";
        } catch (const engine::ArgumentOutOfRangeException& e) {
            EXPECT_NE(std::string(e.what()).find("index"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(decided, 4);
}

TEST_F(DevChallengeScenesTest, TheSandboxLegsQuickenWithEverySuccessDownToAFloor) {
    // Each success takes 0.0035 seconds off the first 0.15. After 20 that is 0.15 - 0.07 = 0.08,
    // and after 35 it is 0.0275. After 36 it would be 0.024, which is under the floor, so 0.025
    // holds from there on.
    const struct {
        int continued;
        float seconds;
    } cases[] = {{0, 0.15f}, {1, 0.1465f}, {20, 0.08f}, {35, 0.0275f}, {36, 0.025f}, {500, 0.025f}};
    for (const auto& c : cases)
        EXPECT_NEAR(ChallengeSandboxView::LegDuration(c.continued), c.seconds, 1e-5f)
            << c.continued;
}

TEST_F(DevChallengeScenesTest, AHeldDrawGoesOnUntilADrawFailsAndTheEndPopupLeadsHome) {
    world.Open("Title");
    world.Open(ChallengeSandboxModel::SceneName);
    ASSERT_EQ(world.Top()->Name(), "ChallengeSandbox");
    auto& view = *world.Top()->FindRootComponent<ChallengeSandboxView>();
    auto& model = *world.Top()->FindRootComponent<ChallengeSandboxModel>();
    EXPECT_FALSE(Shown(view.DrawButton)) << "no draw before a chance is chosen";
    // The first button stands for index 0, the 50 percent chance. Choosing it brings up the draw
    // button and removes all the begin buttons.
    world.Tap(Centre(view.BeginButtons[0]));
    world.Frames(2);
    EXPECT_EQ(model.ContinuationPercent(), 50);
    EXPECT_TRUE(Shown(view.DrawButton));
    for (VnButton* begin : view.BeginButtons)
        EXPECT_FALSE(Shown(begin));

    // The first draw takes no lot; then two wins and a loss.
    random->PushLot(true, 50);
    // Together with the free first draw the two wins make three successes at 10 points each, hence
    // the count of 3 and the 30 points below. Had the first draw used up a lot, the count would
    // have stopped at 2.
    random->PushLot(true, 50);
    random->PushLot(false, 50);
    // The touch stays down until the Release further on; the later draws come from holding it,
    // with no second press.
    world.Press(Centre(view.DrawButton));
    world.Frame();
    EXPECT_EQ(model.ContinuedCount(), 1) << "the first press always scores";
    EXPECT_EQ(model.TotalPoint(), 10);
    EXPECT_TRUE(model.IsAnimating());
    world.Seconds(2.0f);  // held through three legs and the failing draw
    EXPECT_EQ(model.ContinuedCount(), 3);
    EXPECT_TRUE(model.IsFinished());
    // No lot is left over, so the loss was really drawn and nothing was drawn after it.
    EXPECT_EQ(random->Remaining(), 0u);
    world.Release(Centre(view.DrawButton));
    world.Seconds(0.5f);
    EXPECT_EQ(view._challengePointText->GetText(), "30");
    const auto popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    std::vector<engine::Text*> texts;
    popups.front()->GetObject().GetComponentsInChildren(texts);
    // Builds the expected popup text by filling both placeholders of the entry, the count first
    // and then the points.
    const std::string body = LocalizedString::Replace(
        LocalizedString::Replace(Text("cb_sandbox_end"), "count", 3), "point", 30);
    // The popup holds several possible texts, such as a button label, so it is enough that one of
    // them equals the body.
    bool found = false;
    for (engine::Text* t : texts)
        found = found || t->GetText() == body;
    EXPECT_TRUE(found) << body;
    world.Tap(Centre(popups.front()->OkButton()));
    world.Seconds(1.0f);
    EXPECT_EQ(world.Top()->Name(), "Home");
    // A count of zero shows that the touch blockers raised during the draws, the popup and the
    // scene change were all given back.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_EQ(world.exceptions, std::vector<std::string>{});
}

TEST_F(DevChallengeScenesTest, TheDuelShowsEachCraftedExchangeInItsTextsAndNumbers) {
    world.Open("Title");
    world.Open(BattleAnotherUser::BattleAnotherUserModel::SceneName);
    ASSERT_EQ(world.Top()->Name(), "BattleAnotherUser");
    world.Frames(2);
    auto& view = *world.Top()->FindRootComponent<BattleAnotherUserView>();
    const std::string rivalName =
        *BattleAnotherUser::BattleAnotherUserDemo::CraftedRival().UserName();
    EXPECT_NE(rivalName.find('<'), std::string::npos) << "the crafted name carries markup";
    // The name contains a '<', so the label must hold the escaped form for the player to see the
    // name as written and not have it read as markup.
    EXPECT_EQ(view.EnemyUI.EnemyNameText->GetText(), engine::RichText::Escape(rivalName));
    EXPECT_EQ(view.MessageWindow.UpperText->GetText(), Text("bau_start"));
    // The duel opens at full health, so the same number stands on both sides of the slash.
    const std::string hpMax = std::to_string(UserData::Instance().BattleBaseData().HpMax());
    EXPECT_EQ(view.PlayerUI.PlayerHpText->GetText(), hpMax + "/" + hpMax);

    const engine::Color white = engine::Color::White();
    const engine::Color green = engine::Color::FromBytes(0, 255, 0);
    const engine::Color red = engine::Color::FromBytes(255, 0, 0);
    const auto& texts = LocalizedString::Instance();
    // The first number of the data is the damage dealt to the enemy, the second the damage the
    // player takes, and 0 means the attack missed. With {12, 0} the enemy shows a white 12 and the
    // player a green "Miss!!"; with {0, 7} the player shows a white 7 and the enemy a red
    // "Miss...". Damage is white in both places, a dodge by the player green and a miss by the
    // player red.
    const struct {
        BattleAnotherUserAttackResultData data;
        std::string upper, lower, playerNumber, enemyNumber;
        engine::Color playerColor, enemyColor;
    } cases[] = {
        {{12, 0},
         texts.ReplaceWithKey("bau_enemy_damage", "damage", "12"),
         Text("bau_player_avoid"),
         "Miss!!",
         "12",
         green,
         white},
        {{0, 7},
         Text("bau_enemy_avoid"),
         texts.ReplaceWithKey("bau_player_damage", "damage", "7"),
         "7",
         "Miss...",
         white,
         red},
        {{0, 0},
         Text("bau_enemy_avoid"),
         Text("bau_player_avoid"),
         "Miss!!",
         "Miss...",
         green,
         red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upper);
        world.Seconds(1.5f);  // the copies before have gone
        // A copy left from the previous case would be counted with the new one and spoil the size
        // checks below.
        ASSERT_TRUE(Copies(*view.PlayerUI.PlayerDamageText).empty());
        view.OnAttackFinished(c.data);
        // The copies are read one frame after the attack, while they are still floating.
        world.Frame();
        EXPECT_EQ(view.MessageWindow.UpperText->GetText(), c.upper);
        EXPECT_EQ(view.MessageWindow.LowerText->GetText(), c.lower);
        const auto player = Copies(*view.PlayerUI.PlayerDamageText);
        const auto enemy = Copies(*view.EnemyUI.EnemyDamageText);
        ASSERT_EQ(player.size(), 1u);
        ASSERT_EQ(enemy.size(), 1u);
        EXPECT_EQ(player.front().first, c.playerNumber);
        EXPECT_EQ(player.front().second, c.playerColor);
        EXPECT_EQ(enemy.front().first, c.enemyNumber);
        EXPECT_EQ(enemy.front().second, c.enemyColor);
    }

    // The attack move shows the balloon for a quarter of a second.
    view.OnChangePlayerState(PlayerState::MovingToAttack);
    // Looks once at 0.1 seconds, inside the quarter second, and once at 0.4 seconds in total, well
    // past it.
    world.Seconds(0.1f);
    EXPECT_TRUE(Shown(view.PlayerUI.PlayerVoiceBalloon));
    world.Seconds(0.3f);
    EXPECT_FALSE(Shown(view.PlayerUI.PlayerVoiceBalloon));
    view.OnChangePlayerState(PlayerState::PlayerDefeated);
    world.Seconds(0.3f);
    EXPECT_EQ(view.MessageWindow.UpperText->GetText(), Text("bau_lose"));
    // Defeat also moves the player's figure: its root has to stand exactly on the lose point by
    // now.
    EXPECT_EQ(view.PlayerUI.PlayerSkeletonRoot->LocalPosition(),
              view.PlayerUI.PlayerSkeletonLosePoint->LocalPosition());

    // The demo's auto button toggles the two roots.
    EXPECT_FALSE(Shown(view.InputUI.AutoModeOnRoot));
    // Exactly one of the two roots is visible at a time, so both are checked before and after the
    // tap.
    EXPECT_TRUE(Shown(view.InputUI.AutoModeOffRoot));
    world.Tap(Centre(view.InputUI.AutoModeToggleButton));
    world.Frames(2);
    EXPECT_TRUE(Shown(view.InputUI.AutoModeOnRoot));
    EXPECT_FALSE(Shown(view.InputUI.AutoModeOffRoot));
    // Back leaves for the title.
    world.Back();
    // Leaving takes some time, so the top scene is read only after a second has passed.
    world.Seconds(1.0f);
    EXPECT_EQ(world.Top()->Name(), "Title");
    EXPECT_EQ(world.exceptions, std::vector<std::string>{});
}

TEST_F(DevChallengeScenesTest, TheBattleIdInputClosesOnCancelAndItsOkDoesNothing) {
    world.Open("Title");
    world.Open(BattleAnotherUser::InputBattleUserIdModel::SceneName, true);
    auto& view = *world.Top()->FindRootComponent<BattleAnotherUser::InputBattleUserIdView>();
    // OK is tapped first, while the input is still open. Cancel gets the same three frames below
    // and does close it, so a close caused by OK would have shown within this wait.
    world.Tap(Centre(view.OkButton));
    world.Frames(3);
    EXPECT_EQ(world.Top()->Name(), "InputBattleUserId");
    world.Tap(Centre(view.CancelButton));
    world.Frames(3);
    EXPECT_EQ(world.Top()->Name(), "Title");
    EXPECT_EQ(world.exceptions, std::vector<std::string>{});
}

}  // namespace
}  // namespace quorbit::dev
#endif
