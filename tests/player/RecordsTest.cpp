// The small records: stages, personalities, interiors, gacha counts, settings, the
// avatar snapshot, and the data-level operations of the equipment, pet, exploration and
// stamina records that other rules build on.
#include <gtest/gtest.h>

#include "data/json/JsonConvert.h"
#include "data/master/MasterData.h"
#include "data/text/Language.h"
#include "player/AnotherUserData.h"
#include "player/records/AvatarUtil.h"
#include "player/reward/ExpectedExplorationRewardData.h"
#include "support/PlayerTestSupport.h"

namespace quorbit::test {
namespace {

// Starts every test with a logged-in player at a known time, 60 seconds after the game's midnight,
// so that tests about days and stamina can count from a fixed moment.
class RecordsTest : public PlayerTest {
protected:
    // The base fixture is set up first, because the login builds on it.
    void SetUp() override {
        PlayerTest::SetUp();
        Login(kGameMidnight + 60);
    }
    // Asks for the instance on each call. Tests that reset the user or write a save call it again
    // afterwards and don't keep a reference from before.
    UserData& User() { return UserData::Instance(); }
    // A stage that needs no other and one that needs it, from the content.
    std::pair<std::int32_t, std::int32_t> StagePair() {
        // Looks for a stage whose required stage itself requires nothing. A new player then has
        // the first one open, and a single clear is enough to open the second.
        for (const auto& [id, row] : MasterData::Instance().Stage()) {
            const std::int32_t required = row.required_cleared_stage_id_to_unlock;
            // The test for 0 comes first, since 0 means no requirement and must not be looked up
            // as a stage.
            if (required != 0 &&
                MasterData::Instance().Stage().Get(required).required_cleared_stage_id_to_unlock ==
                    0) {
                // The required stage comes first and the one it unlocks second.
                return {required, id};
            }
        }
        // ADD_FAILURE records the failure and goes on, which a function with a return value needs;
        // FAIL returns without one and wouldn't compile here.
        ADD_FAILURE() << "the content has no stage that unlocks another";
        return {0, 0};
    }
};

TEST_F(RecordsTest, StagesUnlockByTheirRequiredStage) {
    const auto [first, second] = StagePair();
    auto& stages = User().StageData();
    EXPECT_TRUE(stages.IsUnlockedStage(first));
    EXPECT_FALSE(stages.IsUnlockedStage(second));
    stages.SaveClearedStage(first);
    EXPECT_TRUE(stages.IsUnlockedStage(second));
    // An id without a row is an error, not a locked stage.
    EXPECT_THROW(stages.IsUnlockedStage(999999), engine::NotFoundException);
}

TEST_F(RecordsTest, AFirstClearCountsItsMissionAndSavesThroughTheGate) {
    const std::int32_t stage = StagePair().first;
    UserData& user = User();
    user.StageData().SaveClearedStage(stage);
    // The progress is kept per stage: the stage id is the mission's target.
    EXPECT_EQ(user.MissionData().GetTotalMissionProgress(MissionType::ClearStageFlag, stage), 1);
    EXPECT_FALSE(UserData::FileExists()) << "before the tutorial's end nothing is written";

    // From here saves may reach the file, so a missing file after the next clear means that the
    // clear asked for no save. Setting this flag doesn't write one either.
    user.SetHasFinishedInitialTutorial(true);
    user.StageData().SaveClearedStage(stage);
    EXPECT_FALSE(UserData::FileExists()) << "a second clear neither counts nor saves";
    EXPECT_EQ(user.MissionData().GetTotalMissionProgress(MissionType::ClearStageFlag, stage), 1);
    // The second clear didn't add the id again.
    EXPECT_EQ(user.StageData().ClearedStageIds(), (std::vector<std::int32_t>{stage}));

    // This call does save, which proves the gate is open and gives the missing file above its
    // meaning.
    user.StageData().SaveConfirmedGuideClearedStage(stage);
    EXPECT_TRUE(UserData::FileExists());
    user.StageData().AddPlayedStageId(stage);
    user.StageData().AddPlayedStageId(stage);
    EXPECT_EQ(user.StageData().PlayedStageIdList().size(), 1u);
}

TEST_F(RecordsTest, TheStageSelectModeToggles) {
    auto& stages = User().StageData();
    stages.ToggleSelectedStageMode();
    EXPECT_EQ(stages.SelectMode(), StageSelectMode::Bug);
    stages.ToggleSelectedStageMode();
    EXPECT_EQ(stages.SelectMode(), StageSelectMode::Normal);
    EXPECT_TRUE(User().HasToggledModeOnStageSelect());
    // Casts a number that is neither mode. Toggling leads to Bug from Normal alone, so 7 takes the
    // same way back as Bug does.
    stages.SetSelectMode(static_cast<StageSelectMode>(7));
    stages.ToggleSelectedStageMode();
    EXPECT_EQ(stages.SelectMode(), StageSelectMode::Normal) << "any other value becomes Normal";
}

TEST_F(RecordsTest, StageTypesAppearWhenAnyOfTheirStagesIsUnlocked) {
    UserData& user = User();
    bool anyBug = false;
    for (const auto& [id, row] : MasterData::Instance().Stage()) {
        // Integer division picks the ids 2000 to 2999 as bug stages; 2001 / 1000 is 2. The
        // expected value comes from the content, so new stages don't break the test.
        if (id / 1000 == 2 && user.StageData().IsUnlockedStage(id))
            anyBug = true;
    }
    EXPECT_EQ(user.IsBugStageAppeared(), anyBug);
    // Clearing every stage meets every requirement, so both types must appear whatever the
    // content's unlock order is.
    for (const auto& [id, row] : MasterData::Instance().Stage())
        user.StageData().SaveClearedStage(id);
    EXPECT_TRUE(user.IsBugStageAppeared());
    EXPECT_TRUE(user.IsInfiniteTrialAppeared());
}

TEST_F(RecordsTest, ANewPlayerOwnsTheDefaultLooksAndInterior) {
    UserData& user = User();
    // The personality in use is 2, not the first in the list. For interiors 0 is a real id that
    // the player owns, not a mark for none.
    EXPECT_EQ(user.PersonalityData().PersonalityIdList(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(user.Personality(), 2);
    EXPECT_EQ(user.InteriorData().InteriorIdList(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(user.InteriorData().InteriorId(), 0);
}

TEST_F(RecordsTest, InteriorsAreOwnedOnceAndMarkedNewUntilSeen) {
    auto& interiors = User().InteriorData();
    // An interior must be owned before it can be used. The expected text holds an ideographic
    // space, U+3000, before the id.
    EXPECT_EQ(ExceptionMessage([&] { interiors.SetInteriorId(2); }),
              "Does not have interior.\u3000desiredInteriorId:2");
    interiors.AddInteriorId(2);
    EXPECT_TRUE(interiors.IsUnConfirmedAny());
    // Adding an owned interior throws, unlike the stage and tutorial lists, which ignore a repeat.
    // A caller has to check ownership first.
    EXPECT_EQ(ExceptionMessage([&] { interiors.AddInteriorId(2); }),
              "Interior:2 has been already added...");
    interiors.SetInteriorId(2);
    EXPECT_EQ(interiors.InteriorId(), 2);
    interiors.RemoveFromUnconfirmedIdList(2);
    // Removing an id that is no longer in the list does nothing, so the call can be repeated.
    interiors.RemoveFromUnconfirmedIdList(2);
    EXPECT_FALSE(interiors.IsUnConfirmedAny());
}

TEST_F(RecordsTest, AnOwnedInteriorAffectsItsStagesEvenWhenNotInUse) {
    // Gives interior 5 a single target stage, 1001, which makes 1002 the counterexample below.
    LoadMasterData([](OverlayMasterDataSource& s) {
        s.PatchRows("master/Interior.json",
                    R"([{"id": 5, "effect_target_stage_id_list": [1001], "frame_type": 1}])");
    });
    // Starts from a new user after the tables were reloaded. The reference is taken after the
    // reset so that it belongs to the new instance.
    UserData::ResetForTesting();
    auto& interiors = User().InteriorData();
    EXPECT_FALSE(interiors.IsEffectedStage(1001));
    interiors.AddInteriorId(5);
    // Interior 0 is still in use, so the effect on 1001 comes from owning 5.
    EXPECT_EQ(interiors.InteriorId(), 0);
    EXPECT_TRUE(interiors.IsEffectedStage(1001));
    EXPECT_FALSE(interiors.IsEffectedStage(1002));
}

TEST_F(RecordsTest, GachaPointsAndFreeDraws) {
    auto& gacha = User().GachaData();
    // The change is applied before the check, so the message shows -1 as the current count and the
    // count stays there after the throw. The next two calls go from -1 to 0 and then to 3, which
    // is why 3 is expected and not 4.
    EXPECT_EQ(ExceptionMessage([&] { gacha.ChangePoint(-1); }),
              "AfterCount is less than 0. current:-1 changedCount:-1");
    gacha.ChangePoint(1);
    gacha.ChangePoint(3);
    EXPECT_EQ(gacha.Point(), 3);
    EXPECT_TRUE(gacha.IsRemainingFreeGacha(1));
    EXPECT_TRUE(gacha.IsRemainingAnyFreeGacha());
    // Event 1 has one free draw, so a single count uses it up.
    gacha.IncrementDrawnCountForFree(1);
    EXPECT_FALSE(gacha.IsRemainingFreeGacha(1));
    EXPECT_FALSE(gacha.IsRemainingFreeGacha(3)) << "no free draws";
    // Moves to the next game day, to show that the new date doesn't reset the count.
    User().ProceedDateIfNeeded(kGameMidnight + 86400);
    EXPECT_FALSE(gacha.IsRemainingFreeGacha(1)) << "free draws never come back";
    // Event 2 held the last free draw: event 1 is used up and event 3 has none, so the check over
    // all events turns false.
    gacha.IncrementDrawnCountForFree(2);
    EXPECT_FALSE(gacha.IsRemainingAnyFreeGacha());
}

TEST_F(RecordsTest, SettingsAndTheirDefaults) {
    UserData& user = User();
    EXPECT_TRUE(user.Config().Notification().ExplorationCompleted());
    EXPECT_TRUE(user.Config().Notification().StaminaFullRecover());
    EXPECT_EQ(user.BgmVolumeRate(), 1.0f);
    EXPECT_EQ(user.InfiniteTrialBgmId(), 1);
    EXPECT_TRUE(user.IsAutoModeOn());
    user.ToggleIsAutoModeOn();
    EXPECT_FALSE(user.IsAutoModeOn());
    user.SetSelectedLanguage(std::string());
    EXPECT_EQ(user.CurrentLanguage(), Language::GetDefaultLanguage()) << "empty is as null";
    user.SaveMigrationInfo("", "secret");
    EXPECT_FALSE(user.IsIssuedMigrationInfo()) << "an empty id even with a password";
    user.SaveMigrationInfo("ABC123", "secret");
    EXPECT_TRUE(user.IsIssuedMigrationInfo());
    // The tutorial isn't finished, so the settings above changed in memory while nothing was
    // written.
    EXPECT_FALSE(UserData::FileExists()) << "through the gate";
}

TEST_F(RecordsTest, LanguageToggleSwitchesBetweenTheTwo) {
    UserData& user = User();
    // Starts from a chosen language, so the result doesn't depend on the default one.
    user.SetSelectedLanguage(std::string("en"));
    user.ToggleLanguageSetting();
    EXPECT_EQ(user.SelectedLanguage(), std::optional<std::string>("ja"));
    user.ToggleLanguageSetting();
    EXPECT_EQ(user.SelectedLanguage(), std::optional<std::string>("en"));
}

TEST_F(RecordsTest, AdditionalTutorialsAreConfirmedOnce) {
    auto& tutorials = User().AdditionalTutorialData();
    tutorials.AddConfirmedTutorial(2001);
    tutorials.AddConfirmedTutorial(2001);
    EXPECT_EQ(tutorials.ConfirmedAdditionalTutorialList(), (std::vector<std::int32_t>{2001}));
    EXPECT_TRUE(tutorials.HasConfirmed(2001));
    EXPECT_FALSE(tutorials.HasConfirmed(2002));
}

TEST_F(RecordsTest, SelfSavingOperationsOfTheRoot) {
    // This user's saves reach the file, so the checks can read back what the operations wrote
    // without a save call of their own.
    UserData& user = PlayingUser();
    user.AddUnconfirmedEquipmentId(20002);
    user.SaveInfiniteTrialHighScore(40);
    // Reads the saved text into a separate object, so the check sees the file's content and not
    // the instance in memory.
    EXPECT_EQ(JsonConvert::Deserialize<UserData>(SavedText()).InfiniteTrialScore(), 40);
    EXPECT_EQ(JsonConvert::Deserialize<UserData>(SavedText()).UnconfirmedEquipmentIdList(),
              (std::vector<std::int32_t>{20002}));
    // An equal or lower score leaves the record at 40.
    user.SaveInfiniteTrialHighScore(40);
    user.SaveInfiniteTrialHighScore(39);
    EXPECT_EQ(user.InfiniteTrialScore(), 40);
    // Saves by itself: the text still held 20002 before, and nothing else could have removed it.
    user.ClearUnconfirmedEquipmentIdList();
    EXPECT_TRUE(
        JsonConvert::Deserialize<UserData>(SavedText()).UnconfirmedEquipmentIdList().empty());
}

TEST_F(RecordsTest, TheAvatarIsThePersonalityAndTheEquippedPieces) {
    UserData& user = User();
    user.InitIfNeeded();
    // 3 differs from the default of 2, so the avatar must have taken the player's own choice.
    user.SetPersonality(3);
    const AvatarData avatar = AvatarUtil::CreateAvatarFromUserData(user);
    EXPECT_EQ(avatar.PersonalityId(), 3);
    EXPECT_EQ(avatar.EquipmentIds(), user.EquipmentData().CurrentEquipmentIds());
    // An empty opponent can't be fought. Filling it from the user's serialized text is enough to
    // enable the battle, so the two classes must agree on the JSON names they share.
    AnotherUserData other;
    EXPECT_FALSE(other.IsEnabledBattle());
    JsonConvert::Populate(user.SerializedString(), other);
    EXPECT_TRUE(other.IsEnabledBattle());
}

TEST_F(RecordsTest, EquipmentPiecesKeepTheirElementsByKind) {
    auto& equipment = User().EquipmentData();
    equipment.AddOrUpdateEquipment(NewEquipmentData(20002, 5, 0, 3, {ElementType::Wind}));
    // The cast isn't checked at run time and holds because 20002 is a weapon. The pointer is used
    // again after the next update, so that update must change the piece in place and not replace
    // the object.
    const auto* weapon = static_cast<const UserWeaponData*>(equipment.GetEquipmentBase(20002));
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->ElementInfo().size(), 6u) << "an entry for every element";
    EXPECT_TRUE(weapon->IsAttachedElement(ElementType::Wind));
    EXPECT_FALSE(weapon->IsAttachedElement(ElementType::Fire));
    // The elements are replaced along with the stats, not merged: Fire comes in and Wind goes.
    equipment.AddOrUpdateEquipment(NewEquipmentData(20002, 9, 0, 4, {ElementType::Fire}));
    EXPECT_EQ(weapon->BaseAtk(), 9) << "a duplicate's values replace the base stats";
    EXPECT_TRUE(weapon->IsAttachedElement(ElementType::Fire));
    EXPECT_FALSE(weapon->IsAttachedElement(ElementType::Wind));

    // Both elements are passed, but a shield takes just the first, so the order of the list
    // decides: Water stays and Fire is dropped.
    equipment.AddOrUpdateEquipment(
        NewEquipmentData(30002, 0, 4, 2, {ElementType::Water, ElementType::Fire}));
    const auto* shield = equipment.GetEquipmentBase(30002);
    EXPECT_TRUE(shield->IsAttachedElement(ElementType::Water)) << "a protector keeps the first";
    EXPECT_FALSE(shield->IsAttachedElement(ElementType::Fire));
    // An update without elements clears the one the shield had.
    equipment.AddOrUpdateEquipment(NewEquipmentData(30002, 0, 4, 2));
    EXPECT_EQ(shield->GetActivatedElementLevel(ElementType::Water), 0);

    // Two different answers: an id that belongs to no equipment position throws, while a valid id
    // the player doesn't own gives null, which callers must check for.
    EXPECT_EQ(ExceptionMessage([&] { equipment.GetEquipmentBase(50001); }), "Invalid position");
    EXPECT_EQ(equipment.GetEquipmentBase(10009), nullptr);
    // 20001 is gained after 20002 and must still be listed before it.
    equipment.AddOrUpdateEquipment(NewEquipmentData(20001, 1, 1, 1));
    EXPECT_EQ(equipment.EquipmentIdsWithSorting(EquipmentPosition::Weapon),
              (std::vector<std::int32_t>{20001, 20002}))
        << "numeric order, whatever the order of gain";
    EXPECT_EQ(equipment.CurrentWeapon(), nullptr) << "gaining does not equip";
}

TEST_F(RecordsTest, PetsAreFoundByIdAndTheDailyCountsReset) {
    // The map's keys are slot indexes and differ from the pet ids inside: slot 2 holds pet 0 and
    // slot 0 holds pet 1. A mix-up of the two would show in the lookups below.
    WriteSave(R"({"pet_data":{"pet_map":{
        "2":{"pet_id":0,"monster_id":1001001,"redrawn_exploration_reward_count_today":2},
        "0":{"pet_id":1,"monster_id":1001002,"redrawn_default_challenge_parameter_count_today":1}},
        "pet_slot_count":4}})");
    auto& pets = User().PetData();
    EXPECT_EQ(pets.Pets().Keys(), (std::vector<std::int32_t>{2, 0})) << "the file's order";
    EXPECT_EQ(pets.GetPetByPetId(1).MonsterId(), 1001002);
    EXPECT_EQ(pets.GetPetBySlotIndex(2)->PetId(), std::optional<std::int32_t>(0));
    // An empty slot gives null, while an unknown pet id throws.
    EXPECT_EQ(pets.GetPetBySlotIndex(1), nullptr);
    EXPECT_THROW(pets.GetPetByPetId(7), engine::InvalidOperationException);
    EXPECT_FALSE(pets.GetPetByPetId(0).ChallengeDefaultParameter().DefaultHpMax().has_value())
        << "a save without the parameter has nothing drawn";
    // The two counters have separate resets. The save sets one to 2 on pet 0 and the other to 1 on
    // pet 1, so both start above zero.
    pets.ResetRedrawnExplorationRewardCountToday();
    pets.ResetRedrawnChallengeDefaultParameterCountToday();
    EXPECT_EQ(pets.GetPetByPetId(0).RedrawnExplorationRewardCountToday(), 0);
    EXPECT_EQ(pets.GetPetByPetId(1).RedrawnDefaultChallengeParameterCountToday(), 0);
}

TEST_F(RecordsTest, ExplorationSlotsByIndexAndByPet) {
    // Slots 2 and 0 are taken and the selected slot 1 has no entry, which is how a vacant slot is
    // stored.
    WriteSave(R"({"exploration_data":{"slot_map":{
        "2":{"pet_id":5,"finished_at":1700000000,"is_boosted":true},
        "0":{"pet_id":3,"finished_at":1700000100,"is_boosted":false}},"selected_slot_index":1}})");
    auto& slots = User().ExplorationData();
    EXPECT_EQ(slots.SlotCount(), 3);
    EXPECT_TRUE(slots.IsSelectedSlotVacant());
    // The pets come in the save's order, slot 2 before slot 0, not sorted by index.
    EXPECT_EQ(slots.ExploringPetIdList(), (std::vector<std::int32_t>{5, 3}));
    EXPECT_EQ(slots.GetSlotIndexByPetId(3), std::optional<std::int32_t>(0));
    EXPECT_EQ(slots.GetSlotIndexByPetId(9), std::nullopt);
    EXPECT_EQ(slots.GetSlotPetId(1), std::nullopt);
    EXPECT_TRUE(slots.IsPetExploringByPetId(5));
    EXPECT_EQ(slots.GetSlotData(2)->FinishedAt(), 1700000000);
    slots.ReleaseSlot(2);
    // Releasing a vacant slot is allowed and changes nothing.
    slots.ReleaseSlot(2);
    EXPECT_TRUE(slots.IsVacant(2));
}

