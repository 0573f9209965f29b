// The equipment screens' models on a headless scene stack: a double tap never pays twice,
// refusals change nothing, and the plan and list figures stay inside their ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/SceneLoader.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"
#include "player/PlayerServices.h"
#include "player/UserData.h"
#include "player/equipment/EnhancementTargetBaseLevelData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentData.h"
#include "player/equipment/UserWeaponData.h"
#include "player/reward/ItemUtil.h"
#include "scenes/equipment/ChooseEquipmentModel.h"
#include "scenes/equipment/ChooseEquipmentScene.h"
#include "scenes/equipment/EnhanceConfirmationModel.h"
#include "scenes/equipment/EnhanceConfirmationScene.h"
#include "scenes/equipment/EnhanceUnavailableModel.h"
#include "scenes/equipment/EnhanceUnavailableScene.h"
#include "scenes/equipment/EnhancementModel.h"
#include "scenes/equipment/EnhancementScene.h"
#include "scenes/equipment/EquipmentModel.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/TipsPopup.h"

namespace quorbit::test {
namespace {

using EnhanceConfirmation::EnhanceConfirmationModel;
using EnhancementScene::EnhancementModel;
using EnhanceUnavailableScene::EnhanceUnavailableModel;
using EquipmentScene::EquipmentModel;
using quorbit::testing::PlainView;
using quorbit::testing::UiTestWorld;

constexpr std::int32_t kWeapon = 20011;  // a weapon of stage 1001, cube colour 4
constexpr std::int32_t kDefaultWeapon = 20001;
// The cube that pays for kWeapon's levels. The item table patched into the withdrawal test spells
// this id out inside its JSON, so a new value here has to be carried over there by hand.
constexpr std::int32_t kCube = 20004;

std::string T(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// A presenter that wires nothing but the model's first plan (as the confirmation's does).
template <class M>
class ModelPresenter : public Presenter<M, PlainView> {
protected:
    // The model type is tested at compile time, so InitEnhanceLevel is not instantiated for a
    // model that has no such method. GetModel needs the "this->" because the base class depends on
    // M, and an unqualified name would not be looked up in it.
    void Init() override {
        if constexpr (std::is_same_v<M, EnhanceConfirmationModel>)
            this->GetModel().InitEnhanceLevel();
    }
    void SubscribeModel() override {}
    void SubscribeView() override {}
};

// Builds a scene around a real model without its real screen. Model, plain view, back key register
// and presenter share one root object, where Top finds the model. The separate canvas is handed to
// the view, and TopCanvasObject reads it back from there to look for popups.
template <class M>
void RegisterModelScene(const std::string& name) {
    // The name is captured by value because the builder runs whenever the scene is loaded, long
    // after the caller's string may be gone.
    engine::Runtime::Instance().Scenes().Register(name, [name](engine::Scene& scene) {
        engine::Object* root = engine::Object::CreateRoot(name + "Scene", scene);
        root->AddComponent<M>();
        auto* view = root->AddComponent<PlainView>();
        root->AddComponent<BackKeyActionRegister>();
        root->AddComponent<ModelPresenter<M>>();
        engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
        view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
    });
}

// Runs the equipment model on a plain view while the four popups over it are built as real scenes.
// A test opens a scene, fetches the top scene's model or view with Top, drives it by calls or
// presses, lets world advance the frames, and then reads the user data, the saved text and the
// open popups. The tutorial is unfinished after SetUp, which matters for saving, so tests that
// need a playing user go through PlayingUser or Fixture.
class EquipmentModelsTest : public PlayerTest {
protected:
    // The user data is filled only after the base set-up and the login. StageSelect and Home are
    // bare screens that serve as places to arrive at when a test leaves the equipment scenes.
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
        UserData::Instance().InitIfNeeded();  // the default pieces, owned and equipped
        RegisterModelScene<EquipmentModel>("Equipment");
        // The popups are the real screens.
        engine::Runtime::Instance().Scenes().Register("Enhancement", EnhancementScene::Build);
        engine::Runtime::Instance().Scenes().Register("ChooseEquipment", ChooseEquipment::Build);
        engine::Runtime::Instance().Scenes().Register("EnhanceConfirmation",
                                                      EnhanceConfirmation::Build);
        engine::Runtime::Instance().Scenes().Register("EnhanceUnavailable",
                                                      EnhanceUnavailableScene::Build);
        world.RegisterScreen("StageSelect");
        world.RegisterScreen("Home");
    }

    // The alone fixture: tutorial finished, the weapon owned at level 0 and not equipped,
    // coins 15m + 7 and 9 cubes of its colour.
    UserData& Fixture() {
        UserData& user = PlayingUser();
        user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(kWeapon, 8, 0, 90, {}));
        // ChangeCoinCount takes a difference, so the current coins are subtracted to land on
        // exactly 15m + 7. Level n costs n times m: five levels take 1 + 2 + 3 + 4 + 5 = 15m, and
        // the 7 left over shows up in later balances if a payment is off by even a coin.
        user.ChangeCoinCount(15 * M() + 7 - user.Coin());
        user.ItemData().ChangeCount(kCube, 9);
        return user;
    }
    // The enhancement popup of the weapon over the equipment screen.
    void OpenEnhancement() {
        // The call goes through the base type on purpose. ModelServices takes an equipment id
        // here, while the method of the same name on EquipmentModel takes a row index, as the call
        // with 1 in the enhancement test shows.
        ModelServices* services = Top<EquipmentModel>();
        ASSERT_NE(services, nullptr);
        services->AddEnhancementScene(kWeapon);
        world.Frames(3);
        // In a void helper a failed ASSERT returns from the helper only; the test that called it
        // carries on with its next line.
        ASSERT_NE(Top<EnhancementModel>(), nullptr);
    }
    // Coins for the first level, read from the master data on each call, so the expected prices
    // follow the table instead of repeating its number.
    static std::int64_t M() {
        return MasterData::Instance().General().required_coin_multiplier_for_grow_base_level;
    }
    // Looks at the top scene only and gives null when that scene has no such component. Tests use
    // this to tell which popup is in front: with the confirmation open, asking for the
    // EnhancementModel gives null, so a model needed later has to be kept in a pointer before the
    // next scene opens over it.
    template <class Model>
    Model* Top() {
        engine::Scene* top = world.Top();
        return top ? top->FindRootComponent<Model>() : nullptr;
    }
    // Popups of type P under the top scene's canvas. An object whose destruction has been
    // requested can still be found among the children, so it is skipped; otherwise a popup that is
    // already closed would count as open and the checks for exactly one popup would fail.
    template <class P>
    std::vector<P*> OpenPopups() {
        std::vector<P*> out;
        for (P* p : TopCanvasObject().GetComponentsInChildren<P>())
            if (!p->GetObject().IsDestroyRequested())
                out.push_back(p);
        return out;
    }
    // The canvas of the top scene, whichever view it has.
    engine::Object& TopCanvasObject() {
        // Needs an open scene. The views are tried one after another and the last one is used
        // without a check, so a new popup scene needs its own branch before OpenPopups can be used
        // on it.
        engine::Scene* top = world.Top();
        if (auto* view = top->FindRootComponent<PlainView>())
            return view->UiCanvas()->GetObject();
        if (auto* view = top->FindRootComponent<ChooseEquipment::ChooseEquipmentView>())
            return view->UiCanvas()->GetObject();
        if (auto* view = top->FindRootComponent<EnhancementScene::EnhancementView>())
            return view->UiCanvas()->GetObject();
        if (auto* view = top->FindRootComponent<EnhanceConfirmation::EnhanceConfirmationView>())
            return view->UiCanvas()->GetObject();
        return top->FindRootComponent<EnhanceUnavailableScene::EnhanceUnavailableView>()
            ->UiCanvas()
            ->GetObject();
    }
    // Presses the button's centre, holds it for the seconds, then releases it.
    void Press(VnButton& button, float holdSeconds = 0) {
        // The rectangle is read before the press, so the release lands on the same point even if
        // the button moves or scales while it is held.
        const engine::Rect r = button.Transform().WorldRect();
        const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        world.Press(at);
        world.Seconds(holdSeconds);
        world.Release(at);
    }
    // Runs the popup's OK path directly, without a tap, then lets half a second pass so that the
    // popup can close and whatever its action opens is there for the next OpenPopups.
    void Ok(PopupBase* popup) {
        popup->RunOkPath();
        world.Seconds(0.5f);
    }
    void Cancel(PopupBase* popup) {
        popup->RunCancelPath();
        world.Seconds(0.5f);
    }
    std::int64_t Cubes() { return UserData::Instance().ItemData().GetItemCount(kCube); }
    // Looks the piece up on each call, so a check reads what the user data holds now. The weapon
    // must be owned, since the result is dereferenced unchecked.
    const UserEquipmentBaseData& Piece() {
        return *UserData::Instance().EquipmentData().GetEquipmentBase(kWeapon);
    }
    // The counters are static and belong to no scene, so a blocker that a closed or unloaded scene
    // failed to give back would still show here. Tests call this at the end, after the animations
    // have had time to finish.
    static void ExpectCountsAtZero() {
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
        EXPECT_EQ(TouchBlockerCounter::LoadingCount(), 0);
    }

