// The pet roster: slots and pet ids, bringing, releasing, sorting, the stage-clear steps,
// hatching, the lists of available pets and the repairs of older saves.
#include <gtest/gtest.h>

#include "data/json/JsonConvert.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "player/UserData.h"
#include "player/pet/UserPetData.h"
#include "support/PetTestSupport.h"

namespace quorbit::test {
namespace {

// Covers the pet roster held by UserData: a map from slot index to pet, where each pet also has
// its own id and one slot index may be marked as brought. Slots and ids start out equal but part
// ways after a swap, so many tests set them apart on purpose and check which of the two a call
// follows. Exploring and challenging pets are set up through the exploration and challenge data,
// since the roster consults both before it brings, releases or lists a pet. The last tests load
// incomplete JSON and run the repairs on it.
class UserPetDataTest : public PetTest {
protected:
    void SetUp() override {
        PetTest::SetUp();
        // These values feed the expected numbers below: 10 clears to hatch an egg, 5 fullness lost
        // per clear, a 30 percent chance to raise the capacity, and 30 fullness restored by item
        // 10001.
        LoadMasterData([](OverlayMasterDataSource& source) {
            MergeRow(source, "master/General.json", 1,
                     R"({"pet_required_incubation_count":10,"pet_reduce_fullness":5,)"
                     R"("pet_enhance_fullness_max_probability":30})");
            MergeRow(source, "master/Item.json", 10001,
                     R"({"limit_of_possession":99,"pet_fullness_recover":30})");
        });
        Login();
        PlayingUser();
    }
    UserPetData& Pets() { return UserData::Instance().PetData(); }
    // Slot index to pet id, in map order.
    std::vector<std::pair<std::int32_t, std::int32_t>> Layout() {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        // A pet without an id is listed as -1, so a gap left by a repair would show up in the
        // comparison.
        for (const auto& [slot, pet] : Pets().Pets())
            out.emplace_back(slot, pet.PetId().value_or(-1));
        return out;
    }
    // Takes a pet id first and an exploration slot second. The default slot 0 serves one exploring
    // pet at a time; a second one needs another slot.
    void Explore(std::int32_t petId, std::int32_t slot = 0) {
        UserData::Instance().ExplorationData().StartExploration(slot, petId, kGameMidnight);
    }
    void ChallengeWith(std::int32_t petId) {
        UserData::Instance().ChallengeData().SetBattleData(
            JsonConvert::Deserialize<UserChallengeBattleData>(
                R"({"challenging_pet_data":{"pet_id":)" + std::to_string(petId) + "}}"));
    }
};

TEST_F(UserPetDataTest, ANewEggHasItsDefaultsAndDrawsWithinTheRanges) {
    for (int i = 0; i < 200; ++i) {
        // A new seed for each round varies the random draws while keeping a failing round
        // repeatable.
        Seed(static_cast<std::uint64_t>(i));
        const UserPetUnitData egg(7, 1001001);
        EXPECT_EQ(egg.PetId(), 7);
        EXPECT_EQ(egg.Fullness(), 100);
        EXPECT_EQ(egg.FullnessMax(), 100);
        EXPECT_EQ(egg.RemainIncubationCount(), 10);
        EXPECT_FALSE(egg.IsHatched());
        EXPECT_EQ(egg.DisplayedName(), LocalizedString::Instance().Get("pet_egg"));
        EXPECT_TRUE(egg.ExplorationRandomRewardCoin().has_value());
        const auto& p = egg.ChallengeDefaultParameter();
        ASSERT_TRUE(p.DefaultHpMax().has_value());
        EXPECT_GE(*p.DefaultHpMax(), 100);
        EXPECT_LE(*p.DefaultHpMax(), 150);
        EXPECT_GE(p.DefaultAtk(), 15);
        EXPECT_LE(p.DefaultAtk(), 25);
        EXPECT_GE(p.DefaultEvasionPercent(), 0);
        EXPECT_LE(p.DefaultEvasionPercent(), 11);
        const auto position = static_cast<std::int32_t>(egg.EnhancedEquipmentPosition());
        EXPECT_GE(position, 1);
        EXPECT_LE(position, 4);
    }
}

TEST_F(UserPetDataTest, FreedSlotsAndIdsAreReusedLowestFirst) {
    for (int i = 0; i < 3; ++i)
        Pets().AddPet(1001001);
    EXPECT_FALSE(Pets().IsAcquirableMorePet());
    Pets().AddPet(1001001);  // full: nothing
    EXPECT_EQ(Pets().Pets().size(), 3u);

    // Releasing slot 1 frees both the slot and id 1. The new egg has a different monster, so the
    // checks cannot be met by the old pet still being there.
    Pets().ReleasePet(1);
    Pets().AddPet(1001002);
    EXPECT_EQ(Pets().GetPetBySlotIndex(1)->PetId(), 1);
    EXPECT_EQ(Pets().GetPetBySlotIndex(1)->MonsterId(), 1001002);
}

TEST_F(UserPetDataTest, AfterSortingANewEggTakesTheLowestFreeSlotAndId) {
    for (int i = 0; i < 3; ++i)
        Pets().AddPet(1001001);
    Pets().SwapPetSlot(0, 2);  // ids 2, 1, 0
    Pets().ReleasePet(1);      // slots 0 and 2 hold ids 2 and 0
    Pets().AddPet(1001001);
    // Two pets remain with ids 2 and 0. Numbering by the roster's size would give the new egg id 2
    // again, so the lowest unused id has to be searched for.
    EXPECT_EQ(Pets().GetPetBySlotIndex(1)->PetId(), 1);
    EXPECT_EQ(Pets().GetPetBySlotIndex(0)->PetId(), 2);
    EXPECT_EQ(Pets().GetPetBySlotIndex(2)->PetId(), 0);
}

TEST_F(UserPetDataTest, TheBringingIndexFollowsTheBroughtPetWhenSorting) {
    Pets().SetPetSlotCount(5);
    const std::int32_t brought = AddHatchedPet();
    Pets().BringPet(0);
    Pets().SwapPetSlot(0, 0);
    EXPECT_EQ(Pets().BringingPetIndex(), 0) << "a slot swapped with itself changes nothing";

    // Slot 4 is empty, so this swap is a plain move: slot 0 becomes vacant and the bringing index
    // goes along with the pet.
    Pets().SwapPetSlot(0, 4);
    EXPECT_EQ(Pets().GetPetBySlotIndex(0), nullptr);
    EXPECT_EQ(Pets().GetPetBySlotIndex(4)->PetId(), brought);
    EXPECT_EQ(Pets().BringingPetIndex(), 4);

    const std::int32_t other = AddHatchedPet();  // slot 0
    // Now both slots are occupied. The index has to follow the brought pet back to 0 rather than
    // stay on slot 4, where the other pet now sits.
    Pets().SwapPetSlot(0, 4);
    EXPECT_EQ(Pets().GetPetBySlotIndex(0)->PetId(), brought);
    EXPECT_EQ(Pets().GetPetBySlotIndex(4)->PetId(), other);
    EXPECT_EQ(Pets().BringingPetIndex(), 0);
    EXPECT_TRUE(Pets().IsBringingByPetId(brought));
}

TEST_F(UserPetDataTest, OnlyAHatchedFreePetCanBeBrought) {
    Pets().AddPet(1001001);                         // slot 0: an egg
    const std::int32_t explorer = AddHatchedPet();  // slot 1
    const std::int32_t runner = AddHatchedPet();    // slot 2
    Explore(explorer);
    ChallengeWith(runner);
    // Slots 0 to 2 hold an egg, an exploring pet and a challenging pet, and 7 holds nothing. The
    // query answers false for each, while BringPet throws with the index in its message.
    for (const std::int32_t slot : {0, 1, 2, 7}) {
        EXPECT_FALSE(Pets().IsBringablePetIndex(slot)) << slot;
        try {
            Pets().BringPet(slot);
            FAIL() << slot;
        } catch (const engine::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot bring pet. index:" + std::to_string(slot));
        }
    }
    EXPECT_FALSE(Pets().IsBringingPet());
}

TEST_F(UserPetDataTest, ReleasingSkipsExploringAndChallengingPetsAndClearsTheBroughtOne) {
    const std::int32_t brought = AddHatchedPet();
    const std::int32_t explorer = AddHatchedPet();
    const std::int32_t runner = AddHatchedPet();
    Pets().BringPet(0);
    Explore(explorer);
    ChallengeWith(runner);
    // Releasing a busy pet is refused silently, without an exception, so the unchanged size is
    // what proves it.
    Pets().ReleasePet(1);
    Pets().ReleasePet(2);
    EXPECT_EQ(Pets().Pets().size(), 3u);
    // Releasing the brought pet must also clear the bringing index; otherwise it would point at an
    // empty slot.
    Pets().ReleasePet(0);
    EXPECT_FALSE(Pets().IsBringingPet());
    EXPECT_EQ(Pets().GetPetBySlotIndex(0), nullptr);
    EXPECT_EQ(Pets().HatchedMonsterIdList(), std::vector<std::int32_t>{1001001})
        << "the collection keeps its monster";
    (void)brought;
}

TEST_F(UserPetDataTest, AStageClearFeedsOnTheBroughtPetAndCountsEveryEggDown) {
    Pets().SetPetSlotCount(4);
    AddHatchedPet();
    Pets().AddPet(1001002);
    Pets().AddPet(1001002);
    // With one clear left, both eggs of the same monster hatch in the same step, which tests that
    // the collection records the monster once.
    Pets().GetPetBySlotIndex(1)->SetRemainIncubationCount(1);
    Pets().GetPetBySlotIndex(2)->SetRemainIncubationCount(1);
    Pets().AddPet(1002001);  // an egg with 10 to go
    Pets().BringPet(0);
    UserPetUnitData& brought = *Pets().GetPetBySlotIndex(0);
    // Fullness 3 less 5 would be -2 and must stop at 0. A capacity of 199 is one short of the cap,
    // so a single win reaches exactly 200.
    brought.SetFullness(3);
    brought.SetFullnessMax(199);

    auto& script = Script();
    script.PushLot(true, 30);
    Pets().ReduceFullnessBringingPet();
    Pets().AddFullnessMaxBringingPetWithProbability();
    Pets().ReduceIncubateCountWhenClearedStage();
    // Only the capacity step draws a lot; hunger and incubation do not depend on chance.
    EXPECT_EQ(script.Calls(), 1u);
    EXPECT_EQ(brought.Fullness(), 0);
    EXPECT_EQ(brought.FullnessMax(), 200);
    EXPECT_TRUE(Pets().GetPetBySlotIndex(1)->IsHatched());
    EXPECT_TRUE(Pets().GetPetBySlotIndex(2)->IsHatched());
    EXPECT_EQ(Pets().GetPetBySlotIndex(3)->RemainIncubationCount(), 9);
    EXPECT_EQ(Pets().HatchedMonsterIdList(), (std::vector<std::int32_t>{1001001, 1001002}))
        << "two eggs of one monster are one kind";
    EXPECT_TRUE(UserData::Instance().IsShownPetSceneBadge());
    EXPECT_EQ(UserData::Instance().MissionData().GetTotalMissionProgress(
                  MissionType::HatchedPetKindCount, 0),
              2);

    // A winning lot is scripted again, so bad luck cannot be the reason why the capacity stays at
    // 200.
    script.PushLot(true, 30);
    Pets().AddFullnessMaxBringingPetWithProbability();
    EXPECT_EQ(brought.FullnessMax(), 200) << "capped at 200";
}

TEST_F(UserPetDataTest, AnEggIsNeverBroughtSoAClearLeavesItsFullness) {
    Pets().AddPet(1001001);
    // Sets the index directly, because BringPet refuses an egg. The reduction must therefore check
    // for itself that the pet has hatched; otherwise the fullness would drop to 95.
    Pets().SetBringingPetIndex(0);  // as an older file might hold it
    Pets().ReduceFullnessBringingPet();
    EXPECT_EQ(Pets().GetPetBySlotIndex(0)->Fullness(), 100);
}

TEST_F(UserPetDataTest, HatchingNowRecordsTheMonsterWithoutTheBadge) {
    Pets().AddPet(1002002);
    EXPECT_TRUE(Pets().HatchedMonsterIdList().empty());
    // Hatches the egg at once although 10 clears remain. The monster is recorded as after a stage
    // clear, but the badge stays off.
    Pets().ForceIncubateEgg(0);
    EXPECT_TRUE(Pets().GetPetBySlotIndex(0)->IsHatched());
    EXPECT_EQ(Pets().HatchedMonsterIdList(), std::vector<std::int32_t>{1002002});
    EXPECT_FALSE(UserData::Instance().IsShownPetSceneBadge());
    try {
        Pets().ForceIncubateEgg(0);
        FAIL() << "hatched twice";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "既に生まれています");
    }
    // Slot 2 is empty, which throws as well.
    EXPECT_THROW(Pets().ForceIncubateEgg(2), engine::InvalidOperationException);
}

TEST_F(UserPetDataTest, AvailablePetsAreListedBySlotWithoutEggsOrBusyPets) {
    Pets().SetPetSlotCount(6);
    for (int i = 0; i < 5; ++i)
        AddHatchedPet();       // ids 0..4 in slots 0..4
    Pets().AddPet(1001001);    // slot 5: an egg
    Pets().SwapPetSlot(0, 3);  // slot 0 holds id 3, slot 3 holds id 0
    Pets().BringPet(1);
    Explore(2);
    // By slot the ids are now 3, 1, 2, 0, 4 and the egg. Id 1 is brought, id 2 is exploring and
    // the egg is left out, which leaves 3, 0, 4. The order follows the slots, not the ids.
    EXPECT_EQ(Pets().AvailablePetIdListOnChallenge(), (std::vector<std::int32_t>{3, 0, 4}));
    EXPECT_EQ(Pets().AvailablePetIdListOnExploration(), (std::vector<std::int32_t>{3, 0, 4}));
    ChallengeWith(4);
    EXPECT_EQ(Pets().AvailablePetIdListOnChallenge(), (std::vector<std::int32_t>{3, 0}));
}

TEST_F(UserPetDataTest, FeedingUsesOneItemUpToTheCapacity) {
    AddHatchedPet();
    auto& items = UserData::Instance().ItemData();
    UserPetUnitData& pet = *Pets().GetPetBySlotIndex(0);
    pet.SetFullness(95);
    Pets().FeedPet(0, 10001);
    EXPECT_EQ(pet.Fullness(), 95) << "no item held: nothing";
    items.ChangeCount(10001, 2);
    // 95 plus 30 would be 125, so the fullness stops at the capacity of 100. The item is still
    // used up whole.
    Pets().FeedPet(0, 10001);
    EXPECT_EQ(pet.Fullness(), 100);
    EXPECT_EQ(items.GetItemCount(10001), 1);
    Pets().FeedPet(2, 10001);  // an empty slot
    EXPECT_EQ(items.GetItemCount(10001), 1);
}

TEST_F(UserPetDataTest, IncubationPhaseFollowsTheRemainingCount) {
    Pets().AddPet(1001001);
    UserPetUnitData& egg = *Pets().GetPetBySlotIndex(0);
    // Out of 10 clears, 4 done gives phase 1, 5 to 7 give phase 2, and 8 or more give phase 3. A
    // remaining count of 12 exceeds the total and still gives phase 0.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{10, 0}, {12, 0}, {6, 1}, {5, 2},
                                                           {4, 2},  {3, 2},  {2, 3}, {1, 3}};
    for (const auto& [remain, phase] : cases) {
        egg.SetRemainIncubationCount(remain);
        EXPECT_EQ(egg.IncubationPhase(), phase) << remain;
    }
}

