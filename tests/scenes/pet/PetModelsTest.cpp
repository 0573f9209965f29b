// The pet screen's rules and the rename popup on a headless scene stack: a double tap or
// a missing item never spends or reports twice, refusals change nothing, and a name is
// stored as typed, cut to its limit.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include "app/SceneLoader.h"
#include "data/LocalSaveData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "player/UserData.h"
#include "scenes/pet/EditPetNameScene.h"
#include "scenes/pet/PetModel.h"
#include "services/ILocalNotificationCenter.h"
#include "services/LocalNotificationUtil.h"
#include "support/PetTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/TipsPopup.h"

namespace quorbit::test {
namespace {

using PetScene::EditPetNameModel;
using PetScene::EditPetNameView;
using PetScene::FeedFailureType;
using PetScene::PetInfoMode;
using PetScene::PetModel;
using PetScene::PetViewMode;
using quorbit::testing::PlainView;
using quorbit::testing::UiTestWorld;

constexpr std::int32_t kFood = 10001;    // +10 fullness, up to 99 held
constexpr std::int32_t kTicket = 40003;  // hatch now
constexpr std::int32_t kMonster = 1001001;

// Expected texts are looked up by key, so a change of wording in the data does not break the
// tests.
std::string T(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Stands in for the platform's notices. It keeps the body by id and drops it on cancel, so
// `scheduled` holds what is still pending; the time and the remaining text argument are ignored.
class RecordingCenter final : public ILocalNotificationCenter {
public:
    bool IsAllowedNotification() const override { return true; }
    void RegisterLocalNotification(std::int32_t id, std::int64_t, const std::string&,
                                   const std::string& body) override {
        // Assignment rather than insert: scheduling an id again replaces its body, which is how a
        // renamed pet's notice would show the new name.
        scheduled[id] = body;
    }
    void CancelLocalNotification(std::int32_t id) override { scheduled.erase(id); }
    void ClearDisplayedNotifications() override {}
    std::map<std::int32_t, std::string> scheduled;
};

// Subscribes nothing, which leaves the model's callbacks free for the tests to set.
class PlainPetPresenter : public Presenter<PetModel, PlainView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override {}
};

// Runs the real pet model in a scene with a plain view. Tests act through the model and popups,
// then compare memory, the save file and the callbacks recorded in the fields below.
class PetModelsTest : public PetTest {
protected:
    void SetUp() override {
        PetTest::SetUp();
        // The food's numbers are fixed here because the tests count on them: +10 turns 50 into 60,
        // and 95 into 100 at the cap.
        LoadMasterData([](OverlayMasterDataSource& source) {
            MergeRow(source, "master/Item.json", kFood,
                     R"({"limit_of_possession":99,"pet_fullness_recover":10})");
        });
        Login();
        PlayingUser();
        LocalNotificationUtil::SetCenter(&center);
        // The builder gives the scene its model, view, back key handling and presenter on one
        // root. The canvas sits on a root of its own and has to be handed to the view.
        engine::Runtime::Instance().Scenes().Register("Pet", [](engine::Scene& scene) {
            engine::Object* root = engine::Object::CreateRoot("PetScene", scene);
            root->AddComponent<PetModel>();
            auto* view = root->AddComponent<PlainView>();
            root->AddComponent<BackKeyActionRegister>();
            root->AddComponent<PlainPetPresenter>();
            engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
            view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
        });
        engine::Runtime::Instance().Scenes().Register("EditPetName", PetScene::BuildEditPetName);
        world.RegisterScreen("Home");
    }
    void TearDown() override {
        // The center is a member of this fixture and dies with it, so the pointer is taken back
        // first.
        LocalNotificationUtil::SetCenter(nullptr);
        PetTest::TearDown();
    }