    // A member of the fixture, so it exists before SetUp registers screens on it, and each test
    // gets a new one.
    UiTestWorld world;
};

// ---- the equipment list

TEST(EquipmentListScrollTest, TheEquippedRowScrollsToTheTopWithinRange) {
    // The expected position is the row's offset divided by the distance the list can scroll,
    // clamped to 0..1. Ten rows are 1000 high and scroll by 600: row 3 gives 300 / 600 = 0.5, and
    // row 8 gives 800 / 600, cut to 1. Four rows fill the viewport exactly, so the distance is 0
    // and a plain division would give NaN for row 0. Index -1 means no equipped row and stays at
    // 0.
    struct Case {
        std::int32_t count;
        std::int32_t index;
        double expected;
    };
    // Rows of 100 in a viewport of 400.
    for (const Case c :
         {Case{10, 3, 0.5}, Case{10, 8, 1.0}, Case{10, 0, 0.0}, Case{4, 0, 0.0}, Case{4, 3, 0.0},
          Case{2, -1, 0.0}, Case{0, -1, 0.0}, Case{0, 0, 0.0}, Case{10, -1, 0.0}}) {
        SCOPED_TRACE(std::to_string(c.count) + " rows at " + std::to_string(c.index));
        const double p = EquipmentScene::CalcNormalizedScrollPosition(c.count, c.index, 100, 400);
        EXPECT_FALSE(std::isnan(p));
        EXPECT_DOUBLE_EQ(p, c.expected);
    }
}

TEST_F(EquipmentModelsTest, EquippingTheEquippedRowDoesNothingAndANewPieceEndsTheTutorial) {
    // Takes the user as SetUp left it and not through PlayingUser, because the tutorial must still
    // be running for this change to end it.
    UserData& user = UserData::Instance();
    user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(kWeapon, 8, 0, 90, {}));
    world.Open("Equipment");
    EquipmentModel* model = Top<EquipmentModel>();
    ASSERT_NE(model, nullptr);
    std::vector<std::pair<std::int32_t, std::int32_t>> reloads;
    int changes = 0;
    model->OnReloadEquipmentList = [&](std::int32_t n, std::int32_t i) {
        reloads.emplace_back(n, i);
    };
    model->OnChangeEquipment = [&] { ++changes; };
    model->ChangeCategory(EquipmentPosition::Weapon, true);
    // The reload reports the number of rows and the index of the equipped one: two weapons, with
    // the default one equipped in row 0. The new weapon is therefore row 1, the row selected
    // further down.
    ASSERT_EQ(reloads.back(), (std::pair<std::int32_t, std::int32_t>{2, 0}));
    EXPECT_EQ(model->FirstUnequippedRowIndex(), 1);

