// Currencies, rewards, costs, item counts and their limits, lab-shop purchases and the
// leaderboard reports.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "player/ServerTime.h"
#include "player/reward/DiffData.h"
#include "player/reward/GlobalRewardUtil.h"
#include "player/reward/ItemUtil.h"
#include "support/PlayerTestSupport.h"

namespace quorbit::test {
namespace {

using T = GlobalRewardType;

// Checks how grants, payments and item changes move a player's balances, and that the questions
// asked beforehand agree with the result. The tests work on the one shared UserData instance,
// against master data with a few patched rows so that the limits are known numbers. ObtainReward,
// ConsumeCost and ChangeCount change the state, while CanObtain, CanObtainAll, GetObtainableCount
// and IsSufficientResources predict whether they would succeed. Because the instance is shared,
// tables of cases reset it before each row.
class RewardTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        LoadMasterData([](OverlayMasterDataSource& source) {
            // A heal item of limit 10 and a ticket whose row has no limit of its own.
            source.PatchRows("master/Item.json", R"([
                {"id": 10001, "display_order": 1, "limit_of_possession": 10, "is_tradable": 1,
                 "price_buy": 1, "price_sell": 1, "effect_value": 1, "pet_fullness_recover": 0},
                {"id": 40002, "display_order": 2, "limit_of_possession": 0, "is_tradable": 0,
                 "price_buy": 0, "price_sell": 0, "effect_value": 0, "pet_fullness_recover": 0},
                {"id": 40003, "display_order": 3, "limit_of_possession": 3, "is_tradable": 0,
                 "price_buy": 0, "price_sell": 0, "effect_value": 0, "pet_fullness_recover": 0}
            ])");
            source.PatchRows("master/LabShopItem.json", R"([
                {"id": 1, "reward_type": 2, "reward_id": 40002, "is_unavailable_until_infinite_trial": 0,
                 "required_gem": 50, "purchase_limit": 5}
            ])");
        });
        // Loading master data can itself load the player, since the text table asks it for a
        // language. Dropping that instance lets each test start from a new one.
        UserData::ResetForTesting();
    }
    UserData& User() { return UserData::Instance(); }
    UserItemData& Items() { return User().ItemData(); }
};

// The throw is no rollback: 7 - 8 leaves -1 in memory. Code that wants to carry on after a refusal
// has to ask IsSufficientResources first.
TEST_F(RewardTest, CurrencyChangesStoreTheBalanceThenThrowBelowZero) {
    User().ChangeCoinCount(250);
    User().ChangeCoinCount(-250);
    EXPECT_EQ(User().Coin(), 0) << "exactly 0 is allowed";
    User().ChangeGemCount(7);
    EXPECT_EQ(ExceptionMessage([&] { User().ChangeGemCount(-8); }),
              "AfterCount is less than 0. afterCount:-1 changedCount:-8");
    EXPECT_EQ(User().Gem(), -1) << "stored before the throw; the fatal path keeps it off disk";
}

// The sum is checked before the field is written, so unlike a balance below zero the old value
// survives. With max - 1 held there is room for exactly 1 more, and CanObtain changes its answer
// at the same point.
TEST_F(RewardTest, ACurrencyOverflowThrowsBeforeAnythingIsStored) {
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    User().ChangeCoinCount(max - 1);
    EXPECT_THROW(User().ChangeCoinCount(2), ArithmeticOverflow);
    EXPECT_EQ(User().Coin(), max - 1);
    EXPECT_FALSE(GlobalRewardUtil::CanObtain({T::Coin, 0, 2}));
    EXPECT_TRUE(GlobalRewardUtil::CanObtain({T::Coin, 0, 1}));
}

