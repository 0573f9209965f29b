// The challenge's saved state: the wallet, the high score, the completed pet kinds, the
// run's beginning, floors and end, the run coins and bonus-shop refills, the run points
// and the trade counts.
#include <gtest/gtest.h>

#include "ChallengeTestSupport.h"
#include "data/json/JsonConvert.h"
#include "engine/core/Exception.h"
#include "player/challenge/ChallengeBattleMonsterUtil.h"

namespace quorbit::test {
namespace {

using Effect = ChallengeContinuousEffectType;

// The tests work on the live saved state through the fixture's accessors, so one step's result is
// the next step's starting point. Tests that need their own abilities or bonuses load master rows
// first, then start a run, and compare the figures by value. A refused change is checked by its
// full message, which shows the count it would have reached, and often by reading the state again
// afterwards.
class UserChallengeDataTest : public ChallengeTest {};

TEST_F(UserChallengeDataTest, ANewStateHasNoRunAndEmptyWallets) {
    // A default-built object is used instead of the fixture's state, so nothing done during set-up
    // can hide a wrong initial value.
    const UserChallengeData fresh;
    EXPECT_FALSE(fresh.BattleData().IsChallenging());
    EXPECT_FALSE(fresh.BattleData().ChallengingPetId().has_value());
    EXPECT_EQ(fresh.HighScore(), 0);
    EXPECT_EQ(fresh.Point(), 0);
    EXPECT_TRUE(fresh.ChallengeCompletedMonsterIdList().empty());
    // A run's rush value starts from this 10, before defeats, abilities or bonuses raise it.
    EXPECT_EQ(fresh.BattleData().PointInBattleData().ChallengeRushBasePoint(), 10);
    const auto text = JsonConvert::Serialize(fresh);
    // The written form is checked as well as the object: having no pet, no floor nodes and no last
    // challenged pet must read back as null, not as 0 or an empty list.
    const auto json = JsonConvert::Parse(text);
    EXPECT_TRUE(json["battle_data"]["challenging_pet_data"].IsNull());
    EXPECT_TRUE(json["battle_data"]["route_data"]["floor_node_list"].IsNull());
    EXPECT_EQ(json["battle_data"]["point_in_battle_data"]["challenge_rush_base_point"].GetInt(),
              10);
    EXPECT_TRUE(json["last_challenged_pet_id"].IsNull());
}

// Landing exactly on zero is allowed, as 120 - 120 shows; the first point below it is refused.
TEST_F(UserChallengeDataTest, TheWalletRefusesToGoBelowZeroAndTheHighScoreOnlyRises) {
    Challenge().ChangePoint(120);
    Challenge().ChangePoint(-120);
    EXPECT_EQ(Challenge().Point(), 0);
    // The message gives the balance that would result and then the change. The wallet holds 0
    // here, so both are -1.
    EXPECT_EQ(ExceptionMessage([&] { Challenge().ChangePoint(-1); }),
              "AfterCount is less than 0. afterCount:-1 changedCount:-1");

    // An equal score and a lower one both leave 50 in place; 51 is the smallest score that can
    // replace it.
    Challenge().UpdateHighScoreIfExceeded(50);
    Challenge().UpdateHighScoreIfExceeded(50);
    Challenge().UpdateHighScoreIfExceeded(20);
    EXPECT_EQ(Challenge().HighScore(), 50);
    Challenge().UpdateHighScoreIfExceeded(51);
    EXPECT_EQ(Challenge().HighScore(), 51);
}

TEST_F(UserChallengeDataTest, ACompletedPetKindIsListedAndCountedOnce) {
    auto& missions = UserData::Instance().MissionData();
    Challenge().AddChallengeCompletedMonsterId(1002001);
    Challenge().AddChallengeCompletedMonsterId(1001001);
    // This repeat must leave both records alone. The list keeps two ids in the order they were
    // first added, not sorted, and the mission counts 2 kinds, not 3 calls.
    Challenge().AddChallengeCompletedMonsterId(1002001);
    EXPECT_EQ(Challenge().ChallengeCompletedMonsterIdList(),
              (std::vector<std::int32_t>{1002001, 1001001}));
    EXPECT_EQ(missions.GetTotalMissionProgress(MissionType::ChallengeCompletedPetKindCount, 0), 2);
}

TEST_F(UserChallengeDataTest, ARunBeginsOnFloorOneWithTheAbilityCoinsAndThePetAtFullHp) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        // The list holds one value per level. The ability is added at level 2 below, so the run
        // begins with 30 coins, not with 10 or with the sum of 40.
        AbilityRow(source, kTestRowId, Effect::OwnedChallengeCoinOnChallengeBegin, {10, 30});
        // At level 1 this adds 20 to the pet's own 130, which gives the 150 expected for both HP
        // and its maximum.
        AbilityRow(source, kTestRowId + 1, Effect::AddMaxHp, {20});
    });
    const std::int32_t petId = PetWith(130, 20, 5);
    // The abilities have to be owned before StartRun, because the starting coins and the starting
    // HP are settled when the run begins.
    Abilities().Add(kTestRowId, 2);
    Abilities().Add(kTestRowId + 1, 1);
    StartRun(petId);
    EXPECT_TRUE(Run().IsChallenging());
    EXPECT_EQ(Run().ChallengingPetId(), petId);
    // Comparing addresses proves that the run refers to the pet in the user's data and does not
    // hold a separate copy of it.
    EXPECT_EQ(&Run().ChallengingPetUnit(), &Pet(petId));
    EXPECT_EQ(Run().GainedChallengeCoin(), 30);
    EXPECT_EQ(Run().ProgressData()->Floor(), 1);
    EXPECT_EQ(RunPet().Hp(), 150);
    EXPECT_EQ(RunPet().HpMax(), 150);
    EXPECT_TRUE(Pet(petId).IsChallenging());
    const auto& route = Run().RouteData();
    EXPECT_TRUE(route.IsWaitingToSelectRoute());
    EXPECT_EQ(route.DisplayedNodeCount(), 3);

    // This must be a copy: Run() gives the live record, and comparing that with itself after the
    // refused call would prove nothing.
    const UserChallengeBattleData before = Run();
    // Both ids in the message are the same because the pet asked for is the one already on the
    // run.
    EXPECT_EQ(ExceptionMessage([&] { Run().BeginChallenge(petId); }),
              "既にチャレンジ中のペットがいます ChallengingPetId:" + std::to_string(petId) +
                  ", challengingPetId:" + std::to_string(petId));
    EXPECT_EQ(Run(), before) << "a second beginning changes nothing";
}