    model->SelectEquipment(0);  // the equipped default weapon
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(OpenPopups<TipsPopup>().empty());
    model->SelectEquipment(7);  // no such row
    EXPECT_EQ(changes, 0);

    model->SelectEquipment(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(*user.EquipmentData().CurrentEquipmentIds().Find(EquipmentPosition::Weapon), kWeapon);
    EXPECT_EQ(SavedText(), "") << "nothing is written while the tutorial runs";
    world.Seconds(0.5f);
    // Equipping the new piece starts a chain: the tips popup, then on its OK a message, and only
    // the OK of that message finishes the tutorial and writes the save. Each Ok waits, so the next
    // link is open when it is looked for.
    auto tips = OpenPopups<TipsPopup>();
    ASSERT_EQ(tips.size(), 1u);
    Ok(tips[0]);
    auto messages = OpenPopups<CommonPopup>();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(user.HasFinishedInitialTutorial());
    Ok(messages[0]);
    EXPECT_TRUE(user.HasFinishedInitialTutorial());
    EXPECT_NE(SavedText(), "") << "the change reaches the file with the finished tutorial";
    ExpectCountsAtZero();
}

TEST_F(EquipmentModelsTest, PersonalitiesStepByDisplayOrderAndAnUnownedOneStartsAtTheFirst) {
    UserData& user = PlayingUser();
    world.Open("Equipment");
    EquipmentModel* model = Top<EquipmentModel>();
    ASSERT_NE(model, nullptr);
    const std::vector<std::int32_t> order = model->SelectablePersonalityIdList();
    ASSERT_GE(order.size(), 2u);
    // Starting at the front makes the first step backwards cross the end of the list; the step
    // forwards then has to cross it again to come back.
    user.SetPersonality(order.front());
    model->ChangePersonality(false);
    EXPECT_EQ(user.Personality(), order.back()) << "backwards from the first wraps to the last";
    model->ChangePersonality(true);
    EXPECT_EQ(user.Personality(), order.front());
    for (const bool isNext : {true, false}) {
        // An id outside the selectable list has no place to step from, so both directions must end
        // at the first entry instead of wrapping to the last.
        user.SetPersonality(999);
        model->ChangePersonality(isNext);
        EXPECT_EQ(user.Personality(), order.front()) << "an unowned personality goes to the first";
    }
}

TEST_F(EquipmentModelsTest, NoNewPieceLeavesTheSaveUntouched) {
    // Saving first gives a text to compare with; opening the screen with nothing new to mark must
    // then leave that text exactly as it was.
    PlayingUser().Save();
    const std::string before = SavedText();
    world.Open("Equipment");
    ASSERT_NE(Top<EquipmentModel>(), nullptr);
    EXPECT_EQ(SavedText(), before);
    for (const auto& [position, isNew] : Top<EquipmentModel>()->GetNewEquipmentDic())
        EXPECT_FALSE(isNew);
}

// ---- the duplicate choice

TEST_F(EquipmentModelsTest, KeepPaysOnceAndEveryLaterChoiceDoesNothing) {
    UserData& user = Fixture();
    const std::int64_t coins = user.Coin();
    // Read from the stage that is also passed to InitInfo below, since the price for a duplicate
    // depends on the stage it dropped in.
    const std::int64_t price =
        MasterData::Instance().Stage().Get(1001).coin_price_for_duplicated_equipment;
    // The callback hands the scene's model the dropped piece and its stage. The cast is to a
    // reference, so a model without this interface throws std::bad_cast instead of passing on a
    // null pointer.
    SceneLoader::Instance().TransitionScene("ChooseEquipment", [](Model& model) {
        dynamic_cast<BattleScene::IChooseEquipmentModel&>(model).InitInfo(
            NewEquipmentData(kWeapon, 12, 0, 80, {ElementType::Fire}), 1001);
    });
    world.Frames(3);
    ChooseEquipmentModel* model = Top<ChooseEquipmentModel>();
    ASSERT_NE(model, nullptr);
    model->SellDuplicatedEquipment();
    model->SellDuplicatedEquipment();  // the same frame: the loader is busy
    model->OpenConfirmUpdateEquipment();
    EXPECT_TRUE(OpenPopups<CommonPopup>().empty()) << "no change is offered after keeping";
    EXPECT_EQ(user.Coin(), coins + price);
    world.Seconds(1);
    // Keeping leads on to the stage selection. The coins are compared again after that second, so
    // a payment made late, during the transition, is caught as well.
    EXPECT_NE(engine::Runtime::Instance().Scenes().Top()->Name().find("StageSelect"),
              std::string::npos);
    EXPECT_EQ(user.Coin(), coins + price);
    EXPECT_EQ(Piece().BaseAtk(), 8) << "the owned piece is untouched";
    ExpectCountsAtZero();
}

TEST_F(EquipmentModelsTest, ChangeAsksAndCancelKeepsTheChoiceOpenThenOkTakesTheNewStats) {
    UserData& user = Fixture();
    UserEquipmentBaseData* owned = user.EquipmentData().GetEquipmentBase(kWeapon);
    // The owned piece is enhanced first; its level stays through the change.
    const auto plan = EquipmentUtil::CreateEnhanceInfo(
        std::make_shared<EnhancementTargetBaseLevelData>(kWeapon), 0, 2, user.Coin(), Cubes());
    // Paid for before the coins are noted, so the later comparison sees only what the change
    // itself costs. The level is read back from the piece and must survive although its base stats
    // are replaced.
    owned->Enhance(plan);
    const std::int64_t level = owned->BaseLevel();
    const std::int64_t coins = user.Coin();
    SceneLoader::Instance().TransitionScene("ChooseEquipment", [](Model& model) {
        dynamic_cast<BattleScene::IChooseEquipmentModel&>(model).InitInfo(
            NewEquipmentData(kWeapon, 12, 0, 80, {}), 1001);
    });
    world.Frames(3);
    ChooseEquipmentModel* model = Top<ChooseEquipmentModel>();
    ASSERT_NE(model, nullptr);
    model->OpenConfirmUpdateEquipment();
    model->OpenConfirmUpdateEquipment();  // a double tap opens one popup
    world.Seconds(0.5f);
    auto popups = OpenPopups<CommonPopup>();
    ASSERT_EQ(popups.size(), 1u);
    Cancel(popups[0]);
    // The same pointer is compared, not just the type, so a choice scene that was closed and
    // opened again would fail.
    EXPECT_EQ(Top<ChooseEquipmentModel>(), model) << "the choice stays";
    EXPECT_EQ(owned->BaseAtk(), 8);

    model->OpenConfirmUpdateEquipment();
    world.Seconds(0.5f);
    popups = OpenPopups<CommonPopup>();
    ASSERT_EQ(popups.size(), 1u);
    // The OK path is run by hand, not through Ok, because the back key has to come 0.4 seconds
    // later, sooner than Ok's wait of half a second would allow.
    popups[0]->RunOkPath();
    world.Seconds(0.4f);  // the popup closes and its OK changes the piece
    world.Back();         // the back key right after: keeps nothing more
    world.Seconds(1);
    // Fetched again, so the checks read the piece the user data holds after the change and do not
    // rely on the earlier pointer.
    owned = user.EquipmentData().GetEquipmentBase(kWeapon);
    EXPECT_EQ(owned->BaseAtk(), 12);
    EXPECT_EQ(owned->BaseAgi(), 80);
    EXPECT_EQ(owned->BaseLevel(), level);
    EXPECT_EQ(user.Coin(), coins) << "a change pays nothing";
    ExpectCountsAtZero();
}

// ---- the enhancement popup and its confirmation

TEST_F(EquipmentModelsTest, AnEnhancementOfThreeCostsSixMAndFourCubesAndIsAppliedOnce) {
    UserData& user = Fixture();
    world.Open("Equipment");
    EquipmentModel* equipment = Top<EquipmentModel>();
    int parameterChanges = 0;
    equipment->OnChangeEquipmentParameterFromAnotherScene = [&] { ++parameterChanges; };
    equipment->ChangeCategory(EquipmentPosition::Weapon, true);
    // Row 1 of the weapon list, not an equipment id: the equipped default weapon takes row 0. The
    // check on TargetEquipmentId confirms that the row led to the right piece.
    equipment->AddEnhancementScene(1);
    world.Frames(3);
    EnhancementModel* enhancement = Top<EnhancementModel>();
    ASSERT_NE(enhancement, nullptr);
    EXPECT_EQ(enhancement->TargetEquipmentId(), kWeapon);
    int reloads = 0;
    enhancement->OnReloadEquipmentFromAnotherScene = [&] { ++reloads; };
    enhancement->EnhanceBaseLevel();
    world.Frames(3);
    EnhanceConfirmationModel* confirmation = Top<EnhanceConfirmationModel>();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->EnhanceLevelDiffMax(), 5) << "15m + 7 coins pay for five levels";
    // The difference starts at 1, so two increments make it 3. Three levels cost 1 + 2 + 3 = 6
    // times m and four cubes.
    confirmation->IncrementEnhanceLevelDiff();
    confirmation->IncrementEnhanceLevelDiff();
    const auto& plan = *confirmation->CurrentEnhancementInfo();
    EXPECT_EQ(plan.RequiredResourceInfo().RequiredCoin(), 6 * M());
    EXPECT_EQ(plan.RequiredResourceInfo().RequiredItemCount(), 4);

