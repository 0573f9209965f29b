// The gacha's rules: the draw by weights, the order of payment (free, gems, video), the
// conversion into points of what the player cannot hold, the bookkeeping of one draw,
// the rate list and the point exchange, over a small fixture event.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/random/SeededRandomGenerator.h"
#include "player/gacha/GachaDrawLogicUtil.h"
#include "player/gacha/GachaPointTrade.h"
#include "player/gacha/GachaRateTable.h"
#include "player/records/UserGachaData.h"
#include "player/records/UserInteriorData.h"
#include "player/records/UserItemData.h"
#include "player/records/UserMissionData.h"
#include "player/records/UserPersonalityData.h"
#include "support/PlayerTestSupport.h"

namespace quorbit::test {
namespace {

// Event 3: one reward per rarity, so the weights alone choose the reward.
constexpr const char* kEvent3 = R"([{"id": 3, "gem_cost_per_once": 150,
  "rarity_weight_list": [0, 0, 0, 5], "converted_gacha_point_list": [1, 3, 10, 30],
  "required_gacha_point_list": [20, 60, 200, 600], "drawable_count_with_ad_per_day": 1,
  "ticket_id": 0, "banner_name": ""}])";
constexpr const char* kEvent3Rewards = R"([
  {"id": 901, "gacha_event_id": 3, "displayed_rarity": 1, "reward_type": 1, "reward_id": 0, "count": 5000, "is_tradable_by_gacha_point": 0},
  {"id": 902, "gacha_event_id": 3, "displayed_rarity": 2, "reward_type": 2, "reward_id": 40001, "count": 10, "is_tradable_by_gacha_point": 1},
  {"id": 903, "gacha_event_id": 3, "displayed_rarity": 3, "reward_type": 2, "reward_id": 20001, "count": 8, "is_tradable_by_gacha_point": 1},
  {"id": 904, "gacha_event_id": 3, "displayed_rarity": 4, "reward_type": 5, "reward_id": 5, "count": 1, "is_tradable_by_gacha_point": 1}
])";

std::string Weights(int a, int b, int c, int d) {
    return R"([{"id": 3, "gem_cost_per_once": 150, "rarity_weight_list": [)" + std::to_string(a) +
           "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d) +
           R"(], "converted_gacha_point_list": [1, 3, 10, 30],
  "required_gacha_point_list": [20, 60, 200, 600], "drawable_count_with_ad_per_day": 1,
  "ticket_id": 0, "banner_name": ""}])";
}

class GachaTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        LoadEvent3(kEvent3);
        DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(7));
    }
    void TearDown() override {
        DataUtil::SetRandomGenerator(nullptr);
        PlayerTest::TearDown();
    }
    void LoadEvent3(const std::string& event) {
        LoadMasterData([&](OverlayMasterDataSource& s) {
            s.PatchRows("master/GachaEvent.json", event);
            s.PatchRows("master/GachaReward_2.json", kEvent3Rewards);
        });
        // Each case starts from a new player, not from what the one before saved.
        for (const std::string& name : files->Names())
            files->Remove(name);
        UserData::ResetForTesting();
        Login();
    }
    UserData& User() { return PlayingUser(); }
    UserGachaData& Gacha() { return User().GachaData(); }
    std::int64_t DrawMissionProgress() {
        return User().MissionData().GetDailyMissionProgress(MissionType::DrawGacha, 0);
    }
};