TEST_F(UserChallengeDataTest, TheLastFloorIsTheHighestIdWhateverTheRowOrder) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        // Floor 1 moves to the end of the file.
        CopyRow(source, "master/ChallengeFloor.json", 1, 99);
        // The original row has to go before its copy is written back under id 1; that way the row
        // lands at the end of the table instead of keeping its old place.
        DropRow(source, "master/ChallengeFloor.json", 1);
        CopyRow(source, "master/ChallengeFloor.json", 99, 1);
        DropRow(source, "master/ChallengeFloor.json", 99);
    });
    // This guards the premise of the test. If id 1 were not last in the table, code that simply
    // took the last row could pass the loop below.
    ASSERT_EQ(MasterData::Instance().ChallengeFloor().Ids().back(), 1);
    // Floor 10 alone may answer true. A check based on row position would pick floor 1 here.
    for (std::int32_t floor = 1; floor <= 10; ++floor) {
        const UserChallengeProgressData progress(floor);
        EXPECT_EQ(progress.IsLastFloor(), floor == 10) << floor;
    }
    // One step up from the default floor gives 2, so a run starts at floor 1.
    UserChallengeProgressData climbing(UserChallengeProgressData::DefaultFloor);
    climbing.ProceedFloor();
    EXPECT_EQ(climbing.Floor(), 2);
}