    const std::int64_t progress =
        user.MissionData().GetTotalMissionProgress(MissionType::EnhanceAnyEquipment, 0);
    // The first click spends at once: 15m + 7 falls to 9m + 7 and 9 cubes to 5. The second click
    // and the increment after it must change nothing, so the level stays at 3 and both listeners
    // are called once.
    confirmation->OnClickEnhanceButton();
    confirmation->OnClickEnhanceButton();  // a double tap
    confirmation->IncrementEnhanceLevelDiff();
    EXPECT_EQ(Piece().BaseLevel(), 3);
    EXPECT_EQ(user.Coin(), 9 * M() + 7);
    EXPECT_EQ(Cubes(), 5);
    EXPECT_EQ(user.MissionData().GetTotalMissionProgress(MissionType::EnhanceAnyEquipment, 0),
              progress + 3)
        << "the mission counts levels";
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(parameterChanges, 1);
    world.Seconds(0.5f);
    auto done = OpenPopups<CommonPopup>();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0]->BodyText()->GetText(), T("ec_complete"));
    ExpectCountsAtZero();
}

TEST_F(EquipmentModelsTest, OneCubeShortOpensTheUnavailablePopupWithTheCostOfOneLevel) {
    UserData& user = PlayingUser();
    user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(kWeapon, 8, 0, 90, {}));
    // Coins are plentiful and no cube is given, so the cubes alone block the first level. The plan
    // shown is for level 0 to 1 and must report the two resources separately.
    user.ChangeCoinCount(100 * M());
    world.Open("Equipment");
    OpenEnhancement();
    Top<EnhancementModel>()->EnhanceBaseLevel();
    world.Frames(3);
    EnhanceUnavailableModel* unavailable = Top<EnhanceUnavailableModel>();
    ASSERT_NE(unavailable, nullptr);
    const auto& info = *unavailable->UnavailableEnhancementInfo();
    EXPECT_EQ(info.BeforeLevel(), 0);
    EXPECT_EQ(info.AfterLevel(), 1);
    EXPECT_TRUE(info.RequiredResourceInfo().IsEnoughCoin());
    EXPECT_FALSE(info.RequiredResourceInfo().IsEnoughItemCount());
}