    // Opens the screen and hooks up the recorders. They are set after the opening frames, so they
    // hold what a test causes and not what opening does.
    PetModel& OpenPet() {
        world.Open("Pet");
        world.Frames(2);
        PetModel* model = world.Top()->FindRootComponent<PetModel>();
        model->OnFailFeedPet = [this](FeedFailureType type) { failures.push_back(type); };
        model->OnSucceedFeedPet = [this](std::int32_t slot) { fed.push_back(slot); };
        model->OnFeedItemCountChanged = [this] { ++barRefreshes; };
        return *model;
    }
    // A hatched pet in the slot at that fullness; its pet id.
    std::int32_t PetAt(std::int32_t fullness, std::int32_t max = 100) {
        const std::int32_t id = AddHatchedPet(kMonster);
        // The limit goes in before the fullness, so the value is written against the max the test
        // asked for.
        Pet(id).SetFullnessMax(max);
        Pet(id).SetFullness(fullness);
        return id;
    }
    // Pets are followed by id because a sort moves them between slots. A released pet gives -1,
    // which the mode test passes straight on to the slot lookup.
    std::int32_t SlotOf(std::int32_t petId) {
        for (const auto& [slot, pet] : UserData::Instance().PetData().Pets())
            if (pet.PetId() == petId)
                return slot;
        return -1;
    }
    // The value at a JSON pointer of the save file, as text ("" when absent).
    std::string Saved(const char* pointer) {
        // Reads the stored save again on each call, so it shows what was written and not what is
        // merely in memory.
        rapidjson::Document doc;
        const std::string text = LocalSaveData::Load(UserData::SaveKey);
        doc.Parse(text.c_str(), text.size());
        // Broken JSON reads the same as an absent value. A stored null is different: it comes back
        // as "null", so a test can tell a cleared field from a missing one.
        if (doc.HasParseError())
            return "";
        const rapidjson::Value* v = rapidjson::Pointer(pointer).Get(doc);
        if (!v)
            return "";
        if (v->IsString())
            return v->GetString();
        if (v->IsInt64())
            return std::to_string(v->GetInt64());
        if (v->IsBool())
            return v->GetBool() ? "true" : "false";
        // Objects, arrays and fractions are not spelled out; they come back as "?".
        return v->IsNull() ? "null" : "?";
    }
    std::int64_t Count(std::int32_t item) {
        return UserData::Instance().ItemData().GetItemCount(item);
    }
    std::int64_t FeedMissionProgress() {
        return UserData::Instance().MissionData().GetTotalMissionProgress(MissionType::FeedPet, 0);
    }
    // The newest open popup of the type, in whichever scene it was made.
    template <class P>
    P* NewestPopup() {
        // The last match wins. Loaded scenes are visited in index order and the persistent scene
        // after them, so a popup there is preferred. Popups already asked to be destroyed are
        // skipped, since one that was just closed can still hang in the tree.
        P* found = nullptr;
        auto& scenes = engine::Runtime::Instance().Scenes();
        const auto visit = [&](engine::Scene& scene) {
            for (const auto& root : scene.RootObjects())
                for (P* p : root->GetComponentsInChildren<P>())
                    if (!p->GetObject().IsDestroyRequested())
                        found = p;
        };
        for (std::size_t i = 0; i < scenes.LoadedCount(); ++i)
            visit(*scenes.LoadedAt(i));
        visit(scenes.Persistent());
        return found;
    }
    std::string NewestMessage() {
        CommonPopup* popup = NewestPopup<CommonPopup>();
        // Empty both when no popup is open and when the popup has no body text.
        return popup && popup->BodyText() ? popup->BodyText()->GetText() : "";
    }
    // OK once the popup has finished opening (a tap during its animation is ignored).
    void Ok(PopupBase* popup) {
        // A failed ASSERT leaves this helper alone; the calling test carries on with its next
        // line.
        ASSERT_NE(popup, nullptr);
        world.Seconds(0.5f);
        popup->RunOkPath();
        // The second wait lets the popup close and whatever its OK started come up, such as a
        // result message or a second guide page.
        world.Seconds(0.5f);
    }
    // The returned view belongs to the scene just opened, so the reference is good until that
    // popup closes.
    EditPetNameView& OpenRename(PetModel& model, std::int32_t slot) {
        model.AddEditPetNameScene(slot);
        world.Seconds(0.5f);
        return *world.Top()->FindRootComponent<EditPetNameView>();
    }