TEST_F(UserChallengeDataTest, AFinishedRunPaysItsScoreAndAClearedOneCountsThePetKind) {
    auto& missions = UserData::Instance().MissionData();
    const std::int32_t petId = PetWith(120, 20, 0);
    // Points already in the wallet show that a run's score is added to it and does not replace it:
    // 5 + 40 = 45.
    Challenge().ChangePoint(5);
    StartRun(petId);
    Run().PointInBattleData().ChangeGainedChallengePoint(40);
    // Coins belong to the run. These 300 must not reach the wallet, and they vanish when the run
    // record returns to its default.
    Run().ChangeGainedChallengeCoin(300);
    // The flag says whether the run was cleared. Both outcomes pay the run's points, but a cleared
    // run also lists the pet's kind and raises the completed count.
    Challenge().EndChallenge(true);
    EXPECT_FALSE(Run().IsChallenging());
    EXPECT_EQ(Run(), UserChallengeBattleData()) << "coins and points go with the run record";
    EXPECT_EQ(Challenge().HighScore(), 40);
    EXPECT_EQ(Challenge().Point(), 45);
    EXPECT_EQ(Challenge().ChallengeCompletedMonsterIdList(),
              std::vector<std::int32_t>{Pet(petId).MonsterId()});
    EXPECT_EQ(missions.GetTotalMissionProgress(MissionType::ChallengeCompletedCount, 0), 1);

    // A second run that is not cleared still pays, 45 + 30 = 75, while its 30 points stay under
    // the high score of 40 and the completed count remains 1.
    StartRun(petId);
    Run().PointInBattleData().ChangeGainedChallengePoint(30);
    Challenge().EndChallenge(false);
    EXPECT_EQ(Challenge().HighScore(), 40);
    EXPECT_EQ(Challenge().Point(), 75);
    EXPECT_EQ(missions.GetTotalMissionProgress(MissionType::ChallengeCompletedCount, 0), 1);

    StartRun(petId);
    // 99 would beat the high score of 40, so an unchanged score proves that giving up skips the
    // high score as well as the payment.
    Run().PointInBattleData().ChangeGainedChallengePoint(99);
    Challenge().ResetBattleProgress();  // giving up
    EXPECT_EQ(Challenge().Point(), 75) << "a run given up pays nothing";
    EXPECT_EQ(Challenge().HighScore(), 40);
}

TEST_F(UserChallengeDataTest, RunCoinsAndRefillsAreBounded) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        AbilityRow(source, kTestRowId, Effect::AddBonusShopItemRefillableCount, {2});
    });
    StartRun(PetWith(120, 20, 0));
    Run().ChangeGainedChallengeCoin(10);
    Run().ChangeGainedChallengeCoin(-10);
    EXPECT_EQ(ExceptionMessage([&] { Run().ChangeGainedChallengeCoin(-1); }),
              "AfterCount is less than 0. afterCount:-1 changedCount:-1");

    // Without the ability the refill limit is 0, so even the first refill is refused, with a count
    // of 1 in the message.
    EXPECT_EQ(Run().BonusShopItemRefillableCount(), 0);
    EXPECT_EQ(ExceptionMessage([&] { Run().IncreaseBonusShopItemListRefilledCount(); }),
              "AfterCount is invalid. afterCount:1");

    // StartRun may be called while a run stands and begins a new one, unlike BeginChallenge, which
    // refuses.
    StartRun(Run().ChallengingPetId().value());
    // The ability is added after the run has begun and still raises the limit to 2, so the limit
    // is worked out when asked for and is not fixed at the start.
    Abilities().Add(kTestRowId, 1);
    EXPECT_EQ(Run().BonusShopItemRefillableCount(), 2);
    Run().IncreaseBonusShopItemListRefilledCount();
    Run().IncreaseBonusShopItemListRefilledCount();
    EXPECT_EQ(Run().BonusShopItemListRefilledCount(), 2);
    // The two allowed refills bring the count to 2; a third would make it 3, above the limit.
    EXPECT_EQ(ExceptionMessage([&] { Run().IncreaseBonusShopItemListRefilledCount(); }),
              "AfterCount is invalid. afterCount:3");
}