TEST_F(GachaTest, TheFreeDrawComesFirstThenGemsThenARefusalThatChangesNothing) {
    LoadEvent3(Weights(5, 0, 0, 0));  // 5000 coins each time: always granted
    User().ChangeGemCount(300);
    const auto free = GachaDrawLogicUtil::DrawWithFreeOrGem(1);
    ASSERT_TRUE(free);
    EXPECT_EQ(free->Payment, GachaPayment::Free);
    EXPECT_EQ(User().Gem(), 300);
    EXPECT_EQ(*Gacha().DrawnCountForFree().Find(1), 1);

    const auto paid = GachaDrawLogicUtil::DrawWithFreeOrGem(1);
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->Payment, GachaPayment::Gem);
    EXPECT_EQ(User().Gem(), 150);
    // Exactly the price is enough; then the next draw is refused.
    ASSERT_TRUE(GachaDrawLogicUtil::DrawWithFreeOrGem(1));
    EXPECT_EQ(User().Gem(), 0);
    User().ChangeGemCount(149);
    User().Save();
    const std::string before = SavedText();
    const std::string memory = User().SerializedString();
    EXPECT_FALSE(GachaDrawLogicUtil::HasEnoughGem(1));
    EXPECT_FALSE(GachaDrawLogicUtil::DrawWithFreeOrGem(1));
    EXPECT_EQ(User().SerializedString(), memory);
    EXPECT_EQ(SavedText(), before);
    // Each event has its own free draw.
    EXPECT_TRUE(Gacha().IsRemainingFreeGacha(2));
}

TEST_F(GachaTest, EachDrawEarnsOnePointOneMissionStepAndOneSave) {
    LoadEvent3(Weights(5, 0, 0, 0));
    User().ChangeGemCount(1000);
    for (int draw = 1; draw <= 3; ++draw) {
        const auto outcome = GachaDrawLogicUtil::DrawWithFreeOrGem(3);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->ConvertedGachaPoint);
        EXPECT_EQ(Gacha().Point(), draw);
        EXPECT_EQ(User().Coin(), 5000 * draw);
        EXPECT_EQ(DrawMissionProgress(), draw);
        // The file holds the draw before the animation is asked for.
        EXPECT_EQ(SavedText(), User().SerializedString());
    }
}