    UiTestWorld world;
    RecordingCenter center;
    std::vector<FeedFailureType> failures;
    // Slots reported by successful feeds, in order.
    std::vector<std::int32_t> fed;
    int barRefreshes = 0;
};

TEST_F(PetModelsTest, OpeningTheScreenClearsTheBadgeAndStartsInEditAndDefault) {
    // Raised before opening, so the false found in the save must come from the opening itself.
    UserData::Instance().SetIsShownPetSceneBadge(true);
    PetModel& model = OpenPet();
    EXPECT_EQ(Saved("/is_shown_pet_scene_badge"), "false");
    EXPECT_EQ(model.CurrentModeForView().ViewMode, PetViewMode::Edit);
    EXPECT_EQ(model.CurrentModeForView().InfoMode, PetInfoMode::Default);
    ASSERT_FALSE(model.FeedItemIdList().empty());
    // The first bar item is the fixture's food, which is why the feeding tests use item index 0.
    EXPECT_EQ(model.FeedItemIdList().front(), kFood);
    EXPECT_TRUE(std::is_sorted(model.FeedItemIdList().begin(), model.FeedItemIdList().end()));
}

TEST_F(PetModelsTest, FeedingSpendsOneOnlyWhenThePetCanEatAndTheFoodIsThere) {
    struct Case {
        const char* what;
        std::int32_t fullness;
        bool egg;
        bool exploring;
        std::int64_t held;
        std::int32_t itemIndex;
        std::int32_t fullnessAfter;
        // Empty means that no failure is reported, which is not the same as success: with no food
        // or no such item the model stays silent.
        std::optional<FeedFailureType> failure;
        bool succeeded;
    };
    // The hungry pet goes from 95 to 100, not 105, since the max caps it. The exploring pet is
    // also full, and the expected Unfeedable shows that this refusal comes before the one for
    // fullness. Index 99 lies past the end of the bar.
    const Case cases[] = {
        {"hungry", 95, false, false, 2, 0, 100, std::nullopt, true},
        {"full", 100, false, false, 2, 0, 100, FeedFailureType::AlreadyFullnessMax, false},
        {"egg", 50, true, false, 2, 0, 50, FeedFailureType::Unfeedable, false},
        {"exploring and full", 100, false, true, 2, 0, 100, FeedFailureType::Unfeedable, false},
        {"no food left", 50, false, false, 0, 0, 50, std::nullopt, false},
        {"no such bar item", 50, false, false, 2, 99, 50, std::nullopt, false},
    };
    PetModel& model = OpenPet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserData& user = UserData::Instance();
        user.PetData().Pets().clear();
        // ChangeCount takes a difference, so the wanted count is reached from whatever the last
        // case left: after the hungry case 1 is held, and 2 - 1 adds one.
        user.ItemData().ChangeCount(kFood, c.held - Count(kFood));
        const std::int32_t id = PetAt(c.fullness);
        // A remaining incubation count turns the hatched pet back into an egg.
        if (c.egg)
            Pet(id).SetRemainIncubationCount(3);
        if (c.exploring)
            user.ExplorationData().StartExploration(0, id, kGameMidnight);
        // Saving brings the file level with the set-up, so a difference found later can come only
        // from FeedPet.
        user.Save();
        const std::string savedBefore = SavedText();
        const std::int64_t missionBefore = FeedMissionProgress();
        // The same model and callbacks serve all the cases, so the records of the last one must
        // go.
        failures.clear();
        fed.clear();
        barRefreshes = 0;

        model.FeedPet({SlotOf(id), c.itemIndex});
        EXPECT_EQ(Pet(id).Fullness(), c.fullnessAfter);
        EXPECT_EQ(Count(kFood), c.succeeded ? c.held - 1 : c.held);
        EXPECT_EQ(FeedMissionProgress(), missionBefore + (c.succeeded ? 1 : 0));
        EXPECT_EQ(fed.size(), c.succeeded ? 1u : 0u);
        if (c.failure) {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_EQ(failures[0], *c.failure);
        } else {
            EXPECT_TRUE(failures.empty());
        }
        // The number in the path is the id of kFood. A refusal must leave the whole file as it
        // was, not just this count.
        if (c.succeeded)
            EXPECT_EQ(Saved("/item_data/item_count_list/10001"), std::to_string(c.held - 1));
        else
            EXPECT_EQ(SavedText(), savedBefore) << "nothing saved";
        // The refresh is reported when the food turns out to be gone. The successful feed goes
        // from 2 to 1 and reports through its slot instead.
        EXPECT_EQ(barRefreshes, c.held == 0 ? 1 : 0);
        // The exploration is kept apart from the pets, so clearing those is not relied on to end
        // it; it is called back by hand before the next case.
        if (c.exploring)
            user.ExplorationData().CallBackExploration(0);
    }
}

TEST_F(PetModelsTest, HatchingNeedsATicketAndADoubleOkPaysOnce) {
    PetModel& model = OpenPet();
    UserData& user = UserData::Instance();
    // AddPet gives an egg, and as the one pet here it is the first entry of the map.
    user.PetData().AddPet(kMonster);
    const std::int32_t slot = user.PetData().Pets().begin()->first;

    model.IncubateImmediately(slot);  // no ticket
    EXPECT_EQ(NewestMessage(), T("pet_incubate_not_enough"));
    ASSERT_NE(NewestPopup<CommonPopup>(), nullptr);
    EXPECT_FALSE(NewestPopup<CommonPopup>()->CancelButton()->GetObject().ActiveSelf())
        << "a message, not a confirmation";
    Ok(NewestPopup<CommonPopup>());
    EXPECT_FALSE(user.PetData().GetPetBySlotIndex(slot)->IsHatched());

    user.ItemData().ChangeCount(kTicket, 1);
    model.IncubateImmediately(slot);
    CommonPopup* confirm = NewestPopup<CommonPopup>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(NewestMessage().find('1'), std::string::npos) << NewestMessage();
    // The popup must be fully open, or both taps would be ignored. No frame runs between the two
    // calls, so the second one reaches the popup before it can close.
    world.Seconds(0.5f);
    confirm->RunOkPath();
    confirm->RunOkPath();  // the second tap of a double tap
    world.Seconds(0.5f);
    EXPECT_EQ(Count(kTicket), 0);
    EXPECT_EQ(Saved("/item_data/item_count_list/40003"), "0");
    EXPECT_TRUE(user.PetData().GetPetBySlotIndex(slot)->IsHatched());
    // The popup found now is the result message, which names the monster that came out of the egg.
    EXPECT_EQ(NewestMessage(), LocalizedString::Replace(T("pet_incubate_complete"), "monster_name",
                                                        LocalizeUtil::GetMonsterName(kMonster)));
    Ok(NewestPopup<CommonPopup>());
    EXPECT_EQ(world.exceptions.size(), 0u);
}

TEST_F(PetModelsTest, AnOkForAnEggThatHatchedMeanwhileSpendsNothing) {
    PetModel& model = OpenPet();
    UserData& user = UserData::Instance();
    user.PetData().AddPet(kMonster);
    const std::int32_t slot = user.PetData().Pets().begin()->first;
    user.ItemData().ChangeCount(kTicket, 1);
    model.IncubateImmediately(slot);
    // The egg hatches between the question and the answer, so the state seen when the popup opened
    // is out of date. The OK has to look at the egg again before it takes the ticket.
    user.PetData().ForceIncubateEgg(slot);  // hatched by a stage clear meanwhile
    Ok(NewestPopup<CommonPopup>());
    EXPECT_EQ(Count(kTicket), 1);
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

TEST_F(PetModelsTest, ReleasingTheLastChallengedBroughtPetForgetsBoth) {
    const std::int32_t a = PetAt(50);
    const std::int32_t b = PetAt(50);
    UserData& user = UserData::Instance();
    // One pet is both the one brought along and the last one challenged with, so its release has
    // two references to clear.
    user.PetData().BringPet(SlotOf(a));
    user.ChallengeData().SetLastChallengedPetId(a);
    PetModel& model = OpenPet();

    model.ReleasePetWithConfirm(SlotOf(b));  // another pet: the record stays
    Ok(NewestPopup<CommonPopup>());
    EXPECT_EQ(user.ChallengeData().LastChallengedPetId(), a);

    // The slot is looked up again by id after the first release instead of being kept from before.
    model.ReleasePetWithConfirm(SlotOf(a));
    Ok(NewestPopup<CommonPopup>());
    EXPECT_FALSE(user.ChallengeData().LastChallengedPetId().has_value());
    EXPECT_FALSE(user.PetData().IsBringingPet());
    EXPECT_TRUE(user.PetData().Pets().empty());
    // The index is written as an explicit null; a missing field would read as an empty string
    // here.
    EXPECT_EQ(Saved("/pet_data/bringing_pet_index"), "null");
}

TEST_F(PetModelsTest, TheBringGuideIsDoneOnlyAfterItsSecondPage) {
    const std::int32_t a = PetAt(50);
    PetModel& model = OpenPet();
    UserData& user = UserData::Instance();
    // The first bring opens the guide, since nothing has marked it as shown yet.
    model.BringPet(SlotOf(a));
    TipsPopup* first = NewestPopup<TipsPopup>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TipsText()->GetText(), T("pet_bring_guide_1"));
    Ok(first);
    TipsPopup* second = NewestPopup<TipsPopup>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->TipsText()->GetText(), T("pet_bring_guide_2"));
    // Leaving the game between the two pages must bring the guide back, so the flag may not be
    // saved at this point.
    EXPECT_EQ(Saved("/has_shown_pet_additional_guide"), "false");
    Ok(second);
    EXPECT_TRUE(user.HasShownPetAdditionalGuide());
    EXPECT_EQ(Saved("/has_shown_pet_additional_guide"), "true");