TEST_F(UserChallengeDataTest, TheRushValueGrowsWithDefeatsAbilitiesAndBonuses) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        AbilityRow(source, kTestRowId, Effect::AddChallengeRushBasePoint, {2});
        BonusRow(source, kTestRowId, Effect::AddChallengeRushBasePoint, 3);
    });
    StartRun(PetWith(120, 20, 0));
    auto& points = Run().PointInBattleData();
    EXPECT_EQ(points.CalcChallengeRushPointPerOnce(), 10);
    // Together the four kinds of defeat raise the base by 4, from 10 to 14.
    for (const auto type : {ChallengeMonsterType::WeakMob, ChallengeMonsterType::StrongMob,
                            ChallengeMonsterType::RareMob, ChallengeMonsterType::Boss}) {
        points.ChangeChallengeRushBasePoint(
            ChallengeBattleMonsterUtil::GetGainedChallengeBasePoint(type));
    }
    EXPECT_EQ(points.CalcChallengeRushPointPerOnce(), 14);
    // A value outside the known kinds must throw; a silent 0 would hide a bad monster row.
    EXPECT_THROW(ChallengeBattleMonsterUtil::GetGainedChallengeBasePoint(
                     static_cast<ChallengeMonsterType>(5)),
                 engine::ArgumentOutOfRangeException);

    // A new run drops the 4 points gained from defeats. The value is then 10 for the base, 2 from
    // the ability and 3 from the bonus, which makes 15.
    StartRun(Run().ChallengingPetId().value());
    Abilities().Add(kTestRowId, 1);
    Run().BonusData().AddOrEnhance(kTestRowId);
    EXPECT_EQ(Run().PointInBattleData().CalcChallengeRushPointPerOnce(), 15);
    Run().PointInBattleData().ChangeGainedChallengePoint(15);
    // The run points follow the same rule as the wallet: 15 - 16 would be -1, so the change is
    // refused.
    EXPECT_EQ(ExceptionMessage([&] { Run().PointInBattleData().ChangeGainedChallengePoint(-16); }),
              "AfterCount is less than 0. afterCount:-1 changedCount:-16");
}

// Trade state is a count per shop item, from which the price and the remaining trades are derived.
// IsTradable also weighs the wallet and whether the reward can still be held. The rows below
// separate these rules, so a failing test points at one of them.
class ChallengeTradeTest : public ChallengeTest {
protected:
    static constexpr std::int32_t kRising = 901;   // 100, 150, 200 ..., unlimited
    static constexpr std::int32_t kLimited = 902;  // 3 trades
    static constexpr std::int32_t kTicket = 903;   // item 40001 x 5
    // Grants interior 6. Once that is owned, the trade is refused.
    static constexpr std::int32_t kInterior = 904;
    // Grants personality 5, which is refused in the same way once owned.
    static constexpr std::int32_t kAvatar = 905;

    // The base set-up runs first, and the patched rows are loaded over what it prepared.
    void SetUp() override {
        ChallengeTest::SetUp();
        LoadMasterData([](OverlayMasterDataSource& source) {
            const std::string file = "master/ChallengeTradeShopItem.json";
            // A tradable limit of 0 means unlimited, not sold out. Row 901 alone has a price step;
            // the others stay at 10 however often they are traded.
            source.PatchRows(
                file,
                R"([{"id":901,"price_base":100,"price_increased_per_one":50,"tradable_limit_count":0,"reward_type":4,"reward_id":0,"reward_count":1},
                    {"id":902,"price_base":10,"price_increased_per_one":0,"tradable_limit_count":3,"reward_type":1,"reward_id":0,"reward_count":1},
                    {"id":903,"price_base":10,"price_increased_per_one":0,"tradable_limit_count":0,"reward_type":2,"reward_id":40001,"reward_count":5},
                    {"id":904,"price_base":10,"price_increased_per_one":0,"tradable_limit_count":0,"reward_type":7,"reward_id":6,"reward_count":1},
                    {"id":905,"price_base":10,"price_increased_per_one":0,"tradable_limit_count":0,"reward_type":5,"reward_id":5,"reward_count":1}])");
            // The possession limit is pinned to 10 so that a reward of 5 tickets can be tested
            // just at the limit and just past it.
            MergeRow(source, "master/Item.json", 40001, R"({"limit_of_possession": 10})");
        });
    }
    const ChallengeTradeShopItemSettingData& Row(std::int32_t id) {
        return MasterData::Instance().ChallengeTradeShopItem().Get(id);
    }
    // Returns the live record, so counts added through one call are seen by the next.
    UserChallengeTradeData& Trades() { return Challenge().TradeData(); }
};

