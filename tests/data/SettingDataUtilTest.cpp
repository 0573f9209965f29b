/*
 * Checks SettingDataUtil's static lookups and level arithmetic against known numbers in the
 * plain-form fixture content. SetUp installs that content as the global MasterData before each
 * test, and lookups called without a data argument work from it. One test loads an altered copy
 * beside it and passes the result in, so the global data stays as it was. The expected values
 * belong to the fixture files and have to change with them.
 */
#include "data/master/SettingDataUtil.h"

#include <gtest/gtest.h>

#include "data/master/MasterDataFileSource.h"
#include "support/ContentCopy.h"

namespace quorbit {
namespace {

class SettingDataUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        MasterData::Init(std::make_unique<MasterDataFileSource>(
            test::ContentCopy::FixtureRoot(), MasterDataFileSource::Form::Plain));
    }
};

// The thousands digit tells the stage type in these ids, and a monster id begins with its stage
// id: 1001001 without its last three digits is 1001.
TEST_F(SettingDataUtilTest, IdsEncodeStageTypesAndStages) {
    EXPECT_EQ(SettingDataUtil::CalcStageType(1005), StageType::Normal);
    EXPECT_EQ(SettingDataUtil::CalcStageType(2001), StageType::Bug);
    EXPECT_EQ(SettingDataUtil::CalcStageType(3001), StageType::InfiniteTrial);
    EXPECT_EQ(SettingDataUtil::CalcStageType(4003), StageType::Dream);
    EXPECT_EQ(SettingDataUtil::CalcStageId(1001001), 1001);
}

TEST_F(SettingDataUtilTest, SpecialStagesAreFoundByScanningInFileOrder) {
    EXPECT_EQ(SettingDataUtil::GetInfiniteTrialWaveCount(), 5);
    EXPECT_EQ(SettingDataUtil::GetLastNormalStageId(), 1002);
    test::ContentCopy content;
    content.Replace("master/Stage.json", R"("required_cleared_stage_id_to_unlock": 1002)",
                    R"("required_cleared_stage_id_to_unlock": 3001)");
    MasterDataFileSource source(content.Root(), MasterDataFileSource::Form::Plain);
    ValidationReport report;
    // Load still returns the altered data and puts the problem into the report, so the lookup's
    // own throw can be tested too.
    const auto data = MasterData::Load(source, report);
    EXPECT_THROW(SettingDataUtil::GetLastNormalStageId(*data), engine::InvalidOperationException);
    EXPECT_NE(report.Summary().find("No bug stage"), std::string::npos)
        << "the validator refuses such data";
}

TEST_F(SettingDataUtilTest, ExplorationRarityFollowsStageGroupAndMonsterType) {
    struct Case {
        std::int32_t monster;
        std::int32_t rarity;
    };
    // The ending alone does not decide: 001 is worth 1 in stage 1001, 2 in 2001 and 3 in 3001.
    for (const auto& c : {Case{1001001, 1}, Case{1001003, 2}, Case{1001004, 2}, Case{2001001, 2},
                          Case{2001003, 3}, Case{2001002, 4}, Case{3001001, 3}, Case{3001002, 5},
                          Case{3001011, 4}, Case{4001001, 3}}) {
        EXPECT_EQ(SettingDataUtil::GetMonsterExplorationRarity(c.monster), c.rarity) << c.monster;
    }
    EXPECT_THROW(SettingDataUtil::GetMonsterExplorationRarity(1009009), engine::NotFoundException);
}

TEST_F(SettingDataUtilTest, AbilityAndBonusValuesByLevel) {
    const auto& ability =
        MasterData::Instance().ChallengeAbility().Get(1);  // values 5, 10, 15; prices 1, 2, 3
    EXPECT_EQ(SettingDataUtil::GetMaxLevel(ability), 3);
    EXPECT_EQ(SettingDataUtil::CalcTotalEffectValue(ability, 1), 5);
    // The value is that of the level reached, not a sum: 15, not 5 + 10 + 15.
    EXPECT_EQ(SettingDataUtil::CalcChallengeAbilityTotalEffectValue(1, 3), 15);
    EXPECT_THROW(SettingDataUtil::CalcTotalEffectValue(ability, 0),
                 engine::ArgumentOutOfRangeException);
    EXPECT_THROW(SettingDataUtil::CalcTotalEffectValue(ability, 4),
                 engine::ArgumentOutOfRangeException);
    EXPECT_EQ(SettingDataUtil::CalcTotalInvestedAbilityPoint(ability, 2), 3);
    // Prices do add up, and a level past the last counts as the last: 1 + 2 + 3 = 6, where the
    // effect value throws.
    EXPECT_EQ(SettingDataUtil::CalcTotalInvestedAbilityPoint(ability, 10), 6);
    EXPECT_EQ(SettingDataUtil::CalcBonusTotalEffectValue(1, 4), 12);
    EXPECT_THROW(SettingDataUtil::CalcChallengeBonusTotalEffectValue(99, 1),
                 engine::NotFoundException);
    EXPECT_EQ(
        SettingDataUtil::TradeLimitCount(MasterData::Instance().ChallengeTradeShopItem().Get(2)),
        std::nullopt);
    EXPECT_EQ(
        SettingDataUtil::TradeLimitCount(MasterData::Instance().ChallengeTradeShopItem().Get(1)),
        5);
    EXPECT_EQ(SettingDataUtil::MonsterDefeatedCountForDescInCollection(), 3);
}

}  // namespace
}  // namespace quorbit