TEST_F(RewardTest, EachRewardTypeGrantsThroughItsRecord) {
    UserData& user = User();
    user.ObtainReward({T::Coin, 0, 100});
    user.ObtainReward({T::Item, 20001, 3});
    user.ObtainReward({T::PetSlot, 0, 2});
    user.ObtainReward({T::Gem, 0, 40});
    user.ObtainReward({T::PersonalityAvatar, 5, 5});
    user.ObtainReward({T::ChallengeAbilityPoint, 0, 12});
    user.ObtainReward({T::InteriorDeco, 2, 5});
    EXPECT_EQ(user.Coin(), 100);
    EXPECT_EQ(user.ItemData().GetItemCount(20001), 3);
    EXPECT_EQ(user.PetData().PetSlotCount(), 5) << "no upper bound";
    EXPECT_EQ(user.Gem(), 40);
    EXPECT_EQ(user.PersonalityData().PersonalityIdList(),
              (std::vector<std::int32_t>{1, 2, 3, 4, 5}))
        << "granted once whatever the count";
    EXPECT_EQ(user.ChallengeData().AbilityData().AbilityPoint(), 12);
    EXPECT_EQ(user.InteriorData().InteriorIdList(), (std::vector<std::int32_t>{0, 2}));
    EXPECT_TRUE(user.InteriorData().IsUnConfirmed(2));

    // 9 is not a type that ObtainReward handles. It is refused with all three fields in the
    // message instead of being passed over silently.
    EXPECT_EQ(ExceptionMessage([&] {
                  user.ObtainReward({static_cast<T>(9), 1, 2});
              }),
              "Invalid reward data. type:9 id:1 count:2");
    // Granting something already owned is an error, not a no-op, so callers must ask CanObtain
    // before they grant a personality or an interior.
    EXPECT_EQ(ExceptionMessage([&] {
                  user.ObtainReward({T::PersonalityAvatar, 5, 1});
              }),
              "Personality:5 has been already added...");
    EXPECT_EQ(ExceptionMessage([&] {
                  user.ObtainReward({T::InteriorDeco, 2, 1});
              }),
              "Interior:2 has been already added...");
}

// A list is granted one by one in order, with no undo. The coins come first and stay, the interior
// already owned throws, and the gems after it are not reached.
TEST_F(RewardTest, AListStopsAtTheFirstRewardThatFails) {
    User().ObtainReward({T::InteriorDeco, 1, 1});
    const std::vector<GlobalRewardData> list{
        {T::Coin, 0, 100}, {T::InteriorDeco, 1, 1}, {T::Gem, 0, 10}};
    EXPECT_FALSE(GlobalRewardUtil::CanObtainAll(list));
    EXPECT_THROW(User().ObtainReward(list), engine::InvalidOperationException);
    EXPECT_EQ(User().Coin(), 100);
    EXPECT_EQ(User().Gem(), 0);
}

TEST_F(RewardTest, ThirtyTwoBitRewardsNarrowCheckedAndStayUnchangedWhenTheyCannot) {
    // 2^31 is one above the largest 32-bit value. A reward carries its count in 64 bits while
    // these two records hold 32, so an unchecked narrowing would turn it into a negative number.
    const std::int64_t tooMany = std::int64_t{1} << 31;
    for (const T type : {T::PetSlot, T::ChallengeAbilityPoint}) {
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_FALSE(GlobalRewardUtil::CanObtain({type, 0, tooMany}));
        EXPECT_THROW(User().ObtainReward({type, 0, tooMany}), ArithmeticOverflow);
    }
    EXPECT_EQ(User().PetData().PetSlotCount(), 3);
    EXPECT_EQ(User().ChallengeData().AbilityData().AbilityPoint(), 0);
    User().ObtainReward({T::ChallengeAbilityPoint, 0, std::numeric_limits<std::int32_t>::max()});
    EXPECT_FALSE(GlobalRewardUtil::CanObtain({T::ChallengeAbilityPoint, 0, 1}));
}

// Paying doesn't ask first: ConsumeCost takes the amount off the balance and relies on the
// currency change to refuse a negative result.
TEST_F(RewardTest, CostsAreTestedAndPaid) {
    User().ChangeCoinCount(100);
    EXPECT_TRUE(User().IsSufficientResources({CostType::Coin, 100}));
    EXPECT_FALSE(User().IsSufficientResources({CostType::Coin, 101}));
    EXPECT_FALSE(User().IsSufficientResources({CostType::Gem, 1}));
    EXPECT_TRUE(User().IsSufficientResources({CostType::RewardVideo, 1})) << "always affordable";
    EXPECT_THROW(User().IsSufficientResources({static_cast<CostType>(3), 1}),
                 engine::ArgumentOutOfRangeException);
    User().ConsumeCost({CostType::Coin, 100});
    EXPECT_EQ(User().Coin(), 0);
    // A video cost passes the affordability question but can't be paid from a balance, so callers
    // must branch on the type before they call ConsumeCost.
    EXPECT_EQ(ExceptionMessage([&] {
                  User().ConsumeCost({CostType::RewardVideo, 1});
              }),
              "Invalid costType:RewardVideo");
    EXPECT_EQ(ExceptionMessage([&] {
                  User().ConsumeCost({CostType::Gem, 1});
              }),
              "AfterCount is less than 0. afterCount:-1 changedCount:-1");
}

