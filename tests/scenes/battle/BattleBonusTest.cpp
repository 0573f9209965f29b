// The battle bonus: the box kind by the running sum of the weights (the stage's or the
// rare boss's), the contents of each box granted in Init and saved once, crystals doubled
// by item 50005, items over their possession limit left behind instead of failing, the
// extra egg's exact rate, eggs with the pet slots full, equipment new and duplicate, and
// the tutorial's weapon that saves nothing.
#include <gtest/gtest.h>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/random/SeededRandomGenerator.h"
#include "player/UserData.h"
#include "scenes/battle/bonus/BattleBonusCrystalData.h"
#include "scenes/battle/bonus/BattleBonusEggData.h"
#include "scenes/battle/bonus/BattleBonusEquipmentData.h"
#include "scenes/battle/bonus/BattleBonusIconLayout.h"
#include "scenes/battle/bonus/BattleBonusItemGrant.h"
#include "scenes/battle/bonus/BattleBonusModel.h"
#include "support/BattleTestSupport.h"

namespace quorbit::test {
namespace {

using BattleBonusScene::BattleBonusBoxType;
using BattleBonusScene::BattleBonusModel;
using BattleBonusScene::BattleRewardType;
using SceneRequest = BattleScene::HeadlessBattleEnvironment::SceneRequest;

// The fixture builds its monster ids from this number: 1905001 for the mob and 1905002 for the
// boss.
constexpr std::int32_t kStage = 1905;
constexpr std::int32_t kCrystalBooster = 50005;
constexpr std::int32_t kEggBooster = 50003;

// LoadBonusStage puts the tables in place and creates the player, then RunBonus plays one complete
// bonus against them. Grants land in the shared UserData and saves are counted in the shared
// environment, so both add up over repeated runs until a test resets them.
class BattleBonusTest : public BattleTest {
protected:
    // A stage with these weights (coin, cube, crystal, equipment, egg, gem) and every count
    // range count..count.
    void LoadBonusStage(std::vector<std::int32_t> weights, std::int32_t count = 3,
                        const std::function<void(OverlayMasterDataSource&)>& more = {}) {
        StageRow stage{.id = kStage, .waveCount = 2, .weights = std::move(weights)};
        // With the minimum equal to the maximum the box's count is known in advance, and no test
        // has to arrange that draw.
        stage.countMin = count;
        stage.countMax = count;
        MonsterRow mob;
        mob.id = kStage * 1000 + 1;
        // The mob fills the first wave and the boss the second, which matches waveCount 2.
        mob.waves = {0};
        MonsterRow boss;
        boss.id = kStage * 1000 + 2;
        boss.type = MonsterType::Boss;
        boss.waves = {1};
        LoadWith({stage}, {mob, boss}, more);
        Player();
    }
    // InitInfoFromBattleForBonus has to come before Init, because Init draws the box from the
    // stage and the rare-boss flag given there. By the time the model is returned its reward is
    // already granted; only the change of scene is left to TransitionToNext.
    std::unique_ptr<BattleBonusModel> RunBonus(bool isRareBossAppeared = false) {
        auto model = std::make_unique<BattleBonusModel>(environment.Environment());
        model->InitInfoFromBattleForBonus(isRareBossAppeared, kStage);
        model->Init();
        return model;
    }
    // The owned count of the six crystals together.
    static std::int64_t Crystals(const UserData& user) {
        // The box draws one element out of six, so a test can't know which of 30001 to 30006 grew
        // and compares their sum instead.
        std::int64_t total = 0;
        for (std::int32_t element = 1; element <= 6; ++element)
            total += user.ItemData().GetItemCount(30000 + element);
        return total;
    }
};

TEST_F(BattleBonusTest, TheKindIsTheFirstWhoseRunningSumReachesTheDraw) {
    const struct {
        std::int32_t r;
        BattleRewardType kind;
    } cases[] = {{1, BattleRewardType::Coin},
                 {30, BattleRewardType::Coin},
                 {31, BattleRewardType::Equipment},
                 {100, BattleRewardType::Equipment}};
    // The running sums are 30, 30, 30, 100, 100, 100. A draw of 30 is reached by coin. A draw of
    // 31 passes cube and crystal, whose zero weights leave the sum at 30, and stops at equipment.
    LoadBonusStage({30, 0, 0, 70, 0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        // The answer to the 1 to 100 draw must be set before RunBonus, since the draw happens
        // inside Init.
        random->Int(c.r, 1, 100);
        const auto model = RunBonus();
        ASSERT_TRUE(model->BonusData());
        EXPECT_EQ(model->BonusData()->RewardType(), c.kind);
    }
}

TEST_F(BattleBonusTest, AZeroWeightNeverWinsOnASeededRun) {
    LoadBonusStage({30, 0, 0, 70, 0, 0});
    // A seeded generator takes the place of the scripted one, so the draws spread over the whole
    // range and still repeat on every run.
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(3));
    int coins = 0;
    constexpr int kDraws = 2000;
    for (int i = 0; i < kDraws; ++i) {
        const auto kind = RunBonus()->BonusData()->RewardType();
        ASSERT_TRUE(kind == BattleRewardType::Coin || kind == BattleRewardType::Equipment);
        coins += kind == BattleRewardType::Coin;
    }
    // 30 % of 2,000 with a standard deviation of about 20.
    EXPECT_NEAR(coins, kDraws * 30 / 100, 100);
}

TEST_F(BattleBonusTest, AfterARareBossTheBoxIsCrystalEquipmentOrEgg) {
    const struct {
        std::int32_t r;
        BattleRewardType kind;
    } cases[] = {{1, BattleRewardType::ItemCrystal}, {50, BattleRewardType::ItemCrystal},
                 {51, BattleRewardType::Equipment},  {95, BattleRewardType::Equipment},
                 {96, BattleRewardType::Egg},        {100, BattleRewardType::Egg}};
    // The stage itself offers nothing but coins, so any other box proves that the stage's weights
    // are set aside after a rare boss. The cases on either side of each border put the running
    // sums at 50, 95 and 100.
    LoadBonusStage({100, 0, 0, 0, 0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        random->Int(c.r, 1, 100);
        EXPECT_EQ(RunBonus(true)->BonusData()->RewardType(), c.kind);
    }
    // Crystals after a rare boss come from the general range, not the stage's.
    const GeneralSettingData& g = MasterData::Instance().General();
    // A draw of 1 selects the crystal box, which the cast below relies on.
    random->Int(1, 1, 100);
    const auto model = RunBonus(true);
    // Casting to a reference throws std::bad_cast when the box is of another kind, so a wrong box
    // fails the test instead of being read as crystals.
    const auto& crystal =
        dynamic_cast<const BattleBonusScene::BattleBonusCrystalData&>(*model->BonusData());
    EXPECT_GE(crystal.Count(), g.rare_boss_bonus_crystal_count_min);
    EXPECT_LE(crystal.Count(), g.rare_boss_bonus_crystal_count_max);
}

TEST_F(BattleBonusTest, EachBoxGrantsWhatItDrewAndSavesOnce) {
    // One weight is 1 and the others are 0, so only one kind can win and no draw has to be
    // scripted.
    const struct {
        std::vector<std::int32_t> weights;
        BattleBonusBoxType box;
    } cases[] = {{{1, 0, 0, 0, 0, 0}, BattleBonusBoxType::Level1},
                 {{0, 1, 0, 0, 0, 0}, BattleBonusBoxType::Level2},
                 {{0, 0, 1, 0, 0, 0}, BattleBonusBoxType::Level4},
                 {{0, 0, 0, 0, 0, 1}, BattleBonusBoxType::Level5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.box));
        // Without both resets the coins, items and save count of one case would carry over into
        // the next, and the expected single save would be wrong from the second case on.
        UserData::ResetForTesting();
        environment.Clear();
        LoadBonusStage(c.weights, 4);
        UserData& user = Player();
        const std::int64_t coins = user.Coin();
        const std::int64_t gems = user.Gem();
        const std::int64_t crystals = Crystals(user);
        std::int64_t cubes = 0;
        for (std::int32_t colour = 1; colour <= 4; ++colour)
            cubes += user.ItemData().GetItemCount(20000 + colour);
        // The amounts owned are all read before this call, because the box is granted during it
        // and not when the scene is left.
        const auto model = RunBonus();
        EXPECT_EQ(model->BonusData()->BoxType(), c.box);
        std::int64_t cubesAfter = 0;
        for (std::int32_t colour = 1; colour <= 4; ++colour)
            cubesAfter += user.ItemData().GetItemCount(20000 + colour);
        // Whichever purse or item the box pays into, its gain shows up in this sum and the other
        // differences stay 0, so one check serves all four cases.
        const std::int64_t gained = (user.Coin() - coins) + (user.Gem() - gems) +
                                    (Crystals(user) - crystals) + (cubesAfter - cubes);
        EXPECT_EQ(gained, 4) << "the stage's range 4..4, in one currency or item";
        // Checked before TransitionToNext, which shows that the save belongs to Init and doesn't
        // wait for the player to leave.
        EXPECT_EQ(environment.SaveCount(), 1);
        EXPECT_FALSE(model->GetAdditiveEggData()) << "no extra egg without item 50003";
        model->TransitionToNext();
        EXPECT_EQ(environment.LastSceneRequest(), SceneRequest::StageSelect);
    }
}

TEST_F(BattleBonusTest, CrystalsAreDoubledAlwaysFromAHundredBoostersAndNeverWithout) {
    for (const std::int64_t boosters : {0, 100, 250}) {
        SCOPED_TRACE(boosters);
        UserData::ResetForTesting();
        // With the possession limit column at 0 the player can hold the 250 boosters that the last
        // case needs.
        LoadBonusStage({0, 0, 1, 0, 0, 0}, 3, [](OverlayMasterDataSource& source) {
            SetColumn(source, "master/Item.json", kCrystalBooster, "limit_of_possession", "0");
        });
        UserData& user = Player();
        if (boosters > 0)
            user.ItemData().ChangeCount(kCrystalBooster, boosters);
        // Doubling is a matter of chance between the two extremes, so a single run could agree by
        // luck; 200 runs make always and never meaningful.
        for (int i = 0; i < 200; ++i) {
            const auto model = RunBonus();
            const auto& crystal =
                dynamic_cast<const BattleBonusScene::BattleBonusCrystalData&>(*model->BonusData());
            ASSERT_EQ(crystal.IsDoubled(), boosters >= 100);
            // 250 boosters give 6 just as 100 do: the chance is full at 100 and the factor stays
            // at two. Count() is what the box held, not what was taken, so the crystals piling up
            // over the runs don't alter it.
            ASSERT_EQ(crystal.Count(), boosters >= 100 ? 6 : 3);
        }
    }
}

TEST_F(BattleBonusTest, ItemsBeyondTheLimitAreLeftBehindInsteadOfFailing) {
    // Crystals limited to 10 here; the player holds 8 of each and the box brings 5.
    LoadBonusStage({0, 0, 1, 0, 0, 0}, 5, [](OverlayMasterDataSource& source) {
        for (std::int32_t element = 1; element <= 6; ++element)
            SetColumn(source, "master/Item.json", 30000 + element, "limit_of_possession", "10");
    });
    UserData& user = Player();
    // All six are raised to 8 because the element is drawn only later. ChangeCount takes a
    // difference, not a new total.
    for (std::int32_t element = 1; element <= 6; ++element)
        user.ItemData().ChangeCount(30000 + element, 8);
    const auto model = RunBonus();
    const auto& crystal =
        dynamic_cast<const BattleBonusScene::BattleBonusCrystalData&>(*model->BonusData());
    // The box still reports its full 5. Of these 2 fill the stock from 8 to 10, and the other 3
    // are counted as over the limit.
    EXPECT_EQ(crystal.Count(), 5);
    EXPECT_EQ(user.ItemData().GetItemCount(crystal.ItemId()), 10);
    EXPECT_EQ(crystal.OverLimitedCount(), 3);
    EXPECT_EQ(environment.SaveCount(), 1) << "the rest of the bonus goes on";

    // The cases cover room for everything, landing exactly on the limit of 10, a part left behind,
    // a full stock, and a grant of nothing.
    const struct {
        std::int64_t owned;
        std::int64_t count;
        std::int64_t granted;
    } cases[] = {{0, 5, 5}, {8, 2, 2}, {8, 5, 2}, {9, 5, 1}, {10, 5, 0}, {3, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.owned) + " + " + std::to_string(c.count));
        // Brings the stock to c.owned from wherever the previous case left it: after 8 + 2 it
        // stands at 10, so the next case, which wants 8, passes -2.
        user.ItemData().ChangeCount(30001, c.owned - user.ItemData().GetItemCount(30001));
        // The return value is the amount really added, and the stock must move by that same
        // amount. A caller can therefore work out what was left behind as the count minus the
        // result.
        EXPECT_EQ(BattleBonusScene::BattleBonusItemGrant::GrantUpToLimit(user, 30001, c.count),
                  c.granted);
        EXPECT_EQ(user.ItemData().GetItemCount(30001), c.owned + c.granted);
    }
}

TEST_F(BattleBonusTest, TheExtraEggRateIsTheEggShareTimesTheBoosterInExactDecimals) {
    // Egg weight 5 of 100, effect_value 20, two boosters: 0.05 x 0.2 x 2 = 0.02.
    LoadBonusStage({50, 20, 10, 0, 5, 15}, 3, [](OverlayMasterDataSource& source) {
        SetColumn(source, "master/Item.json", kEggBooster, "effect_value", "20");
        SetColumn(source, "master/Item.json", kEggBooster, "limit_of_possession", "0");
    });
    UserData& user = Player();
    auto model = std::make_unique<BattleBonusModel>(environment.Environment());
    model->InitInfoFromBattleForBonus(false, kStage);
    model->Init();
    // The weights are read once, while the booster count is looked up anew on each
    // AdditiveEggMilliPercent call; that is why one model can serve every case below.
    const auto weights = model->RewardWeightListWithNormalBoss();
    EXPECT_EQ(model->AdditiveEggMilliPercent(weights), 0) << "none without the booster";
    // A thousandth of a percent is the unit, so 1,000 means 1 %. One booster gives 0.05 x 0.2 =
    // 0.01, which is 1,000, and seven give 7,000. Neither 0.05 nor 0.2 is exact in binary floating
    // point, where a truncated product could end up one short.
    const struct {
        std::int64_t owned;
        std::int32_t milliPercent;
    } cases[] = {{1, 1000}, {2, 2000}, {7, 7000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owned);
        user.ItemData().ChangeCount(kEggBooster,
                                    c.owned - user.ItemData().GetItemCount(kEggBooster));
        EXPECT_EQ(model->AdditiveEggMilliPercent(weights), c.milliPercent);
    }
    // After a rare boss the egg's share is 5 of 100 too.
    EXPECT_EQ(model->AdditiveEggMilliPercent(model->RewardWeightListWithRareBoss()), 7000);

    // With 100 boosters the rate is 1: the extra egg always comes, and it needs a slot.
    user.ItemData().ChangeCount(kEggBooster, 100 - user.ItemData().GetItemCount(kEggBooster));
    random->Int(1, 1, 100);  // a coin box
    // A new model is needed, because the extra egg is decided during Init.
    const auto withEgg = RunBonus();
    ASSERT_TRUE(withEgg->GetAdditiveEggData());
    EXPECT_TRUE(withEgg->GetAdditiveEggData()->IsAcquirable());
    EXPECT_TRUE(withEgg->GetAdditiveEggData()->MonsterId());
}

TEST_F(BattleBonusTest, AnEggBoxWithThePetSlotsFullHoldsNothingToTake) {
    LoadBonusStage({0, 0, 0, 0, 1, 0});
    UserData& user = Player();
    // Fills every slot with the stage's own mob, whose row the fixture has loaded. The same
    // monster may be added again and again, so the loop ends when the slots run out and not when
    // the kinds do.
    while (user.PetData().IsAcquirableMorePet())
        user.PetData().AddPet(kStage * 1000 + 1);
    const std::size_t pets = user.PetData().Pets().size();
    const auto model = RunBonus();
    // The box remains an egg box even though nothing can be taken; a switch to some other reward
    // would make this cast throw.
    const auto& egg =
        dynamic_cast<const BattleBonusScene::BattleBonusEggData&>(*model->BonusData());
    EXPECT_FALSE(egg.IsAcquirable());
    EXPECT_FALSE(egg.MonsterId());
    EXPECT_EQ(user.PetData().Pets().size(), pets);
    // The save is made even when the box grants nothing.
    EXPECT_EQ(environment.SaveCount(), 1);
}

TEST_F(BattleBonusTest, ANewPieceIsGrantedAndADuplicateGoesToTheChoice) {
    LoadBonusStage({0, 0, 0, 1, 0, 0});
    UserData& user = Player();
    const auto fresh = RunBonus();
    // This refers into the model that fresh owns, so fresh has to stay alive for as long as the
    // box is read. The id below is copied and can be used freely afterwards.
    const auto& first =
        dynamic_cast<const BattleBonusScene::BattleBonusEquipmentData&>(*fresh->BonusData());
    const std::int32_t id = first.GetNewEquipmentData().EquipmentId();
    ASSERT_TRUE(first.IsFirstEquipment()) << "the test stage offers pieces a new player lacks";
    // The box level is a draw of its own, so either of the two levels is right for a piece of
    // equipment.
    EXPECT_TRUE(first.BoxType() == BattleBonusBoxType::Level3 ||
                first.BoxType() == BattleBonusBoxType::Level4);
    EXPECT_TRUE(user.EquipmentData().HasEquipment(id));
    // A new piece is appended to the unconfirmed list, so the latest one stands at the back.
    EXPECT_EQ(user.UnconfirmedEquipmentIdList().back(), id);
    EXPECT_EQ(user.MissionData().GetTotalMissionProgress(MissionType::UniqueEquipmentCount, 0), 1);
    // The bonus shown as the result must equal what the player's data gives once the new piece is
    // counted in.
    EXPECT_EQ(first.AfterAtkSpeedBonusPercent(),
              user.EquipmentData().EquipmentCountAttackSpeedBonusPercent());
    fresh->TransitionToNext();
    EXPECT_EQ(environment.LastSceneRequest(), SceneRequest::StageSelect);

    // Every piece of the stage owned: the next one is a duplicate, granted nowhere here.
    for (const auto& [equipmentId, row] : MasterData::Instance().Equipment()) {
        // Only pieces that can appear in this stage matter for the next draw. Those already owned
        // are skipped, so the piece just granted keeps its own values.
        const auto& stages = row.appeared_stage_number;
        if (std::find(stages.begin(), stages.end(), kStage) != stages.end() &&
            !user.EquipmentData().HasEquipment(equipmentId)) {
            user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(equipmentId, 1, 1, 1));
        }
    }
    // Comparing the entire serialized state catches a grant of whatever kind, not just equipment.
    // It has to be taken after the loop above and before the bonus runs.
    const std::string before = user.SerializedString();
    const auto again = RunBonus();
    const auto& duplicate =
        dynamic_cast<const BattleBonusScene::BattleBonusEquipmentData&>(*again->BonusData());
    EXPECT_FALSE(duplicate.IsFirstEquipment());
    // A duplicate doesn't raise the number of different pieces, so there is no change of bonus to
    // show and both figures stay 0.
    EXPECT_EQ(duplicate.BeforeAtkSpeedBonusPercent(), Decimal(0));
    EXPECT_EQ(duplicate.AfterAtkSpeedBonusPercent(), Decimal(0));
    EXPECT_EQ(user.SerializedString(), before) << "nothing granted";
    again->TransitionToNext();
    ASSERT_EQ(environment.LastSceneRequest(), SceneRequest::ChooseEquipment);
    const auto& request = environment.LastChooseEquipmentRequest();
    // The duplicate isn't stored in the player's data, so the request is what carries it to the
    // choice. It must name the very piece that the box showed.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->stageId, kStage);
    EXPECT_EQ(request->newEquipmentData.EquipmentId(),
              duplicate.GetNewEquipmentData().EquipmentId());
}