TEST_F(RecordsTest, ARecoveryAboveTheLimitIsKeptAndTheNotificationFollows) {
    const std::int64_t now = kGameMidnight + 60;
    // A point takes 600 seconds. The origin lies 90 * 600 + 10 = 54010 seconds back, which gives
    // 90 points and 10 seconds towards the next.
    WriteSave(R"({"challenge_data":{"stamina_data":{"origin_time":)" +
              std::to_string(now - 90 * 600 - 10) + "}}}");
    auto& stamina = User().ChallengeData().StaminaData();
    EXPECT_EQ(stamina.CurrentStamina(now), 90);
    // The recovery keeps the partial 10 seconds. From 95 to the limit of 100 it takes 5 * 600 - 10
    // = 2990 seconds, the delay registered below.
    stamina.RecoverImmediately(now, 5);
    EXPECT_EQ(stamina.CurrentStamina(now), 95);
    EXPECT_EQ(notifications.registered, (std::vector<std::int64_t>{5 * 600 - 10}))
        << "the full time is 5 points away minus the partial 10 s";
    // 95 + 25 = 120 passes the limit, so the amount is held as a number of its own and time no
    // longer adds to it.
    stamina.RecoverImmediately(now, 25);
    EXPECT_EQ(stamina.StaminaWhenOverLimit(), std::optional<std::int32_t>(120));
    EXPECT_EQ(stamina.CurrentStamina(now + 100000), 120) << "kept until spent";
    // One cancellation for each of the two recoveries.
    EXPECT_EQ(notifications.cancelled, 2);

    User().Config().Notification().SetStaminaFullRecover(false);
    UserData::ResetForTesting();
    WriteSave(R"({"challenge_data":{"stamina_data":{"origin_time":)" + std::to_string(now) + "}}}");
    // The new user starts with the switch on, so it has to be turned off again after the reset.
    User().Config().Notification().SetStaminaFullRecover(false);
    // Drops the delays noted earlier, so the list shows just what the next recovery registers. The
    // cancel count runs on, from 2 to 3.
    notifications.registered.clear();
    User().ChallengeData().StaminaData().RecoverImmediately(now, 1);
    EXPECT_TRUE(notifications.registered.empty())
        << "the switch is off; the old one is still cancelled";
    EXPECT_EQ(notifications.cancelled, 3);
}