// An item without an entry counts as 0, so its first change may not be negative, and an item
// without a row can't be counted at all.
TEST_F(RewardTest, ItemCountsStayWithinZeroAndTheRowLimit) {
    Items().ChangeCount(10001, 0);
    EXPECT_EQ(Items().ItemCountList().Keys(), (std::vector<std::int32_t>{10001}))
        << "a change of 0 creates the entry";
    Items().ChangeCount(10001, 10);
    EXPECT_EQ(Items().GetItemCount(10001), 10) << "exactly the limit";
    EXPECT_EQ(ExceptionMessage([&] { Items().ChangeCount(10001, 1); }),
              "AfterCount is exceeded the limit. afterCount:11 changedCount:1");
    EXPECT_EQ(ExceptionMessage([&] { Items().ChangeCount(40001, -1); }),
              "AfterCount is less than 0. afterCount:-1 changedCount:-1");
    EXPECT_THROW(Items().ChangeCount(19999, 1), engine::NotFoundException);
    EXPECT_FALSE(Items().ItemCountList().Contains(19999)) << "no entry for an unknown item";
}

// The count-aware tests answer exactly what ChangeCount and the ticket table allow.
TEST_F(RewardTest, CanChangeCountAtTheLimitAndOneOver) {
    struct Case {
        std::int32_t itemId;
        std::int64_t owned;
        std::int64_t change;
        bool can;
    };
    // A row limit of 0 means no limit, and a ticket is also held to the ticket table, so the
    // smaller limit decides: 40002 stops at the table's 5 and 40003 at its row's 3.
    const Case cases[] = {
        {10001, 7, 3, true},     // the row's limit 10, exactly
        {10001, 7, 4, false},    // one over
        {10001, 7, -7, true},    // down to 0
        {10001, 7, -8, false},   // below 0
        {40002, 4, 1, true},     // the ticket table's 5, exactly (the row has no limit)
        {40002, 4, 2, false},    // one over the ticket table
        {40003, 2, 1, true},     // the row's 3 is below the ticket table's 5
        {40003, 2, 2, false},    //
        {40001, 99, 1, true},    // the auto ticket's 100
        {40001, 100, 1, false},  //
        {20001, 1, std::numeric_limits<std::int64_t>::max(), false},  // overflow
        {20001, 0, 1000000, true},                                    // no limit at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.itemId) + " owned " + std::to_string(c.owned) + " change " +
                     std::to_string(c.change));
        // Without the reset the counts of one case would add to the next, since ChangeCount takes
        // a difference and not a new total.
        UserData::ResetForTesting();
        Items().ChangeCount(c.itemId, c.owned);
        EXPECT_EQ(Items().CanChangeCount(c.itemId, c.change), c.can);
        EXPECT_EQ(GlobalRewardUtil::CanObtain({T::Item, c.itemId, c.change}), c.can);
        if (!ItemUtil::IsTicket(c.itemId)) {
            // Where the ticket table plays no part, the answer is exactly ChangeCount's.
            bool threw = false;
            // This call comes last because it changes the count that the two questions were asked
            // about. Refusals for a limit and for an overflow need not share a type, so only the
            // fact of a throw is compared.
            try {
                Items().ChangeCount(c.itemId, c.change);
            } catch (const std::exception&) {
                threw = true;
            }
            EXPECT_EQ(!threw, c.can);
        }
    }
}

// Rewards for the same item must be added up before they are compared with the limit. From 7 held,
// 1 + 2 reaches 10 and fits, while 2 + 2 would reach 11 although each 2 alone would pass.
TEST_F(RewardTest, SeveralRewardsOfOneItemCountTogether) {
    Items().ChangeCount(10001, 7);
    EXPECT_TRUE(GlobalRewardUtil::CanObtainAll({{T::Item, 10001, 1}, {T::Item, 10001, 2}}));
    EXPECT_FALSE(GlobalRewardUtil::CanObtainAll({{T::Item, 10001, 2}, {T::Item, 10001, 2}}));
    // The first of the two would make the second a duplicate, so the pair is refused even though
    // the interior isn't owned yet.
    EXPECT_FALSE(
        GlobalRewardUtil::CanObtainAll({{T::InteriorDeco, 1, 1}, {T::InteriorDeco, 1, 1}}));
    EXPECT_FALSE(GlobalRewardUtil::CanObtain({T::PersonalityAvatar, 2, 1}))
        << "owned from the start";
    EXPECT_FALSE(GlobalRewardUtil::CanObtain({static_cast<T>(0), 0, 1}));
}

