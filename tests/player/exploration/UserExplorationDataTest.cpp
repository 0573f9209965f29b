// Exploration slots: starting with every check, remaining time, the one boost, finishing
// with the payout draw and its grant, and calling a pet back.
#include <gtest/gtest.h>

#include "data/json/JsonConvert.h"
#include "player/UserData.h"
#include "player/exploration/ExplorationRewardUtil.h"
#include "player/exploration/UserExplorationData.h"
#include "support/PetTestSupport.h"

namespace quorbit::test {
namespace {

// Drives the exploration slots through the UserData singleton, from start over boost to finish or
// call-back, and checks the slot, the pet and the balances after each step. Times are passed in as
// offsets from T, so the results do not hang on the real clock. The fixture hatches one pet whose
// rarity is pinned to 3600 seconds and two gems, and the tests calculate from those figures.
// Refused calls are compared with the state before them, because a refusal must leave no partial
// change. The payout draw is also tested alone, with scripted random results.
constexpr std::int64_t T = kGameMidnight;

class UserExplorationDataTest : public PetTest {
protected:
    void SetUp() override {
        PetTest::SetUp();
        // The overrides fix the figures that the assertions rely on: 3600 seconds and 2 gems for
        // rarity 1, and a holding limit of 50 for item 20001. Changing one means recalculating the
        // expected times and rewards below.
        LoadMasterData([](OverlayMasterDataSource& source) {
            // 1001001 is a mob of the first area: rarity 1.
            MergeRow(source, "master/ExplorationRarity.json", 1,
                     R"({"required_sec":3600,"reward_gem_count":2})");
            MergeRow(source, "master/Item.json", 20001, R"({"limit_of_possession":50})");
        });
        Login();
        PlayingUser();
        petId = AddHatchedPet(1001001);
    }
    UserExplorationData& Exploration() { return UserData::Instance().ExplorationData(); }

    std::int32_t petId = 0;
};

TEST_F(UserExplorationDataTest, AnExplorationLastsTheRequiredSecondsOfThePetsRarity) {
    Exploration().StartExploration(1, petId, T);
    const UserExplorationSlotData& slot = *Exploration().GetSlotData(1);
    EXPECT_EQ(slot.FinishedAt(), T + 3600);
    EXPECT_EQ(slot.TotalRequiredSec(), 3600);
    // 600 of the 3600 seconds have passed, so 3000 remain. The next two checks show the clamping
    // at both ends: never more than the full length, never below zero.
    EXPECT_EQ(slot.GetRemainSec(T + 600), 3000);
    EXPECT_EQ(slot.GetRemainSec(T - 5000), 3600) << "a clock moved back shows the full length";
    EXPECT_EQ(slot.GetRemainSec(T + 9999), 0);
    // The finishing second itself counts as finished: 3599 is still too early, 3600 is enough.
    EXPECT_FALSE(slot.IsFinished(T + 3599));
    EXPECT_TRUE(slot.IsFinished(T + 3600));
    EXPECT_FALSE(Exploration().IsFinishedAnySlot(T + 3599));
    EXPECT_TRUE(Exploration().IsFinishedAnySlot(T + 3600));
    EXPECT_EQ(Exploration().GetSlotPetId(1), petId);
    EXPECT_EQ(Exploration().GetSlotMonsterId(1), 1001001);
    EXPECT_EQ(Exploration().GetSlotIndexByPetId(petId), 1);
    EXPECT_TRUE(Pet(petId).IsExploring());
}

TEST_F(UserExplorationDataTest, ABoostHalvesTheRemainingTimeOnceAndKeepsTheOddSecond) {
    struct Case {
        std::int64_t at;
        std::int64_t movedBy;
        std::int64_t remainAfter;
    };
    // Half of the remaining time is rounded down before it is taken off. At T + 600, 3000 seconds
    // remain and 1500 go; at T + 601, 2999 remain, 1499 go and 1500 are left. At T + 3600 nothing
    // remains, so the finish does not move, yet the boost still counts as used.
    const Case cases[] = {{T + 600, 1500, 1500}, {T + 601, 1499, 1500}, {T + 3600, 0, 0}};
    for (const auto& c : cases) {
        // Every case needs an unboosted exploration in slot 0, so the previous one is released
        // first. In the first round the slot is already vacant and the release does nothing.
        Exploration().ReleaseSlot(0);
        Exploration().StartExploration(0, petId, T);
        auto& slot = Exploration().Slots().At(0);
        slot.Boost(c.at);
        EXPECT_EQ(slot.FinishedAt(), T + 3600 - c.movedBy) << c.at - T;
        EXPECT_EQ(slot.GetRemainSec(c.at), c.remainAfter) << c.at - T;
        EXPECT_TRUE(slot.IsBoosted());
        // Kept so that the refused second boost can be shown not to have shortened the time again.
        const std::int64_t finish = slot.FinishedAt();
        try {
            slot.Boost(c.at);
            FAIL() << "boosted twice";
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), "Exploration has been already boosted.");
        }
        EXPECT_EQ(slot.FinishedAt(), finish);
    }
}