TEST_F(EquipmentModelsTest, AnElementThatIsNotAttachedShowsTheRefusalAndOpensNothing) {
    Fixture();
    world.Open("Equipment");
    OpenEnhancement();
    EnhancementModel* enhancement = Top<EnhancementModel>();
    int refusals = 0;
    enhancement->OnFailEnhanceElementLevel = [&] { ++refusals; };
    // The weapon was created with an empty element list, so Fire is not attached to it; no element
    // at all is the second way to be refused. Each call reports one refusal, and the same model
    // must still be on top.
    enhancement->EnhanceElementLevel(ElementType::Fire, false);
    enhancement->EnhanceElementLevel(std::nullopt, false);
    world.Frames(3);
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(Top<EnhancementModel>(), enhancement);
}

TEST_F(EquipmentModelsTest, WithdrawingGivesTheCubesBackAndAFullStackRefusesWithItsName) {
    UserData& user = Fixture();
    UserEquipmentBaseData* owned = user.EquipmentData().GetEquipmentBase(kWeapon);
    // Invests 4 of the 9 cubes in three levels and leaves 5, the figures both withdrawals below
    // start from.
    owned->Enhance(EquipmentUtil::CreateEnhanceInfo(
        std::make_shared<EnhancementTargetBaseLevelData>(kWeapon), 0, 3, user.Coin(), Cubes()));
    ASSERT_EQ(Cubes(), 5);
    world.Open("Equipment");
    OpenEnhancement();
    EnhancementModel* enhancement = Top<EnhancementModel>();
    int redraws = 0;
    enhancement->OnWithdrawEquipment = [&] { ++redraws; };

    // A table with a limit: 5 held + 4 invested would be above 6.
    LoadMasterData([](OverlayMasterDataSource& s) {
        s.PatchRows(
            "master/Item.json",
            R"([{"id": 20004, "display_order": 104, "limit_of_possession": 6, "is_tradable": 1,
                         "price_buy": 40, "price_sell": 4, "effect_value": 0,
                         "pet_fullness_recover": 0}])");
    });
    // Saved after the enhancement, so the text already holds level 3 and 5 cubes. The refusal must
    // leave it equal, and the withdrawal that succeeds must make it differ.
    user.Save();
    const std::string saved = SavedText();
    enhancement->OpenConfirmWithdraw();
    world.Seconds(0.5f);
    auto popups = OpenPopups<CommonPopup>();
    ASSERT_EQ(popups.size(), 1u);
    // OK on the confirmation attempts the withdrawal. With the limit of 6 it is refused as a
    // whole, with no partial return up to the limit, and a second popup names the item.
    Ok(popups[0]);
    popups = OpenPopups<CommonPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NE(popups[0]->BodyText()->GetText().find(LocalizeUtil::GetItemName(kCube)),
              std::string::npos);
    EXPECT_EQ(Cubes(), 5);
    EXPECT_EQ(owned->BaseLevel(), 3);
    EXPECT_EQ(SavedText(), saved);
    EXPECT_EQ(ui.withdrawSounds, 0);
    EXPECT_EQ(redraws, 0);
    Ok(popups[0]);

    // Loads the tables without the patch, so the limit of 6 no longer applies and the same
    // withdrawal can give back all 4 cubes: 5 + 4 = 9, the count before enhancing.
    LoadMasterData();
    enhancement->OpenConfirmWithdraw();
    enhancement->OpenConfirmWithdraw();  // a double tap opens one confirmation
    world.Seconds(0.5f);
    ASSERT_EQ(OpenPopups<CommonPopup>().size(), 1u);
    Ok(OpenPopups<CommonPopup>().at(0));
    EXPECT_EQ(Cubes(), 9);
    EXPECT_EQ(owned->BaseLevel(), 0);
    EXPECT_EQ(ui.withdrawSounds, 1);
    EXPECT_EQ(redraws, 1);
    EXPECT_NE(SavedText(), saved);
}