TEST_F(RewardTest, OneMoreTestsAndAddableCounts) {
    Items().ChangeCount(40002, 5);
    EXPECT_FALSE(Items().IsAddable(40002)) << "the ticket table, not the row";
    Items().ChangeCount(40001, 100);
    EXPECT_FALSE(Items().IsAddable(40001));
    Items().ChangeCount(20001, 123456);
    EXPECT_TRUE(Items().IsAddable(20001));
    Items().ChangeCount(10001, 7);

    // Coins need no such test: IsAddable says yes, but asking for their addable count is treated
    // as a caller's error and throws.
    EXPECT_TRUE(GlobalRewardUtil::IsAddable(T::Coin, 0));
    EXPECT_EQ(ExceptionMessage([] { GlobalRewardUtil::GetAddableCount(T::Coin, 0); }),
              "判定が不要なはずのタイプです");
    // No value means no limit, which callers must keep apart from 0, no room left. Item 10001 with
    // 7 of 10 held gives 3.
    EXPECT_EQ(GlobalRewardUtil::GetAddableCount(T::Item, 20001), std::nullopt);
    EXPECT_EQ(GlobalRewardUtil::GetAddableCount(T::Item, 10001), std::optional<std::int64_t>(3));
    EXPECT_EQ(GlobalRewardUtil::GetAddableCount(T::PersonalityAvatar, 2),
              std::optional<std::int64_t>(0));
    EXPECT_EQ(GlobalRewardUtil::GetAddableCount(T::InteriorDeco, 1),
              std::optional<std::int64_t>(1));
    EXPECT_FALSE(GlobalRewardUtil::IsAddable(T::InteriorDeco, 0));
}

// The obtainable count is exactly CanObtain's edge: that many pass, one more is refused.
TEST_F(RewardTest, TheObtainableCountIsTheMostCanObtainAccepts) {
    constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t max32 = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        std::function<void(UserData&)> hold;
        T type;
        std::int32_t id;
        std::int64_t expected;
    };
    // The expected value is the room left under whichever ceiling comes first: a row limit, the
    // ticket table, or the range of the stored number. Slots start at 3 in a 32-bit record, hence
    // max32 - 3; coins at max64 - 5 leave 5.
    const Case cases[] = {
        {"an item below its row limit", [](UserData& u) { u.ItemData().ChangeCount(10001, 7); },
         T::Item, 10001, 3},
        {"an item at its row limit", [](UserData& u) { u.ItemData().ChangeCount(10001, 10); },
         T::Item, 10001, 0},
        {"a ticket held to its table, its row without a limit",
         [](UserData& u) { u.ItemData().ChangeCount(40002, 4); }, T::Item, 40002, 1},
        {"a ticket whose row limit is below its table's",
         [](UserData& u) { u.ItemData().ChangeCount(40003, 1); }, T::Item, 40003, 2},
        {"the auto ticket at 100", [](UserData& u) { u.ItemData().ChangeCount(40001, 100); },
         T::Item, 40001, 0},
        {"an item without any limit", [](UserData& u) { u.ItemData().ChangeCount(20001, 5); },
         T::Item, 20001, max64 - 5},
        {"coins near the top", [](UserData& u) { u.ChangeCoinCount(max64 - 5); }, T::Coin, 0, 5},
        {"gems", [](UserData&) {}, T::Gem, 0, max64},
        {"pet slots (3 to start)", [](UserData&) {}, T::PetSlot, 0, max32 - 3},
        {"ability points at the top",
         [](UserData& u) {
             u.ObtainReward({T::ChallengeAbilityPoint, 0, max32});
         },
         T::ChallengeAbilityPoint, 0, 0},
        {"an interior not owned", [](UserData&) {}, T::InteriorDeco, 1, 1},
        {"an interior owned from the start", [](UserData&) {}, T::InteriorDeco, 0, 0},
        {"a personality owned from the start", [](UserData&) {}, T::PersonalityAvatar, 2, 0},
        {"an unknown type", [](UserData&) {}, static_cast<T>(0), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData::ResetForTesting();
        c.hold(User());
        const std::int64_t n = GlobalRewardUtil::GetObtainableCount(c.type, c.id);
        EXPECT_EQ(n, c.expected);
        if (n > 0) {
            EXPECT_TRUE(GlobalRewardUtil::CanObtain({c.type, c.id, n}));
        }
        // A personality or an interior is granted whole, whatever the count.
        const bool whole = c.type == T::InteriorDeco || c.type == T::PersonalityAvatar;
        // The gems case returns max64, where n + 1 would overflow in the test itself. An interior
        // not yet owned returns 1, yet a count of 2 would still pass as a single grant, so it has
        // no such edge.
        if (n < max64 && !whole) {
            EXPECT_FALSE(GlobalRewardUtil::CanObtain({c.type, c.id, n + 1}));
        }
    }
}