TEST_F(UserExplorationDataTest, StartingRefusesBadSlotsAndBusyPetsAndChangesNothing) {
    const std::int32_t explorer = AddHatchedPet();
    const std::int32_t brought = AddHatchedPet();
    // The fixture's pet and the two above fill the three initial pet slots, and adding to a full
    // roster does nothing. The count must be raised before the runner and the egg are added.
    UserData::Instance().PetData().SetPetSlotCount(5);
    const std::int32_t runner = AddHatchedPet();
    UserData::Instance().PetData().AddPet(1001001);
    // Pet ids are handed out from 0 upwards: the fixture's pet has 0, explorer 1, brought 2,
    // runner 3, and so the egg 4. Adding another pet earlier in this test would break this number.
    const std::int32_t egg = 4;
    Exploration().StartExploration(2, explorer, T);
    // BringPet takes a pet slot index, not a pet id. The assertion below confirms that slot 2
    // really holds the pet meant to be brought.
    UserData::Instance().PetData().BringPet(2);
    UserData::Instance().ChallengeData().SetBattleData(
        JsonConvert::Deserialize<UserChallengeBattleData>(R"({"challenging_pet_data":{"pet_id":)" +
                                                          std::to_string(runner) + "}}"));
    ASSERT_EQ(*UserData::Instance().PetData().GetPetBySlotIndex(2)->PetId(), brought);

    struct Case {
        std::int32_t slot;
        std::int32_t pet;
        std::string message;
    };
    // The first three cases use a free pet, so only the slot can be at fault: -1 and 3 lie just
    // outside 0 to 2, and 2 is occupied by explorer. The last four use the vacant slot 0, so the
    // refusal must come from the pet.
    const Case cases[] = {
        {-1, petId, "Exploration slot:-1 is out of range. slotCount:3"},
        {3, petId, "Exploration slot:3 is out of range. slotCount:3"},
        {2, petId, "Exploration slot:2 is not vacant. petId:" + std::to_string(petId)},
        {0, explorer, "Pet is not explorable. petId:" + std::to_string(explorer)},
        {0, brought, "Pet is not explorable. petId:" + std::to_string(brought)},
        {0, runner, "Pet is not explorable. petId:" + std::to_string(runner)},
        {0, egg, "Pet is not explorable. petId:" + std::to_string(egg)},
    };
    // A copy by value, so it keeps the old state while the calls below act on the live data.
    const UserExplorationData before = Exploration();
    for (const auto& c : cases) {
        try {
            Exploration().StartExploration(c.slot, c.pet, T);
            ADD_FAILURE() << c.message;
        } catch (const engine::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(Exploration(), before) << c.message;
    }
    EXPECT_THROW(Exploration().StartExploration(0, 77, T), engine::InvalidOperationException)
        << "an unknown pet";
    EXPECT_EQ(Exploration(), before);
}

TEST_F(UserExplorationDataTest, ReleasingAVacantSlotDoesNothingAndAnIdlePetHasNoSlot) {
    Exploration().ReleaseSlot(1);
    EXPECT_TRUE(Exploration().IsVacant(1));
    EXPECT_EQ(Exploration().GetSlotIndexByPetId(petId), std::nullopt);
    EXPECT_EQ(Exploration().GetSlotMonsterId(1), std::nullopt);
    // Unlike a release, calling back needs a running exploration and throws on a vacant slot.
    EXPECT_THROW(Exploration().CallBackExploration(1), engine::InvalidOperationException);
}

TEST_F(UserExplorationDataTest, ThePayoutDrawsTheDoublingThenEachExpectationInOrder) {
    const ExpectedExplorationRewardData expected(
        ExpectedRewardData(100, GlobalRewardType::Gem, 0, 2, 2),
        ExpectedRewardData(50, GlobalRewardType::Coin, 0, 160, 240),
        ExpectedRewardData(30, GlobalRewardType::Item, 20001, 5, 9), std::nullopt,
        ExpectedRewardData(10, GlobalRewardType::Gem, 0, 4, 4));
    auto& s = Script();
    // The script must list the draws in the exact order the code makes them. PushLot gives the
    // result and the expected percentage; PushInt gives the result and the expected range.
    s.PushLot(true, 100);  // doubled
    s.PushLot(true, 100);  // fixed gem
    s.PushInt(2, 2, 2);
    s.PushLot(true, 50);  // coin
    s.PushInt(199, 160, 240);
    s.PushLot(false, 30);  // cube: lost, no count drawn
    s.PushLot(true, 10);   // gem
    s.PushInt(4, 4, 4);
    const auto drawn = ExplorationRewardUtil::DrawObtainExplorationReward(expected, 100);
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_TRUE(drawn.IsDoubled());
    // Doubling applies to every reward won: 2 becomes 4, 199 becomes 398 and 4 becomes 8. The two
    // gem rewards stay separate entries, and the lost item leaves no entry.
    EXPECT_EQ(drawn.RewardList(), (std::vector<GlobalRewardData>{
                                      {GlobalRewardType::Gem, 0, 4},
                                      {GlobalRewardType::Coin, 0, 398},
                                      {GlobalRewardType::Gem, 0, 8},
                                  }));
}

TEST_F(UserExplorationDataTest, FinishingPaysWhatCanBeHeldAndFreesTheSlot) {
    // Chances of 100 and equal minimum and maximum counts make the payout certain, so no script is
    // needed.
    Pet(petId).SetExplorationRandomRewards(
        ExpectedRewardData(100, GlobalRewardType::Coin, 0, 10, 10),
        ExpectedRewardData(100, GlobalRewardType::Item, 20001, 30, 30), std::nullopt, std::nullopt);
    UserData::Instance().ItemData().ChangeCount(20001, 40);
    Exploration().StartExploration(0, petId, T);
    EXPECT_THROW(Exploration().FinishExploration(0, T + 3599), engine::InvalidOperationException);
    EXPECT_THROW(Exploration().FinishExploration(1, T + 3600), engine::InvalidOperationException);
    EXPECT_FALSE(Exploration().IsVacant(0));

    const std::int64_t coins = UserData::Instance().Coin();
    const std::int64_t gems = UserData::Instance().Gem();
    const auto paid = Exploration().FinishExploration(0, T + 3600);
    EXPECT_FALSE(paid.IsDoubled()) << "no item 50004";
    // The list reports what was granted, not what was drawn: with 40 held and a limit of 50, only
    // 10 of the 30 items fit.
    EXPECT_EQ(paid.RewardList(), (std::vector<GlobalRewardData>{
                                     {GlobalRewardType::Gem, 0, 2},
                                     {GlobalRewardType::Coin, 0, 10},
                                     {GlobalRewardType::Item, 20001, 10},
                                 }));
    EXPECT_EQ(UserData::Instance().Gem(), gems + 2);
    EXPECT_EQ(UserData::Instance().Coin(), coins + 10);
    EXPECT_EQ(UserData::Instance().ItemData().GetItemCount(20001), 50) << "cut to the limit";
    EXPECT_TRUE(Exploration().IsVacant(0));
    EXPECT_TRUE(Pet(petId).IsExplorable());

    // At the limit the item is left out; the rest is paid.
    Exploration().StartExploration(0, petId, T);
    const auto again = Exploration().FinishExploration(0, T + 3600);
    EXPECT_EQ(again.RewardList().size(), 2u);
    EXPECT_EQ(UserData::Instance().ItemData().GetItemCount(20001), 50);
}

TEST_F(UserExplorationDataTest, CallingBackFreesTheSlotWithoutPaying) {
    Exploration().StartExploration(0, petId, T);
    const std::int64_t coins = UserData::Instance().Coin();
    const std::int64_t gems = UserData::Instance().Gem();
    Exploration().CallBackExploration(0);
    EXPECT_TRUE(Exploration().IsVacant(0));
    EXPECT_EQ(UserData::Instance().Coin(), coins);
    EXPECT_EQ(UserData::Instance().Gem(), gems);
}

}  // namespace
}  // namespace quorbit::test
