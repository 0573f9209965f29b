// One pet: the exploration expectations with their exact draws, the fixed gem reward, and
// the two daily redraws with their prices, videos, limits and the run guard.
#include <gtest/gtest.h>

#include <functional>

#include "data/json/JsonConvert.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/pet/UserPetUnitData.h"
#include "support/PetTestSupport.h"

namespace quorbit::test {
namespace {

// The outcome callback runs before ShowRewardedAd returns, so a test can check the pet and the
// coins on the line after a redraw paid by video. The switch succeed picks which of the two
// callbacks runs, and exactly one runs per showing.
class RecordingAdvert final : public IRewardedAdvert {
public:
    void ShowRewardedAd(std::function<void()> onRewarded,
                        std::function<void(const std::string&, std::int32_t)> onFailed) override {
        ++shown;
        if (succeed) {
            onRewarded();
        } else {
            onFailed("no fill", 3);
        }
    }
    void OpenAdErrorPopup(const std::string& message, std::int32_t code) override {
        // Message and code are joined into one string, so a failure with "no fill" and 3 is
        // recorded as "no fill/3".
        popups.push_back(message + "/" + std::to_string(code));
    }
    bool succeed = true;
    int shown = 0;
    std::vector<std::string> popups;
};

class UserPetUnitDataTest : public PetTest {
protected:
    void SetUp() override {
        PetTest::SetUp();
        // This second load replaces the unpatched tables that the base SetUp loaded. The round
        // numbers keep the expected ranges easy to work out by hand, and the limit of 2 leaves
        // room for one redraw paid in coins and one paid by video.
        LoadMasterData([](OverlayMasterDataSource& source) {
            MergeRow(source, "master/General.json", 1,
                     R"({"exploration_random_reward_percent_list":[50,79,80,100],)"
                     R"("exploration_random_reward_percent_weight_list":[1,1,1,1],)"
                     R"("redraw_exploration_reward_limit_per_day_per_pet":2,)"
                     R"("redraw_exploration_reward_cost_coin":300})");
            // 1001001 is a mob of the first area: rarity 1.
            MergeRow(source, "master/ExplorationRarity.json", 1,
                     R"({"required_sec":3600,"reward_coin_count_base":125,)"
                     R"("reward_cube_count_base":100,"reward_crystal_count_base":10,)"
                     R"("reward_gem_count":3,"random_reward_cube_slot_exist_percent":100,)"
                     R"("random_reward_crystal_slot_exist_percent":0,)"
                     R"("random_reward_gem_slot_exist_percent":100})");
        });
        Login();
        // The game day is decided, so that the counts set below are today's.
        PlayingUser().ProceedDateIfNeeded(kGameMidnight);
        // The price checks below count down from exactly 10000 coins.
        UserData::Instance().ChangeCoinCount(10000);
        PlayerServices::SetRewardedAdvert(&advert);
        petId = AddHatchedPet(1001001);
    }
    void TearDown() override {
        // The advert is a member of the fixture and dies with it, so the service must let go of
        // the pointer first.
        PlayerServices::SetRewardedAdvert(nullptr);
        PetTest::TearDown();
    }