// Ids are grouped in blocks of ten thousand: green cubes sit at 4 in the 20000 block and dark
// crystals at 6 in the 30000 block, while 9999 lies below the blocks used here and gives 0.
TEST_F(RewardTest, ItemIdArithmeticAndTheTicketTable) {
    EXPECT_EQ(ItemUtil::CalcItemType(40001), ItemType::Ticket);
    EXPECT_EQ(static_cast<int>(ItemUtil::CalcItemType(9999)), 0);
    EXPECT_EQ(ItemUtil::CalcCubeItemId(CubeColorType::Green), 20004);
    EXPECT_EQ(ItemUtil::CalcCrystalItemId(ElementType::Dark), 30006);
    // The second argument is the count held, and the question is about one more: 99 may become
    // 100, 100 may not grow.
    EXPECT_TRUE(ItemUtil::IsTicketAddable(40001, 99));
    EXPECT_FALSE(ItemUtil::IsTicketAddable(40001, 100));
    EXPECT_TRUE(ItemUtil::IsTicketAddable(40002, 4));
    EXPECT_FALSE(ItemUtil::IsTicketAddable(40002, 5));
    EXPECT_FALSE(ItemUtil::IsAddable(40001, 100)) << "even though its row has no limit";
    EXPECT_EQ(ExceptionMessage([] { ItemUtil::IsTicketAddable(10001, 0); }),
              "チケットではありません");
    EXPECT_THROW(ItemUtil::IsTicketAddable(40005, 0), engine::NotFoundException);
}

TEST_F(RewardTest, TheAutoTicketsOfTheVideoAndOfAutoMode) {
    Items().AddAutoItem();
    const std::int64_t granted =
        MasterData::Instance().General().video_reward_reward_auto_item_count;
    EXPECT_EQ(Items().GetItemCount(40001), granted);
    Items().ConsumeAutoItem(granted);
    EXPECT_EQ(Items().GetItemCount(40001), 0);
}

TEST_F(RewardTest, TheStaminaLimitItemRaisesTheStaminaWithIt) {
    Login(kGameMidnight);
    const std::int64_t now = kGameMidnight;
    // Stamina 50 of 100: the origin lies 50 intervals back.
    WriteSave(R"({"challenge_data":{"stamina_data":{"origin_time":)" +
              std::to_string(now - 50 * 600) + "}}}");
    // The file is read at the first use of the player, so the save must be in place before this
    // line.
    const auto& stamina = User().ChallengeData().StaminaData();
    EXPECT_EQ(stamina.CurrentStamina(now), 50);
    // Each piece lifts the limit by 1, and the gain is added to the current stamina as well: 100 +
    // 3 and 50 + 3.
    Items().ChangeCount(50006, 3);
    EXPECT_EQ(stamina.CurrentAutoRecoverableLimit(), 103);
    EXPECT_EQ(stamina.CurrentStamina(now), 53) << "3 points at once";
    Items().ChangeCount(50006, -1);
    EXPECT_EQ(stamina.CurrentStamina(now), 53) << "a loss calls nothing";
}

// Full stamina is the case where a raised limit could leave the player at the old 100 until more
// time passes; here the new point is there at once.
TEST_F(RewardTest, ACappedStaminaFillsTheNewHeadroom) {
    Login(kGameMidnight);
    const std::int64_t now = ServerTime::Instance().ServerUnixTime();
    EXPECT_EQ(User().ChallengeData().StaminaData().CurrentStamina(now), 100) << "origin 0: full";
    Items().ChangeCount(50006, 1);
    EXPECT_EQ(User().ChallengeData().StaminaData().CurrentStamina(now), 101);
}