    // The pet has to be left first so that the second bring is a real one, which would open the
    // guide if the flag were not set.
    model.LeavePet();
    model.BringPet(SlotOf(a));
    EXPECT_EQ(NewestPopup<TipsPopup>(), nullptr) << "never again";
}

TEST_F(PetModelsTest, ASortIsSavedOnceAtItsEndWithTheBringingIndexFollowing) {
    const std::int32_t a = PetAt(50);
    // Two more pets fill the slots that the first one is dragged across.
    PetAt(50);
    PetAt(50);
    UserData& user = UserData::Instance();
    user.PetData().BringPet(SlotOf(a));
    user.Save();
    PetModel& model = OpenPet();
    // The screen opens in Edit, and this switches it to Sort. It comes before the snapshot, so a
    // save made by the switch would not be mistaken for one made by a swap.
    model.ToggleViewMode();
    const std::string before = SavedText();
    // Slot 0 dragged past two others to slot 2, one swap per step.
    model.OnSwapPetSlot(0, 1);
    model.OnSwapPetSlot(1, 2);
    EXPECT_EQ(SavedText(), before) << "not saved mid-sort";
    model.OnFinishSort();
    // The pet moved from 0 to 1 to 2, and the bringing index must have moved with it, or it would
    // point at another pet.
    EXPECT_EQ(SlotOf(a), 2);
    EXPECT_EQ(user.PetData().BringingPetIndex(), 2);
    EXPECT_EQ(Saved("/pet_data/bringing_pet_index"), "2");
}