TEST(EnhanceConfirmationSliderTest, SliderValuesBecomeLevelDifferencesInRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(EnhanceConfirmationModel::LevelDiffOfSliderValue(nan, 10), std::nullopt);
    EXPECT_EQ(EnhanceConfirmationModel::LevelDiffOfSliderValue(inf, 10), std::nullopt);
    EXPECT_EQ(EnhanceConfirmationModel::LevelDiffOfSliderValue(-inf, 10), std::nullopt);
    struct Case {
        double value;
        std::int64_t max;
        std::int64_t expected;
    };
    const std::int64_t top = std::numeric_limits<std::int64_t>::max();
    // The fraction is cut, then the result is held between 1 and the maximum: 7.6 gives 7, and
    // 0.99 gives 0, raised to 1. The lower bound wins when the maximum is 0. The largest int64
    // becomes 2^63 as a double, one more than the type can hold, so the range must be checked
    // before the conversion; converting first would be undefined behaviour.
    for (const Case c : {Case{0.99, 10, 1}, Case{7.6, 10, 7}, Case{-5, 10, 1}, Case{11, 10, 10},
                         Case{1e30, 10, 10}, Case{1e30, top, top}, Case{-1e30, top, 1},
                         Case{9.2233720368547758e18, top, top}, Case{3, 1, 1}, Case{3, 0, 1}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EnhanceConfirmationModel::LevelDiffOfSliderValue(c.value, c.max), c.expected);
    }
}

TEST_F(EquipmentModelsTest, WithAMaximumOfOneEveryControlStaysAtOne) {
    UserData& user = PlayingUser();
    user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(kWeapon, 8, 0, 90, {}));
    // One level's coins and a single cube are added, which makes 1 both the smallest and the
    // largest difference.
    user.ChangeCoinCount(M());
    user.ItemData().ChangeCount(kCube, 1);
    world.Open("Equipment");
    OpenEnhancement();
    Top<EnhancementModel>()->EnhanceBaseLevel();
    world.Frames(3);
    EnhanceConfirmationModel* model = Top<EnhanceConfirmationModel>();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->EnhanceLevelDiffMax(), 1);
    int changes = 0;
    model->OnChangeEnhanceLevelDiff = [&] { ++changes; };
    for (const auto& control : std::vector<std::function<void()>>{
             [&] { model->IncrementEnhanceLevelDiff(); },
             [&] { model->DecrementEnhanceLevelDiff(); },
             [&] { model->ChangeEnhanceLevelDiffToMax(); },
             [&] { model->ChangeEnhanceLevelDiffToMin(); },
             [&] { model->OnChangeEnhanceLevelDiffWithSlider(1e30f); },
             [&] { model->OnChangeEnhanceLevelDiffWithSlider(-5.0f); },
             [&] { model->OnChangeEnhanceLevelDiffWithSlider(std::nanf("")); }}) {
        control();
        EXPECT_EQ(model->CurrentEnhancementInfo()->EnhancedLevelDiff(), 1);
    }
    // Seven controls run, but the NaN from the slider raises no event. The other six report a
    // change even though the difference stays at 1, so listeners must not take the event as proof
    // of a new value.
    EXPECT_EQ(changes, 6) << "a value that is not finite is ignored";
}

// A difference the caller asks for is clamped; coins near the top of the range neither
// overflow nor refuse.
TEST_F(EquipmentModelsTest, LargeCountsOpenTheConfirmationWithoutOverflow) {
    UserData& user = PlayingUser();
    user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(kWeapon, 8, 0, 90, {}));
    // Half of the range leaves room for what the user already has when the counts are added, while
    // still being large enough that careless cost sums would overflow.
    const std::int64_t half = std::numeric_limits<std::int64_t>::max() / 2;
    user.ChangeCoinCount(half);
    user.ItemData().ChangeCount(kCube, half);
    world.Open("Equipment");
    OpenEnhancement();
    Top<EnhancementModel>()->EnhanceBaseLevel();
    world.Frames(3);
    EnhanceConfirmationModel* model = Top<EnhanceConfirmationModel>();
    ASSERT_NE(model, nullptr);
    EXPECT_GT(model->EnhanceLevelDiffMax(), 1000);
    model->ChangeEnhanceLevelDiffToMax();
    const auto& plan = *model->CurrentEnhancementInfo();
    EXPECT_TRUE(plan.RequiredResourceInfo().IsEnoughCoin());
    EXPECT_TRUE(plan.RequiredResourceInfo().IsEnoughItemCount());
    // The piece starts at level 0, so the level reached equals the difference. Together with the
    // two checks above, this shows that the maximum offered can really be paid for.
    EXPECT_EQ(plan.AfterLevel(), model->EnhanceLevelDiffMax());
}