TEST_F(GachaTest, WhatThePlayerCannotHoldWhollyTurnsIntoPointsOfItsRarity) {
    struct Case {
        const char* name;
        std::array<int, 4> weights;
        std::function<void(UserData&)> prepare;
        std::optional<std::int32_t> converted;
        std::function<void(UserData&)> check;
    };
    const Case cases[] = {
        {"an owned avatar",
         {0, 0, 0, 5},
         [](UserData& u) { u.PersonalityData().AddPersonalityId(5); },
         30,
         [](UserData& u) { EXPECT_TRUE(u.PersonalityData().HasPersonality(5)); }},
        {"an avatar not owned",
         {0, 0, 0, 5},
         [](UserData&) {},
         std::nullopt,
         [](UserData& u) { EXPECT_TRUE(u.PersonalityData().HasPersonality(5)); }},
        {"ten tickets with room for five",
         {0, 5, 0, 0},
         [](UserData& u) { u.ItemData().ChangeCount(40001, 95); },
         3,
         [](UserData& u) { EXPECT_EQ(u.ItemData().GetItemCount(40001), 95); }},
        {"ten tickets with room for ten",
         {0, 5, 0, 0},
         [](UserData& u) { u.ItemData().ChangeCount(40001, 90); },
         std::nullopt,
         [](UserData& u) { EXPECT_EQ(u.ItemData().GetItemCount(40001), 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadEvent3(Weights(c.weights[0], c.weights[1], c.weights[2], c.weights[3]));
        c.prepare(User());
        User().ChangeGemCount(150);  // event 3 has no free draw
        const auto outcome = GachaDrawLogicUtil::DrawWithFreeOrGem(3);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->ConvertedGachaPoint, c.converted);
        EXPECT_EQ(Gacha().Point(), c.converted.value_or(0) + 1);
        c.check(User());
    }
}

TEST_F(GachaTest, TheWeightsAloneChooseTheRarity) {
    User().ChangeGemCount(1'000'000);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(GachaDrawLogicUtil::DrawGacha(3).Rarity(), 4);
    // Event 1's weights 60/28/10/2 over many draws; no rarity of weight 0 ever shows.
    LoadEvent3(Weights(1, 0, 1, 0));
    std::map<std::int32_t, int> seen;
    for (int i = 0; i < 200; ++i)
        ++seen[GachaDrawLogicUtil::DrawGacha(3).Rarity()];
    EXPECT_EQ(seen.count(2) + seen.count(4), 0u);
    EXPECT_GT(seen[1], 60);
    EXPECT_GT(seen[3], 60);
}

TEST_F(GachaTest, AFaultyEventIsRefusedBeforeAnythingIsPaid) {
    User().ChangeGemCount(500);
    Gacha().IncrementDrawnCountForFree(3);
    // The checks refuse such rows at start-up; the draw still guards itself.
    auto& event = const_cast<GachaEventSettingData&>(MasterData::Instance().GachaEvent().Get(3));
    event.rarity_weight_list = {1, 1, 1};
    EXPECT_EQ(ExceptionMessage([] { GachaDrawLogicUtil::DrawWithFreeOrGem(3); }),
              "設定データ上の重みリストの長さとレアリティの数が不一致です");
    event.rarity_weight_list = {0, 0, 5, 0};
    const_cast<GachaRewardSettingData&>(MasterData::Instance().GachaReward().Get(903))
        .displayed_rarity = 2;
    EXPECT_NE(ExceptionMessage([] { GachaDrawLogicUtil::DrawWithFreeOrGem(3); }), "(no exception)");
    EXPECT_EQ(User().Gem(), 500);
    EXPECT_EQ(Gacha().Point(), 0);
}

TEST_F(GachaTest, VideoDrawsAreCountedPerDayAndAnOwedDrawIsNeverRefused) {
    EXPECT_EQ(GachaDrawLogicUtil::VideoRemainCount(3), 1);
    EXPECT_TRUE(GachaDrawLogicUtil::CanDrawWithVideo(3));
    const auto outcome = GachaDrawLogicUtil::DrawWithVideo(3);
    EXPECT_EQ(outcome.Payment, GachaPayment::Video);
    EXPECT_EQ(Gacha().DrawnCountWithVideoToday(3), 1);
    EXPECT_EQ(GachaDrawLogicUtil::VideoRemainCount(3), 0);
    EXPECT_FALSE(GachaDrawLogicUtil::CanDrawWithVideo(3));
    // A second watched video (two overlays racing) still pays out; the text stays at 0.
    GachaDrawLogicUtil::DrawWithVideo(3);
    EXPECT_EQ(Gacha().DrawnCountWithVideoToday(3), 2);
    EXPECT_EQ(GachaDrawLogicUtil::VideoRemainCount(3), 0);
    EXPECT_EQ(Gacha().Point(), 2 + 30);  // the avatar converts the second time
}

TEST_F(GachaTest, TheRateListSharesTheWeightsInThousandthsOfAPercent) {
    const auto table = GachaRateTable::Build(1);
    const std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> expected{
        {1, {60000, 6000}}, {2, {28000, 2800}}, {3, {10000, 1667}}, {4, {2000, 667}}};
    ASSERT_EQ(table.size(), 4u);
    for (const auto& [rarity, figures] : expected) {
        SCOPED_TRACE(rarity);
        const auto& group = table.at(rarity);
        EXPECT_EQ(group.DisplayedMilliPercentPerRarity(), figures.first);
        for (const auto& cell : group.CellDataList())
            EXPECT_EQ(cell.DisplayedMilliPercent(), figures.second);
    }
    EXPECT_EQ(
        DataUtil::ConvertMilliPercentToPercentString(table.at(4).DisplayedMilliPercentPerRarity()),
        "2.000%");
    EXPECT_EQ(table.at(4).CellDataList()[2].IndexInRarityGroup(), 2);

    // A rarity without rows has no group but its weight still counts; a half goes up.
    LoadEvent3(Weights(1, 199999, 0, 0));
    const_cast<GachaRewardSettingData&>(MasterData::Instance().GachaReward().Get(902))
        .displayed_rarity = 3;
    const auto sparse = GachaRateTable::Build(3);
    EXPECT_EQ(sparse.count(2), 0u);
    EXPECT_EQ(sparse.at(1).DisplayedMilliPercentPerRarity(), 1);  // 0.5 rounds away from 0
    EXPECT_EQ(sparse.at(3).DisplayedMilliPercentPerRarity(), 0);
}

TEST_F(GachaTest, TradeRecordsCountWholeTradesTheyCanStillHold) {
    User().PersonalityData().AddPersonalityId(5);
    User().ItemData().ChangeCount(40001, 75);
    Gacha().ChangePoint(59);
    const auto map = GachaPointTrade::BuildTradeItemMap(3);
    ASSERT_EQ(map.size(), 4u);
    EXPECT_TRUE(map.at(1).CellDataList().empty());  // coins are not for trade
    const TradeItemCellData& tickets = map.at(2).CellDataList().at(0);
    EXPECT_EQ(tickets.RemainCount(), 2);          // room for 25 is two trades of ten
    EXPECT_FALSE(tickets.HasEnoughGachaPoint());  // 59 points, price 60
    const TradeItemCellData& boosters = map.at(3).CellDataList().at(0);
    EXPECT_FALSE(boosters.RemainCount());  // no limit: the no-limit mark
    EXPECT_TRUE(boosters.IsRemaining());
    const TradeItemCellData& avatar = map.at(4).CellDataList().at(0);
    EXPECT_EQ(avatar.RemainCount(), 0);
    EXPECT_FALSE(avatar.IsRemaining());
}

TEST_F(GachaTest, ATradeTestsTheStateOfNowAndRefusesWithoutChangingIt) {
    Gacha().ChangePoint(700);
    User().ItemData().ChangeCount(40001, 85);
    const auto map = GachaPointTrade::BuildTradeItemMap(3);
    User().Save();
    const std::string before = User().SerializedString();
    // The records were built with room for one trade of tickets and enough points.
    User().ItemData().ChangeCount(40001, 10);
    EXPECT_EQ(GachaPointTrade::Trade(map, 2, 0), GachaTradeResult::NotRemaining);
    User().ItemData().ChangeCount(40001, -10);
    Gacha().ChangePoint(-650);
    EXPECT_EQ(GachaPointTrade::Trade(map, 2, 0), GachaTradeResult::NotEnoughPoint);
    Gacha().ChangePoint(650);
    EXPECT_EQ(GachaPointTrade::Trade(map, 2, 5), GachaTradeResult::NoSuchCell);
    EXPECT_EQ(GachaPointTrade::Trade(map, 9, 0), GachaTradeResult::NoSuchCell);
    EXPECT_EQ(User().SerializedString(), before);

    EXPECT_EQ(GachaPointTrade::Trade(map, 2, 0), GachaTradeResult::Traded);
    EXPECT_EQ(User().ItemData().GetItemCount(40001), 95);
    EXPECT_EQ(Gacha().Point(), 640);
    EXPECT_EQ(SavedText(), User().SerializedString());
    // Items without a limit trade again while points last.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GachaPointTrade::Trade(map, 3, 0), GachaTradeResult::Traded);
    EXPECT_EQ(User().ItemData().GetItemCount(20001), 24);
    EXPECT_EQ(GachaPointTrade::Trade(map, 3, 0), GachaTradeResult::NotEnoughPoint);
}

// tests/e2e/gacha runs the game with --seed 22 and follows the results it pins: the first
// draw of the run, event 1's free draw, gives avatar 5.
TEST_F(GachaTest, TheE2eSeedsFirstDrawIsAnAvatar) {
    LoadMasterData();
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(22));
    const GachaResultData result = GachaDrawLogicUtil::DrawGacha(1);
    EXPECT_EQ(result.Rarity(), 4);
    EXPECT_EQ(result.RewardData(), GlobalRewardData(GlobalRewardType::PersonalityAvatar, 5, 1));
}

}  // namespace
}  // namespace quorbit::test