TEST_F(UserPetDataTest, DisplayedNamePrefersTheCustomName) {
    const std::int32_t id = AddHatchedPet(1001002);
    UserPetUnitData& pet = Pet(id);
    const std::string monsterName = LocalizedString::Instance().Get("monster_1001002");
    EXPECT_EQ(pet.DisplayedName(), monsterName);
    // An empty custom name counts as none, so the monster's name is shown.
    pet.SetCustomName(std::string());
    EXPECT_EQ(pet.DisplayedName(), monsterName);
    pet.SetCustomName(std::string("ポチ"));
    EXPECT_EQ(pet.DisplayedName(), "ポチ");

    // The limit is 15 characters, not bytes: these 15 kana take 45 bytes in UTF-8 and pass, while
    // a sixteenth is refused. A lone 0xff byte is not valid UTF-8 and is refused too.
    EXPECT_TRUE(UserPetUnitData::IsValidCustomName("あいうえおかきくけこさしすせそ"));
    EXPECT_FALSE(UserPetUnitData::IsValidCustomName("あいうえおかきくけこさしすせそた"));
    EXPECT_FALSE(UserPetUnitData::IsValidCustomName("\xff"));
}

TEST_F(UserPetDataTest, TheTitleRepairsFillWhatOlderSavesLack) {
    UserData::Instance().PetData() = JsonConvert::Deserialize<UserPetData>(R"({
        "pet_slot_count": 4,
        "pet_map": {
            "0": {"monster_id": 1001001, "pet_id": 1, "remain_incubation_count": 0},
            "1": {"monster_id": 1001002, "remain_incubation_count": 0},
            "2": {"monster_id": 1002001, "remain_incubation_count": 3},
            "3": {"monster_id": 1002002}
        }})");
    // Id 1 is already taken by slot 0, so the pets without an id receive the lowest free ones in
    // slot order: 0, 2 and 3.
    Pets().SetPetIdForInvalidPet();
    EXPECT_EQ(Layout(),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 1}, {1, 0}, {2, 2}, {3, 3}}));
    // The egg with 3 clears to go is not recorded. The pet in slot 3 has no remaining count in the
    // JSON and is treated as hatched.
    Pets().AddHatchedMonsterIdRecord();
    EXPECT_EQ(Pets().HatchedMonsterIdList(),
              (std::vector<std::int32_t>{1001001, 1001002, 1002002}));
    Pets().SetExplorationChangeableRandomRewardForInvalidPet();
    Pets().SetChallengeDefaultParameterForInvalidPet();
    for (const auto& [slot, pet] : Pets().Pets()) {
        EXPECT_TRUE(pet.ExplorationRandomRewardCoin().has_value()) << slot;
        EXPECT_TRUE(pet.ChallengeDefaultParameter().DefaultHpMax().has_value()) << slot;
    }
    // A second run changes nothing.
    const UserPetData repaired = Pets();
    Pets().SetPetIdForInvalidPet();
    Pets().SetExplorationChangeableRandomRewardForInvalidPet();
    Pets().SetChallengeDefaultParameterForInvalidPet();
    EXPECT_EQ(Pets(), repaired);
}

TEST_F(UserPetDataTest, FullSlotsRefuseAPetIdWithTheNumbersInUse) {
    // Three pets share a slot count of 2, and the one in slot 5 has no id. Only ids 0 and 1 are
    // candidates and both are in use, so the repair throws instead of giving out a duplicate. The
    // message lists the used ids in slot order, hence 1 before 0.
    UserData::Instance().PetData() = JsonConvert::Deserialize<UserPetData>(R"({
        "pet_slot_count": 2,
        "pet_map": {"0": {"monster_id": 1001001, "pet_id": 1}, "1": {"monster_id": 1001001,
                    "pet_id": 0}, "5": {"monster_id": 1001001}}})");
    try {
        Pets().SetPetIdForInvalidPet();
        FAIL() << "no exception";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot assign pet id.. existingList:1,0 startNumber:0 count:2");
    }
}

}  // namespace
}  // namespace quorbit::test