// ---- the confirmation's screen

TEST_F(EquipmentModelsTest, TheConfirmationsControlsMoveTheDifferenceAndTheButtonEnhancesOnce) {
    UserData& user = Fixture();
    world.Open("Equipment");
    OpenEnhancement();
    Top<EnhancementModel>()->EnhanceBaseLevel();
    world.Seconds(0.5f);
    auto* view = world.Top()->FindRootComponent<EnhanceConfirmation::EnhanceConfirmationView>();
    ASSERT_NE(view, nullptr);
    // This local name hides the fixture's own ui, the one that counts withdraw sounds, for the
    // rest of the test.
    EnhanceConfirmation::EnhanceLevelDiffUi& ui = *view->LevelDiffUi;
    auto shown = [&] { return ui._enhanceLevelDiffText->GetText(); };
    // The text is the chosen difference in colour, then a slash and the maximum. Fixture's coins
    // and cubes allow five levels, hence 1 of 5 at the start.
    EXPECT_EQ(shown(), "<#5FFF97>1</color>/5");
    EXPECT_EQ(view->_requiredUi->_beforeLevelText->GetText(), "+0");
    EXPECT_EQ(view->_requiredUi->_afterLevelText->GetText(), "+1");

    Press(*ui.AddEnhanceLevelDiffButton);
    Press(*ui.AddEnhanceLevelDiffButton);
    EXPECT_EQ(shown(), "<#5FFF97>3</color>/5");
    Press(*ui.AddEnhanceLevelDiffButton, 0.5f);  // a long press jumps and does not also click
    EXPECT_EQ(shown(), "<#5FFF97>5</color>/5");
    // Holding the reduce button goes straight from 5 to the minimum of 1, the counterpart of
    // holding the add button, where single presses would move by one.
    Press(*ui.ReduceEnhanceLevelDiffButton, 0.5f);
    EXPECT_EQ(shown(), "<#5FFF97>1</color>/5");
    Press(*ui.SetEnhanceLevelDiffMaxButton);
    EXPECT_EQ(shown(), "<#5FFF97>5</color>/5");
    // Setting the slider must run through the same update as the buttons: the level text, the 6m
    // coins and the 4 cubes all follow the 3.
    ui._enhanceLevelDiffSlider->SetValue(3);
    EXPECT_EQ(shown(), "<#5FFF97>3</color>/5");
    EXPECT_EQ(view->_requiredUi->_afterLevelText->GetText(), "+3");
    EXPECT_EQ(view->_requiredUi->_requiredCoinCountText->GetText(), std::to_string(6 * M()));
    EXPECT_EQ(view->_requiredUi->_requiredItemCountText->GetText(), "4");

    // Two taps in one frame.
    const engine::Rect r = view->EnhanceButton->Transform().WorldRect();
    const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    for (int i = 0; i < 2; ++i) {
        // The events are queued by hand so that both pairs of down and up are waiting when the
        // single Frame below runs. The second tap must not enhance again: level 3 and 9m + 7 coins
        // are the result of one payment.
        engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::PointerDown, at});
        engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::PointerUp, at});
    }
    world.Frame();
    world.Seconds(0.5f);
    EXPECT_EQ(Piece().BaseLevel(), 3);
    EXPECT_EQ(user.Coin(), 9 * M() + 7);
    auto done = OpenPopups<CommonPopup>();
    ASSERT_EQ(done.size(), 1u);
    Ok(done[0]);
    world.Seconds(0.5f);
    EXPECT_NE(Top<EnhancementModel>(), nullptr) << "closing the message closes the confirmation";
    ExpectCountsAtZero();
}

TEST_F(EquipmentModelsTest, TheUnavailablePopupRedsOnlyTheShortCountAndTheBackKeyCloses) {
    UserData& user = PlayingUser();
    user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(kWeapon, 8, 0, 90, {}));
    user.ChangeCoinCount(100 * M());
    world.Open("Equipment");
    OpenEnhancement();
    Top<EnhancementModel>()->EnhanceBaseLevel();
    world.Seconds(0.5f);
    auto* view = world.Top()->FindRootComponent<EnhanceUnavailableScene::EnhanceUnavailableView>();
    ASSERT_NE(view, nullptr);
    // A short count is wrapped in a red tag, so it is searched for the colour name. The coin count
    // must equal the bare number, which proves that it carries no tag.
    EXPECT_NE(view->_requiredUi->_requiredItemCountText->GetText().find("red"), std::string::npos);
    EXPECT_EQ(view->_requiredUi->_requiredCoinCountText->GetText(), std::to_string(M()));
    EXPECT_EQ(view->_requiredUi->_beforeLevelText->GetText(), "+0");
    EXPECT_EQ(view->_requiredUi->_afterLevelText->GetText(), "+1");
    world.Back();
    world.Back();  // a second back during the closing animation
    world.Seconds(1);
    EXPECT_NE(Top<EnhancementModel>(), nullptr) << "one back closes one popup";
    ExpectCountsAtZero();
}

TEST_F(EquipmentModelsTest, UnloadingTheStackMidAnimationLeavesNoBlocker) {
    Fixture();
    world.Open("Equipment");
    OpenEnhancement();
    Top<EnhancementModel>()->EnhanceBaseLevel();
    // Two frames are enough to load the confirmation but not to finish its animation, so the
    // transition takes the scene away while its blocker is still held. Waiting longer here would
    // no longer test the release on unload.
    world.Frames(2);  // the confirmation's show animation runs
    SceneLoader::Instance().TransitionScene("Home");
    world.Frames(3);
    EXPECT_NE(world.Top()->Name().find("Home"), std::string::npos);
    world.Frame();
    ExpectCountsAtZero();
}