// Each action against each pair of modes: it acts only where the screen offers it.
TEST_F(PetModelsTest, ActionsDoNothingInTheWrongMode) {
    struct Mode {
        PetViewMode view;
        PetInfoMode info;
    };
    const Mode modes[] = {{PetViewMode::Edit, PetInfoMode::Default},
                          {PetViewMode::Edit, PetInfoMode::Exploration},
                          {PetViewMode::Sort, PetInfoMode::Default},
                          {PetViewMode::Sort, PetInfoMode::ChallengeDefaultParameter}};
    PetModel& model = OpenPet();
    for (const Mode& m : modes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(m.view)) + "/" +
                     std::to_string(static_cast<int>(m.info)));
        UserData& user = UserData::Instance();
        // The model lives on through the loop, so pets, bringing and item counts are put back for
        // each pair of modes.
        user.PetData().Pets().clear();
        user.PetData().LeavePet();
        // With the guide marked as shown, BringPet opens no tips popup in the middle of the
        // checks.
        user.SetHasShownPetAdditionalGuide(true);
        user.ItemData().ChangeCount(kFood, 5 - Count(kFood));
        user.ItemData().ChangeCount(kTicket, 1 - Count(kTicket));
        const std::int32_t hungry = PetAt(50);
        const std::int32_t toRelease = PetAt(50);
        user.PetData().AddPet(kMonster);  // an egg
        // The egg is found by its state, so the test does not depend on which slot AddPet picked.
        std::int32_t eggSlot = -1;
        for (const auto& [slot, pet] : user.PetData().Pets())
            if (!pet.IsHatched())
                eggSlot = slot;
        model.ChangeInfoMode(m.info);
        // The call flips the mode, so it is made only when the current one is not the one wanted.
        if (model.CurrentModeForView().ViewMode != m.view)
            model.ToggleViewMode();
        const bool edit = m.view == PetViewMode::Edit;

        model.FeedPet({SlotOf(hungry), 0});
        EXPECT_EQ(Pet(hungry).Fullness(), edit ? 60 : 50) << "feed";
        model.BringPet(SlotOf(hungry));
        EXPECT_EQ(user.PetData().IsBringingPet(), edit) << "bring";
        model.LeavePet();
        // Leaving has something to undo only in Edit, where the pet was brought a moment ago.
        EXPECT_FALSE(user.PetData().IsBringingPet() && edit) << "leave";
        model.ReleasePetWithConfirm(SlotOf(toRelease));
        // A confirmation appears only where the action is offered, so its absence is not an error
        // here; the check that follows decides.
        if (CommonPopup* popup = NewestPopup<CommonPopup>())
            Ok(popup);
        // After a release SlotOf gives -1, and the lookup is expected to answer null for it.
        EXPECT_EQ(user.PetData().GetPetBySlotIndex(SlotOf(toRelease)) == nullptr, edit)
            << "release";
        model.IncubateImmediately(eggSlot);
        if (CommonPopup* popup = NewestPopup<CommonPopup>())
            Ok(popup);
        // A hatch shows two popups in a row, the confirmation and then the result. Both are
        // closed, so the next round does not find an old one.
        if (CommonPopup* popup = NewestPopup<CommonPopup>())
            Ok(popup);
        // Hatching is narrower than the other actions: it also needs the Default info mode, so
        // Edit with Exploration still feeds, brings and releases but keeps the ticket.
        const bool hatchOffered = edit && m.info == PetInfoMode::Default;
        EXPECT_EQ(user.PetData().GetPetBySlotIndex(eggSlot)->IsHatched(), hatchOffered) << "hatch";
        EXPECT_EQ(Count(kTicket), hatchOffered ? 0 : 1);
    }
}