// Needs no player or tables, so it runs without the fixture.
TEST(ExpectedExplorationRewardDataTest, AllFiveInTheirOrderAbsentOnesIncluded) {
    // The same value stands first and last, and the two missing ones lie between. A list that
    // skipped them would be shorter and would shift the last entry.
    const ExpectedRewardData fixed(100, GlobalRewardType::Gem, 0, 2, 2);
    const ExpectedRewardData coin(50, GlobalRewardType::Coin, 0, 160, 240);
    const ExpectedExplorationRewardData data(fixed, coin, std::nullopt, std::nullopt, fixed);
    const auto all = data.AllExpectedRewardData();
    // Stops the test on a wrong size, because the lines below index up to 4.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0], fixed);
    EXPECT_EQ(all[1], coin);
    EXPECT_EQ(all[2], std::nullopt);
    EXPECT_EQ(all[3], std::nullopt);
    EXPECT_EQ(all[4], fixed);
}

TEST_F(RecordsTest, TheStaminaOriginIsSixtyFourBit) {
    // 2^32 doesn't fit in 32 bits; cut down to them it would become 0. The 1 is made 64 bits wide
    // before the shift, since shifting a 32-bit int by 32 is undefined.
    const std::int64_t after2038 = std::int64_t{1} << 32;
    WriteSave(R"({"challenge_data":{"stamina_data":{"origin_time":)" + std::to_string(after2038) +
              "}}}");
    auto& stamina = User().ChallengeData().StaminaData();
    EXPECT_EQ(stamina.OriginTime(), after2038);
    // 4200 seconds at 600 per point give 7, so the calculation keeps the full width as well as the
    // stored field.
    EXPECT_EQ(stamina.CurrentStamina(after2038 + 600 * 7), 7);
}

}  // namespace
}  // namespace quorbit::test