TEST_F(ChallengeTradeTest, PricesRiseWithEveryTradeOfTheSameItem) {
    std::vector<std::int32_t> prices;
    for (int i = 0; i < 3; ++i) {
        // The price is read before the trade is counted. With 0, 1 and 2 earlier trades it is 100
        // + 0 x 50, 100 + 1 x 50 and 100 + 2 x 50.
        prices.push_back(Trades().CalcCurrentPrice(Row(kRising)));
        Trades().AddTradedCount(kRising, 1);
    }
    EXPECT_EQ(prices, (std::vector<std::int32_t>{100, 150, 200}));
    // An unlimited item has no remaining count at all; a 0 here would mean sold out.
    EXPECT_FALSE(Trades().RemainingCount(Row(kRising)).has_value());
    EXPECT_TRUE(Trades().IsRemaining(Row(kRising)));
    Trades().AddTradedCount(kRising, 1000);
    EXPECT_EQ(Trades().GetTradedCount(kRising), 1003) << "an unlimited item never refuses";
}

TEST_F(ChallengeTradeTest, ALimitedItemStopsAtItsLimitAndStoresNothingBeyond) {
    Trades().AddTradedCount(kLimited, 2);
    // 2 of the 3 trades are used, so 1 is left; using that one brings the count to 0 and ends the
    // offer.
    EXPECT_EQ(Trades().RemainingCount(Row(kLimited)), 1);
    Trades().AddTradedCount(kLimited, 1);
    EXPECT_EQ(Trades().RemainingCount(Row(kLimited)), 0);
    EXPECT_FALSE(Trades().IsRemaining(Row(kLimited)));
    // 3 + 1 would pass the limit. The refusal comes before anything is stored, so the count still
    // reads 3 afterwards.
    EXPECT_EQ(ExceptionMessage([&] { Trades().AddTradedCount(kLimited, 1); }),
              "Added count is exceeded. settingId:902, current:3, addedCount:1");
    EXPECT_EQ(Trades().GetTradedCount(kLimited), 3);
    // An id without a shop row is a different error from a reached limit, so the type is checked
    // here.
    EXPECT_THROW(Trades().AddTradedCount(12345, 1), engine::NotFoundException);
}

TEST_F(ChallengeTradeTest, ATradeThatCannotBeHeldIsRefusedNotGranted) {
    Challenge().ChangePoint(1000);
    struct Case {
        std::int32_t id;
        std::int64_t ticketsHeld;
        bool owned;
        bool tradable;
    };
    const Case cases[] = {
        {kTicket, 5, false, true},    // 5 + 5 reaches the limit of 10
        {kTicket, 6, false, false},   // 6 + 5 would pass it
        {kTicket, 10, false, false},  // at the limit
        {kInterior, 0, false, true}, {kInterior, 0, true, false},
        {kAvatar, 0, false, true},   {kAvatar, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The reset removes the items, interiors and personalities of the case before, which would
        // otherwise decide the next one. It also empties the wallet, so the points are given
        // again.
        UserData::ResetForTesting();
        // 1000 points easily cover a price of 10, so a refusal can come only from what the user
        // already holds.
        Challenge().ChangePoint(1000);
        UserData::Instance().ItemData().ChangeCount(40001, c.ticketsHeld);
        if (c.owned && c.id == kInterior)
            UserData::Instance().InteriorData().AddInteriorId(6);
        if (c.owned && c.id == kAvatar)
            UserData::Instance().PersonalityData().AddPersonalityId(5);
        EXPECT_EQ(Trades().IsTradable(Row(c.id)), c.tradable);
    }
}

TEST_F(ChallengeTradeTest, NothingIsTradableWhenEveryItemIsSpentOrTooDear) {
    // 99 points are one short of the rising item's 100 but cover the 10-point rows, and one
    // affordable row is enough.
    Challenge().ChangePoint(99);
    EXPECT_TRUE(Trades().IsEnabledToTradeAny()) << "the 10-point rows";
    UserData::ResetForTesting();
    Challenge().ChangePoint(9);
    EXPECT_FALSE(Trades().IsEnabledToTradeAny()) << "every row costs 10 or more";
    // 9 + 1 is exactly the price of 10, and an exact balance is enough to trade.
    Challenge().ChangePoint(1);
    EXPECT_TRUE(Trades().IsTradable(Row(kLimited)));
    // Uses up all 3 trades of the item, which makes it untradable.
    Trades().AddTradedCount(kLimited, 3);
    EXPECT_FALSE(Trades().IsTradable(Row(kLimited)));
}

}  // namespace
}  // namespace quorbit::test