// ---- the rename popup

TEST_F(PetModelsTest, ANameIsStoredAsTypedCutToFifteenUnits) {
    // The limit counts UTF-16 units. Fourteen letters and an emoji make 16 units, and a cut at 15
    // would split the emoji's pair, so it is dropped whole and 14 letters stay. The tag
    // <color=red> takes 11 units, Pip 3 and the next bracket 1, which makes 15.
    const struct {
        const char* typed;
        std::optional<std::string> stored;
    } cases[] = {
        {"abcdefghijklmnop", "abcdefghijklmno"},               // 16 typed, 15 kept
        {"abcdefghijklmn\xF0\x9F\x90\xB6", "abcdefghijklmn"},  // a pair at unit 15
        {"<color=red>Pip</color> and co", "<color=red>Pip<"},  // markup is text
        {"", ""},                                              // the monster's name again
    };
    const std::int32_t id = PetAt(50);
    PetModel& model = OpenPet();
    std::vector<std::int32_t> refreshed;
    model.OnEditPetNameCallback = [&](std::int32_t slot, PetScene::PetSceneMode) {
        refreshed.push_back(slot);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EditPetNameView& view = OpenRename(model, SlotOf(id));
        // The field must be active to receive typed text, and it is emptied because it opens with
        // the name stored by the case before.
        view._nameInputField->ActivateInputField();
        view._nameInputField->SetText("");
        // The text arrives as an input event, as from a keyboard, and the next frame delivers it
        // to the field.
        engine::Runtime::Instance().Events().Enqueue(
            {engine::InputEventType::TextInput, {}, c.typed});
        world.Frame();
        view.OnClickOkButton(view._nameInputField->GetText());
        view.OnClickOkButton(view._nameInputField->GetText());  // a double tap stores once
        EXPECT_EQ(Pet(id).CustomName(), c.stored);
        // The test's single pet is saved under 0. An empty name is stored as an empty string and
        // not removed.
        EXPECT_EQ(Saved("/pet_data/pet_map/0/custom_name"), *c.stored);
        EXPECT_EQ(NewestMessage(), T("epn_complete_body"));
        EXPECT_EQ(world.Top()->Name(), "EditPetName") << "open behind the message";
        // One OK on the message closes the rename popup behind it too, which brings the pet screen
        // back on top.
        Ok(NewestPopup<CommonPopup>());
        world.Seconds(0.5f);
        EXPECT_EQ(world.Top()->Name(), "Pet");
    }
    // The last case stored an empty name, and the displayed name then falls back to the monster's
    // own.
    EXPECT_EQ(Pet(id).DisplayedName(), LocalizeUtil::GetMonsterName(kMonster));
    // One refresh for each of the four cases, although OK was tapped twice in each.
    EXPECT_EQ(refreshed.size(), std::size(cases));
    EXPECT_FALSE(engine::Runtime::Instance().Events().IsTextInputActive());
}

