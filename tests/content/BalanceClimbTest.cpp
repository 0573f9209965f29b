// The balance check itself: the simulated climb clears the first area of the shipped
// content, writes its report and plot, finds a wall where one stage of the third area is
// twice as strong as its neighbours, and a new player cannot jump ten stages ahead. The full climb
// of every normal stage is the content_balance_climb test (quorbit-balance on content/).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BalanceClimb.h"
#include "BalanceReport.h"
#include "BalanceWorld.h"
#include "support/ShippedContentCopy.h"

namespace quorbit {
namespace {

using balance::BalanceClimb;
using balance::BalanceWorld;
using test::ShippedContentCopy;

// The climb's limit of lost battles at one stage (quorbit-balance --max-retries).
constexpr std::int32_t kMaxRetries = 5;

BalanceWorld::Options World(const std::string& contentRoot) {
    BalanceWorld::Options options;
    options.settingsPath = std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json";
    options.contentRoot = contentRoot;
    options.seed = 20261226;
    return options;
}

TEST(BalanceClimbTest, TheFirstAreaIsClearedWithinTheRetriesAndTheReportIsDrawn) {
    BalanceWorld world(World(ShippedContentCopy::ShippedRoot()));
    world.StartNewPlayer();
    BalanceClimb::Options options;
    options.lastStageId = 1010;
    const auto result = BalanceClimb::Run(options);
    ASSERT_EQ(result.stages.size(), 10u);
    EXPECT_FALSE(result.wallStageId);
    std::int64_t level = 0;
    for (const auto& stage : result.stages) {
        EXPECT_TRUE(stage.cleared) << stage.stageId;
        EXPECT_LE(stage.attempts - 1, kMaxRetries) << stage.stageId;
        EXPECT_GT(stage.level, level) << "every stage brings the player on";
        level = stage.level;
    }
    EXPECT_EQ(result.stages.front().stageId, 1001);
    EXPECT_EQ(result.stages.back().battlesSoFar, [&] {
        std::int64_t sum = 0;
        for (const auto& stage : result.stages)
            sum += stage.attempts;
        return sum;
    }());

    const auto folder = std::filesystem::path(QUORBIT_TEST_OUTPUT) / "balance-first-area";
    balance::BalanceReport::Write(result, folder);
    std::ifstream png(folder / "balance.png", std::ios::binary);
    char magic[8] = {};
    png.read(magic, sizeof(magic));
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::ifstream csv(folder / "balance.csv");
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header.rfind("stage,index,battles,", 0), 0u) << header;
}

TEST(BalanceClimbTest, AStageTwiceAsStrongAsItsNeighboursIsAWall) {
    ShippedContentCopy content;
    ASSERT_TRUE(content.Validate().Ok());
    for (const auto& [id, monster] : content.Data().Monster()) {
        if (id / 1000 != 1025)
            continue;
        content.SetColumn("master/Monster.json", id, "hp_max", std::to_string(monster.hp_max * 2));
        content.SetColumn("master/Monster.json", id, "atk", std::to_string(monster.atk * 2));
        content.SetColumn("master/Monster.json", id, "def", std::to_string(monster.def * 2));
    }
    BalanceWorld world(World(content.Root()));
    world.StartNewPlayer();
    BalanceClimb::Options options;
    options.lastStageId = 1025;
    options.maxAttemptsPerStage = 3 * kMaxRetries;
    const auto result = BalanceClimb::Run(options);
    ASSERT_EQ(result.stages.size(), 25u);
    const auto& wall = result.stages.back();
    EXPECT_EQ(wall.stageId, 1025);
    EXPECT_TRUE(!wall.cleared || wall.attempts - 1 > kMaxRetries)
        << "stage 1025 took " << wall.attempts << " battles";
    for (std::size_t i = 0; i + 1 < result.stages.size(); ++i)
        EXPECT_LE(result.stages[i].attempts - 1, kMaxRetries) << result.stages[i].stageId;
}

TEST(BalanceClimbTest, ANewPlayerWinsTheSecondStageButNotTheEleventh) {
    BalanceWorld world(World(ShippedContentCopy::ShippedRoot()));
    const auto chain = BalanceClimb::UnlockChain();
    ASSERT_EQ(chain.size(), 60u);
    world.StartNewPlayer();
    EXPECT_TRUE(BalanceClimb::AttemptsToClear(chain[1], 3, 35));
    world.StartNewPlayer();
    EXPECT_FALSE(BalanceClimb::AttemptsToClear(chain[10], 3, 35));
}

}  // namespace
}  // namespace quorbit