// ---- the enhancement popup's screen

TEST_F(EquipmentModelsTest, ThePopupRedrawsAfterTheConfirmationAndShowsTheWidgetsOfItsKind) {
    Fixture();
    world.Open("Equipment");
    OpenEnhancement();
    auto* view = world.Top()->FindRootComponent<EnhancementScene::EnhancementView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_baseLevelText->GetText(), "+0");
    EXPECT_TRUE(view->_weaponElementUi->GetObject().ActiveSelf());
    EXPECT_FALSE(view->_protectorElementUi->GetObject().ActiveSelf());
    EXPECT_TRUE(view->_atkRoot->ActiveSelf());
    EXPECT_FALSE(view->_defRoot->ActiveSelf());
    EXPECT_EQ(view->_equipmentNameText->GetText(), LocalizeUtil::GetEquipmentName(kWeapon));

    world.Seconds(0.5f);  // the show animation ends
    Press(*view->EnhanceBaseLevelButton);
    world.Seconds(0.5f);
    auto* confirmation = Top<EnhanceConfirmationModel>();
    ASSERT_NE(confirmation, nullptr);
    // The maximum is 5 with Fixture's resources, which gives the +5 expected in the popup
    // underneath. Its view was fetched earlier, so it can be read although the confirmation is now
    // the top scene.
    confirmation->ChangeEnhanceLevelDiffToMax();
    confirmation->OnClickEnhanceButton();
    EXPECT_EQ(view->_baseLevelText->GetText(), "+5") << "redrawn before the message closes";

    // The confirmation unloaded while its message is open: the counts go back to 0.
    SceneLoader::Instance().UnloadTopScene();
    world.Seconds(0.5f);
    ExpectCountsAtZero();
    // A helm: one element button, no weapon row.
    view->ReloadEquipmentInfo(10001);
    EXPECT_FALSE(view->_weaponElementUi->GetObject().ActiveSelf());
    EXPECT_TRUE(view->_protectorElementUi->GetObject().ActiveSelf());
    EXPECT_TRUE(view->_defRoot->ActiveSelf());
    EXPECT_FALSE(view->_atkRoot->ActiveSelf());
}

// ---- the duplicate choice's screen

TEST(ChooseEquipmentDiffTextTest, GainsAreGreenLossesRedAndEqualValuesPlain) {
    using ChooseEquipment::NewEquipmentInfoUi;
    // The first argument is the new value as text and the second is new minus owned: 120 against
    // 100 gives +20. The minus sign of a loss comes with the number itself, and a difference of 0
    // adds no brackets.
    EXPECT_EQ(NewEquipmentInfoUi::GetDiffTextWithFormat("120", 120 - 100),
              "120(<#0F0>+20</color>)");
    EXPECT_EQ(NewEquipmentInfoUi::GetDiffTextWithFormat("90", 90 - 100), "90(<#F00>-10</color>)");
    EXPECT_EQ(NewEquipmentInfoUi::GetDiffTextWithFormat("100", 0), "100");
}

TEST_F(EquipmentModelsTest, TheChoiceShowsBothPiecesAndTheBackKeyKeepsOnce) {
    UserData& user = Fixture();
    const std::int64_t coins = user.Coin();
    SceneLoader::Instance().TransitionScene("ChooseEquipment", [](Model& model) {
        dynamic_cast<BattleScene::IChooseEquipmentModel&>(model).InitInfo(
            NewEquipmentData(kWeapon, 12, 0, 80, {ElementType::Water}), 1001);
    });
    world.Seconds(0.5f);
    auto* view = world.Top()->FindRootComponent<ChooseEquipment::ChooseEquipmentView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CurrentInfoUi->_atkText->GetText(), "8");
    EXPECT_EQ(view->NewInfoUi->_atkText->GetText(), "12(<#0F0>+4</color>)");
    // The owned weapon has 90 and the new one 80 in the fourth argument of NewEquipmentData, the
    // value BaseAgi returns; for a weapon the screen shows it in the hit text.
    EXPECT_EQ(view->NewInfoUi->_hitText->GetText(), "80(<#F00>-10</color>)");
    EXPECT_FALSE(view->NewInfoUi->_defRoot->ActiveSelf());
    EXPECT_NE(view->_duplicatedEquipmentPriceText->GetText().find("28"), std::string::npos);
    // The button's position is read while the view exists, because the back key may already have
    // removed it when the tap comes.
    const engine::Vec2 keep = view->KeepEquipmentButton->Transform().WorldRect().Center();
    // On this screen the back key means keep, so the first one sells the duplicate for 28. The
    // second back and the tap fall into the leaving transition and must not pay again.
    world.Back();
    world.Back();
    world.Tap(keep);  // the view may be gone by now: a tap at where Keep was
    world.Seconds(1);
    EXPECT_EQ(user.Coin(), coins + 28) << "the stage's price, once";
    EXPECT_NE(world.Top()->Name().find("StageSelect"), std::string::npos);
    ExpectCountsAtZero();
}

}  // namespace
}  // namespace quorbit::test