TEST_F(BattleBonusTest, TheTutorialsBoxIsAWeaponAndSavesNothing) {
    LoadBonusStage({1, 0, 0, 0, 0, 0});
    UserData& user = Player();
    // The stage offers only coins, yet a weapon must come out: the tutorial flag overrules the
    // weights. It has to be cleared before the model is initialised.
    user.SetHasFinishedInitialTutorial(false);
    int level3 = 0;
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(5));
    for (int i = 0; i < 400; ++i) {
        const auto model = RunBonus();
        const auto& box =
            dynamic_cast<const BattleBonusScene::BattleBonusEquipmentData&>(*model->BonusData());
        // Integer division by 10000 drops the last four digits of the id and leaves the equipment
        // position; an id of 30012 would give 3.
        ASSERT_EQ(box.GetNewEquipmentData().EquipmentId() / 10000,
                  static_cast<std::int32_t>(EquipmentPosition::Weapon));
        level3 += box.BoxType() == BattleBonusBoxType::Level3;
        ASSERT_FALSE(model->GetAdditiveEggData());
    }
    // With 400 draws at one half the standard deviation is 10, so 60 leaves six of them on either
    // side.
    EXPECT_NEAR(level3, 200, 60) << "the box level is still drawn 50/50";
    EXPECT_EQ(environment.SaveCount(), 0);

    // A first weapon shows the tip, and stage select follows its OK.
    UserData::ResetForTesting();
    // Clears what the 400 runs recorded, so that the popup and scene lists below hold this one
    // run's entries. The tutorial flag has to be cleared again because the player is new.
    environment.Clear();
    Player().SetHasFinishedInitialTutorial(false);
    const auto model = RunBonus();
    const auto& box =
        dynamic_cast<const BattleBonusScene::BattleBonusEquipmentData&>(*model->BonusData());
    ASSERT_TRUE(box.IsFirstEquipment());
    model->TransitionToNext();
    EXPECT_EQ(environment.TipsPopups(), std::vector<std::string>{"tu_bb_1_1"});
    // The change of scene is held back until the tip is confirmed; a request already made here
    // would leave the tip behind.
    EXPECT_TRUE(environment.SceneRequests().empty());
    environment.ConfirmTipsPopup();
    EXPECT_EQ(environment.LastSceneRequest(), SceneRequest::StageSelect);
}