    RecordingAdvert advert;
    std::int32_t petId = 0;
};

TEST_F(UserPetUnitDataTest, ExpectationsAreDrawnInTheirExactOrder) {
    // The script is installed only now, after SetUp has hatched the pet with the seeded generator,
    // so the call count covers the reset alone.
    auto& s = Script();
    // Coin: factor 0.8 of 125 = 100, percent 50 doubles it to 200, spread 20 % of 200.
    s.PushFloatFraction(0.0);
    // The four weights are 1 each, so a draw from 1 to 4 is the position in the percent list: 1
    // picks 50, 2 picks 79 and 3 picks 80.
    s.PushInt(1, 1, 4);
    s.PushInt(20, 15, 49);
    // Cube: its lot, factor 0.8 of 100 = 80, colour 3 (yellow), percent 79 scales 80 to
    // 101 (80 / 0.79 = 101.27), spread at its top, 29 % (29.29 rounds to 29).
    s.PushLot(true, 100);
    s.PushFloatFraction(0.0);
    // The colour draw counts from zero, so 2 is the third colour, which shows up below as item
    // 20003.
    s.PushInt(2, 0, 3);
    s.PushInt(2, 1, 4);
    s.PushInt(29, 10, 29);
    // Crystal: its lot loses, nothing more is drawn.
    s.PushLot(false, 0);
    // Gem: its lot, percent 80 keeps the count, and no spread draw.
    s.PushLot(true, 100);
    s.PushInt(3, 1, 4);

    UserPetUnitData& pet = Pet(petId);
    pet.ResetExpectedRandomRewardOnExploration();
    // Both checks are needed: a leftover value means too few draws, while the total pins the sum
    // of 3 for the coin, 5 for the cube, 1 for the crystal and 2 for the gem. A lot at 0 percent
    // still uses up a draw.
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(s.Calls(), 11u);
    // A spread of 20 percent of 200 is 40, which gives 160 to 240.
    EXPECT_EQ(pet.ExplorationRandomRewardCoin(),
              ExpectedRewardData(50, GlobalRewardType::Coin, 0, 160, 240));
    // The base of 101 less and plus 29 gives 72 to 130.
    EXPECT_EQ(pet.ExplorationRandomRewardCube(),
              ExpectedRewardData(79, GlobalRewardType::Item, 20003, 72, 130));
    EXPECT_EQ(pet.ExplorationRandomRewardCrystal(), std::nullopt);
    // Without a spread the lower and upper bounds are both the gem count of 3.
    EXPECT_EQ(pet.ExplorationRandomRewardGem(),
              ExpectedRewardData(80, GlobalRewardType::Gem, 0, 3, 3));

    const auto expected = pet.GetExpectedExplorationReward();
    EXPECT_EQ(expected.FixedRewardData(), ExpectedRewardData(100, GlobalRewardType::Gem, 0, 3, 3));
    const auto all = expected.AllExpectedRewardData();
    // The list has a fixed length: the crystal that lost its lot stays as an empty entry at index
    // 3 instead of moving the gem forward.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[1], pet.ExplorationRandomRewardCoin());
    EXPECT_EQ(all[3], std::nullopt);
}

TEST_F(UserPetUnitDataTest, ThePercentOf80KeepsTheBaseAndTheLowestSpreadIsTheBottomOfItsRange) {
    // Slot chances of 99 so that the cube and gem lots can lose.
    LoadMasterData([](OverlayMasterDataSource& source) {
        // Each load starts from the unpatched tables, so the percent list and the coin base merged
        // in SetUp have to be given again.
        MergeRow(source, "master/General.json", 1,
                 R"({"exploration_random_reward_percent_list":[50,79,80,100],)"
                 R"("exploration_random_reward_percent_weight_list":[1,1,1,1]})");
        MergeRow(source, "master/ExplorationRarity.json", 1,
                 R"({"reward_coin_count_base":125,"random_reward_cube_slot_exist_percent":99,)"
                 R"("random_reward_crystal_slot_exist_percent":0,)"
                 R"("random_reward_gem_slot_exist_percent":99})");
    });
    auto& s = Script();
    s.PushFloatFraction(0.0);
    s.PushInt(3, 1, 4);     // 80 %
    s.PushInt(15, 15, 49);  // the lowest coin spread
    s.PushLot(false, 99);
    s.PushLot(false, 0);
    s.PushLot(false, 99);
    UserPetUnitData& pet = Pet(petId);
    pet.ResetExpectedRandomRewardOnExploration();
    // Three draws for the coin and one for each lost lot; a slot that loses draws no percent,
    // factor or spread.
    EXPECT_EQ(s.Calls(), 6u);
    // The factor 0.8 turns 125 into 100, 80 percent leaves it at 100, and a spread of 15 gives 85
    // to 115.
    EXPECT_EQ(pet.ExplorationRandomRewardCoin(),
              ExpectedRewardData(80, GlobalRewardType::Coin, 0, 85, 115));
    EXPECT_EQ(pet.ExplorationRandomRewardCube(), std::nullopt);
    EXPECT_EQ(pet.ExplorationRandomRewardGem(), std::nullopt);
}

TEST_F(UserPetUnitDataTest, ChallengeParameterRedrawsCostCoinsThenVideosUpToThree) {
    UserPetUnitData& pet = Pet(petId);
    const auto first = pet.CreateCostDataToRedrawChallengeDefaultParameter();
    EXPECT_EQ(first, CostData(CostType::Coin, 1000));
    int finished = 0;
    pet.RedrawChallengeDefaultParameter(*first, [&] { ++finished; });
    EXPECT_EQ(UserData::Instance().Coin(), 9000);
    EXPECT_EQ(pet.RedrawnDefaultChallengeParameterCountToday(), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_NE(SavedText().find(R"("redrawn_default_challenge_parameter_count_today":1)"),
              std::string::npos)
        << "the redraw saves by itself";

    // The second and third redraws cost one video each, and the count after each equals i.
    for (int i = 2; i <= 3; ++i) {
        const auto cost = pet.CreateCostDataToRedrawChallengeDefaultParameter();
        EXPECT_EQ(cost, CostData(CostType::RewardVideo, 1));
        pet.RedrawChallengeDefaultParameter(*cost, [&] { ++finished; });
        EXPECT_EQ(pet.RedrawnDefaultChallengeParameterCountToday(), i);
    }
    EXPECT_EQ(advert.shown, 2);
    EXPECT_EQ(UserData::Instance().Coin(), 9000) << "videos cost no coins";
    EXPECT_TRUE(pet.IsRedrawingChallengeDefaultParameterLimit());
    EXPECT_EQ(pet.CreateCostDataToRedrawChallengeDefaultParameter(), std::nullopt);
    try {
        // The cost is built by hand because the pet no longer offers one; the redraw has to refuse
        // by its own check of the limit.
        pet.RedrawChallengeDefaultParameter(CostData(CostType::RewardVideo, 1), {});
        FAIL() << "a fourth redraw";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Overlimit redrawing. current:3 limit:3");
    }

    // Once the date has moved on, the price starts over with coins, although the three redraws of
    // the day before had used up the limit.
    Advance(24 * 3600);
    UserData::Instance().ProceedDateIfNeeded(ServerTime::Instance().ServerUnixTime());
    EXPECT_EQ(pet.CreateCostDataToRedrawChallengeDefaultParameter(),
              CostData(CostType::Coin, 1000));
}

TEST_F(UserPetUnitDataTest, AFailedVideoChangesNothingAndShowsTheAdvertError) {
    UserPetUnitData& pet = Pet(petId);
    // One redraw already made today is the state in which a video is the price. It is set before
    // the copy is taken, so the comparison below covers the count too.
    pet.SetRedrawnExplorationRewardCountToday(1);
    // This must be a copy, since pet refers to the live object and would otherwise be compared
    // with itself.
    const UserPetUnitData before = pet;
    advert.succeed = false;
    bool finished = false;
    pet.RedrawExplorationReward(CostData(CostType::RewardVideo, 1), [&] { finished = true; });
    EXPECT_FALSE(finished);
    EXPECT_EQ(pet, before);
    EXPECT_EQ(advert.popups, std::vector<std::string>{"no fill/3"});
}

TEST_F(UserPetUnitDataTest, ExplorationRedrawsFollowTheMasterDataLimitAndPrice) {
    UserPetUnitData& pet = Pet(petId);
    EXPECT_EQ(pet.CreateCostDataToRedrawExplorationReward(), CostData(CostType::Coin, 300));
    // An empty callback is accepted here; only the effect on coins and count matters.
    pet.RedrawExplorationReward(CostData(CostType::Coin, 300), {});
    EXPECT_EQ(UserData::Instance().Coin(), 9700);
    EXPECT_EQ(pet.CreateCostDataToRedrawExplorationReward(), CostData(CostType::RewardVideo, 1));
    pet.RedrawExplorationReward(CostData(CostType::RewardVideo, 1), {});
    EXPECT_TRUE(pet.IsRedrawingExplorationRewardLimit());
    EXPECT_EQ(pet.CreateCostDataToRedrawExplorationReward(), std::nullopt);
    // The refused redraw names a coin price, so the unchanged 9700 below shows that the limit is
    // checked before anything is charged.
    EXPECT_THROW(pet.RedrawExplorationReward(CostData(CostType::Coin, 300), {}),
                 engine::InvalidOperationException);
    EXPECT_EQ(UserData::Instance().Coin(), 9700);
}

TEST_F(UserPetUnitDataTest, TheChallengeParameterOfAPetInARunCannotBeRedrawn) {
    // Battle data that holds nothing but the pet's id is enough for the guard to treat this pet as
    // being in a run.
    UserData::Instance().ChallengeData().SetBattleData(
        JsonConvert::Deserialize<UserChallengeBattleData>(R"({"challenging_pet_data":{"pet_id":)" +
                                                          std::to_string(petId) + "}}"));
    UserPetUnitData& pet = Pet(petId);
    const UserPetUnitData before = pet;
    try {
        pet.RedrawChallengeDefaultParameter(CostData(CostType::Coin, 1000), {});
        FAIL() << "redrawn during a run";
    } catch (const engine::Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot redraw the challenge parameter while challenging. petId:" +
                      std::to_string(petId));
    }
    EXPECT_EQ(pet, before);
    // The guard acts before payment: neither coins nor a video are spent on the refused redraw.
    EXPECT_EQ(UserData::Instance().Coin(), 10000);
    EXPECT_EQ(advert.shown, 0);
    // The exploration expectations do not feed the run and may still be redrawn.
    pet.RedrawExplorationReward(CostData(CostType::Coin, 300), {});
    EXPECT_EQ(pet.RedrawnExplorationRewardCountToday(), 1);
}

}  // namespace
}  // namespace quorbit::test