// No Login comes before this, so there is no server time to work out stamina with. The other items
// in these tests don't need it.
TEST_F(RewardTest, TheStaminaItemNeedsTheGameClock) {
    EXPECT_THROW(Items().ChangeCount(50006, 1), engine::InvalidOperationException);
}

TEST_F(RewardTest, LabShopPurchasesStopAtTheRowLimit) {
    auto& lab = User().LabShopTradeData();
    lab.AddPurchasedCount(1, 3);
    EXPECT_EQ(lab.RemainingPurchasableCount(1), 2);
    lab.AddPurchasedCount(1, 2);
    EXPECT_EQ(lab.GetPurchasedCount(1), 5) << "exactly the limit";
    // 5 + 1 would pass the row's 5. Unlike a currency change that goes below zero, the check comes
    // before the store.
    EXPECT_EQ(ExceptionMessage([&] { lab.AddPurchasedCount(1, 1); }),
              "Purchased count is exceeded. current:5 purchasedCount:1");
    EXPECT_EQ(lab.GetPurchasedCount(1), 5) << "nothing stored";
    EXPECT_EQ(lab.RemainingPurchasableCount(1), 0);
    // The id is that of the shop row, not of the item it sells, and 99 has no row to take a limit
    // from.
    EXPECT_THROW(lab.AddPurchasedCount(99, 1), engine::NotFoundException);
}

TEST_F(RewardTest, DefeatedCountsAndTheirTotal) {
    User().IncrementDefeatedMonsterCount(1001001);
    EXPECT_EQ(User().DefeatedMonsterCountList().At(1001001), 1) << "the first defeat";
    User().IncrementDefeatedMonsterCount(1001001);
    User().IncrementDefeatedMonsterCount(1002001);
    EXPECT_EQ(User().TotalDefeatedMonsterCount(), 3);
}

TEST_F(RewardTest, TheRewardOfAMissionRowAndDiffs) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        source.PatchRows("master/Mission.json", R"([
            {"id": 77, "group": 2, "display_order": 1, "required_achieved_mission_id_list_for_display": [],
             "mission_type": 1001, "target_id": 0, "target_progress": 1,
             "reward_type": 2, "reward_id": 40001, "reward_count": 3}])");
    });
    EXPECT_EQ(GlobalRewardData::CreateByMissionId(77), GlobalRewardData(T::Item, 40001, 3));
    EXPECT_THROW(GlobalRewardData::CreateByMissionId(78), engine::NotFoundException);
    // The first argument is the value before and the second the value after, so 5 to 2 is a
    // difference of -3.
    EXPECT_EQ(DiffData(3, 3).Diff(), 0);
    EXPECT_FALSE(DiffData(3, 3).HasDiff());
    EXPECT_EQ(DiffData(5, 2).Diff(), -3);
    EXPECT_TRUE(DiffData(5, 2).HasDiff());
}

class AndroidPlatform final : public engine::TestPlatform {
public:
    bool IsAndroid() const override { return true; }
};

TEST_F(RewardTest, TheThreeScoresGoToTheirBoardsInOrder) {
    User().ObtainReward({T::Coin, 0, 1});
    User().SetInfiniteTrialScore(321);
    User().ChallengeData().SetHighScore(654);
    User().SendAllToLeaderboard();
    using Report = std::pair<std::string, std::int64_t>;
    EXPECT_EQ(leaderboard.reports, (std::vector<Report>{{"Level_Ranking", 1},
                                                        {"SecretScoreRanking", 321},
                                                        {"ChallengeScoreRanking", 654}}));
    leaderboard.reports.clear();
    engine::Platform::Install(std::make_shared<AndroidPlatform>());
    User().SendAllToLeaderboard();
    // ASSERT instead of EXPECT, because the lines after it index into the list and must not run on
    // a shorter one.
    ASSERT_EQ(leaderboard.reports.size(), 3u);
    EXPECT_EQ(leaderboard.reports[0].first, Constant::Platform::Android::LevelLeaderboardId());
    EXPECT_EQ(leaderboard.reports[2].first,
              Constant::Platform::Android::ChallengeScoreLeaderboardId());
}

}  // namespace
}  // namespace quorbit::test