// The opened box's icons: rows of five growing from 0.9, at most three; past fifteen one
// icon with its count; what was over the limit is not shown as granted.
TEST(BattleBonusIconLayoutTest, RowsOfFiveUpToThreeThenOneIconWithItsCount) {
    using BattleBonusScene::BattleBonusIconLayout;
    // The icons stand for count minus overLimited: 12 - 5 = 7 gives rows of 5 and 2. Where more
    // was over the limit than the box held, as in 3 - 9, the result is 0 and not negative. Each
    // further row is 0.1 larger than the one before.
    const struct {
        std::int64_t count, overLimited;
        std::vector<std::int32_t> rows;
        std::vector<float> scales;
        bool showsCount;
    } cases[] = {
        {0, 0, {}, {}, false},
        {1, 0, {1}, {0.9f}, false},
        {12, 0, {5, 5, 2}, {0.9f, 1.0f, 1.1f}, false},
        {15, 0, {5, 5, 5}, {0.9f, 1.0f, 1.1f}, false},
        {16, 0, {1}, {0.9f}, true},  // doubled rare-boss crystals
        {50, 0, {1}, {0.9f}, true},  // bonus_gem_count_max
        {12, 5, {5, 2}, {0.9f, 1.0f}, false},
        {3, 3, {}, {}, false},  // nothing could be carried
        {3, 9, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " - " + std::to_string(c.overLimited));
        const auto layout = BattleBonusIconLayout::For(c.count, c.overLimited);
        EXPECT_EQ(layout.rowIconCounts, c.rows);
        // The sizes must agree before the loop indexes both lists, hence an assertion that stops
        // the test.
        ASSERT_EQ(layout.rowScales.size(), c.scales.size());
        for (std::size_t i = 0; i < c.scales.size(); ++i)
            EXPECT_FLOAT_EQ(layout.rowScales[i], c.scales[i]);
        EXPECT_EQ(layout.showsCount, c.showsCount);
        // The type is named because std::max needs both arguments alike and the literal 0 is an
        // int.
        EXPECT_EQ(layout.count, std::max<std::int64_t>(c.count - c.overLimited, 0));
    }
}

}  // namespace
}  // namespace quorbit::test