TEST_F(PetModelsTest, RenamingAnExploringPetReschedulesItsNoticeAndClosingChangesNothing) {
    const std::int32_t id = PetAt(50);
    Pet(id).SetCustomName(std::string("Pochi"));
    UserData& user = UserData::Instance();
    // Started directly on the user data, which schedules no notice, so what the center holds later
    // comes from the rename.
    user.ExplorationData().StartExploration(0, id, kGameMidnight);
    PetModel& model = OpenPet();

    EditPetNameView& view = OpenRename(model, SlotOf(id));
    EXPECT_EQ(view._nameInputField->GetText(), "Pochi") << "the current name";
    // This changes the text in the field alone; the pet keeps its name until OK.
    view._nameInputField->SetText("Tama");
    world.Back();  // closes without a change
    world.Seconds(0.5f);
    EXPECT_EQ(world.Top()->Name(), "Pet");
    EXPECT_EQ(Pet(id).CustomName(), "Pochi");
    EXPECT_TRUE(center.scheduled.empty());

    // This is a newly opened popup; the first view went away with the scene that was closed.
    EditPetNameView& again = OpenRename(model, SlotOf(id));
    again._nameInputField->SetText("Tama");
    again.OnClickOkButton(again._nameInputField->GetText());
    // No frame runs after the tap, so the notice must be scheduled within the click itself. The
    // count is checked first because operator[] would add an empty entry for a missing id.
    ASSERT_EQ(center.scheduled.count(1), 1u);
    EXPECT_NE(center.scheduled[1].find("Tama"), std::string::npos) << center.scheduled[1];
}

}  // namespace
}  // namespace quorbit::test
