// The shape of the shipped game: missions for every type in ladders, shops and gacha that
// can be used, challenge floors that get harder, stages that get harder along the unlock
// chain, and the figures `quorbit-data stats` prints.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <map>
#include <set>

#include "data/master/MasterDataEnums.h"
#include "data/master/SettingDataUtil.h"
#include "support/ShippedContentCopy.h"

namespace quorbit {
namespace {

using test::ShippedContentCopy;

// googletest builds a new fixture object for each test, so each test owns its own folder copy and
// an edit made in one never reaches another.
class GameContentTest : public ::testing::Test {
protected:
    // Validate() also loads the data, so m() has nothing to return until this has run. A fatal
    // failure here makes googletest skip the test body.
    void SetUp() override {
        const auto report = content.Validate();
        ASSERT_TRUE(report.Ok()) << report.Summary();
    }
    // Returns what the last Validate() loaded. A later SetColumn() changes the file on disk but
    // not this data, and another Validate() replaces the object, so references taken before it
    // must not be used afterwards.
    const MasterData& m() const { return content.Data(); }

    ShippedContentCopy content;
};

TEST_F(GameContentTest, EveryMissionTypeHasMissionsAndTotalsClimbInLadders) {
    // Looking up a type that has no missions inserts an empty set, so the checks below report that
    // type by number instead of throwing.
    std::map<std::int32_t, std::set<std::int32_t>> groupsByType;
    for (const auto& [id, mission] : m().Mission())
        groupsByType[mission.mission_type].insert(mission.group);
    for (std::int32_t type = 1; type <= 9; ++type)
        EXPECT_TRUE(groupsByType[type].count(1)) << "daily missions of type " << type;
    for (std::int32_t type = 1001; type <= 1009; ++type)
        EXPECT_TRUE(groupsByType[type].count(2)) << "total missions of type " << type;
    // A total mission shown after another of the same type asks for more.
    for (const auto& [id, mission] : m().Mission()) {
        // The comparison covers listed missions of the same type. Missions of type ClearStageFlag
        // are left out, so their target_progress may stay equal or fall.
        for (const auto before : mission.required_achieved_mission_id_list_for_display) {
            const auto& earlier = m().Mission().Get(before);
            if (earlier.mission_type == mission.mission_type &&
                mission.mission_type != static_cast<std::int32_t>(MissionType::ClearStageFlag)) {
                EXPECT_GT(mission.target_progress, earlier.target_progress) << id;
            }
        }
    }
}

TEST_F(GameContentTest, ShopsAndGachaOfferSomethingAtEveryStep) {
    EXPECT_GE(m().LabShopItem().Count(), 12) << "one row for every cell of the lab shop";
    std::int32_t tradable = 0;
    // The flag is added as a number, so the sum is a count of items as long as the flag is 0 or 1.
    for (const auto& [id, item] : m().Item())
        tradable += item.is_tradable;
    EXPECT_GE(tradable, 10) << "the coin shop sells heal items, cubes and crystals";
    for (const auto& [eventId, event] : m().GachaEvent()) {
        // A set counts distinct rarities: several tradable rows of one rarity still add one. The
        // exact comparison below fails on a fifth rarity as well as on a missing one.
        std::set<std::int32_t> traded;
        for (const auto& [id, row] : m().GachaReward()) {
            if (row.gacha_event_id == eventId && row.is_tradable_by_gacha_point == 1)
                traded.insert(row.displayed_rarity);
        }
        EXPECT_EQ(traded.size(), 4u)
            << "the point exchange of event " << eventId << " offers every rarity";
    }
}

TEST_F(GameContentTest, ChallengeFloorsGetHarder) {
    // Starting from zero also forces floor 1 to have positive HP and attack.
    std::int32_t hp = 0;
    std::int32_t atk = 0;
    // Floors are fetched by number, so the ids must run from 1 to the row count without a gap.
    for (std::int32_t floor = 1; floor <= m().ChallengeFloor().Count(); ++floor) {
        const auto& row = m().ChallengeFloor().Get(floor);
        EXPECT_GT(row.base_hp_max, hp) << floor;
        EXPECT_GT(row.base_atk, atk) << floor;
        hp = row.base_hp_max;
        atk = row.base_atk;
    }
    EXPECT_EQ(m().ChallengeFloor().Count(), 10);
}

// Each stage along the unlock chain has tougher monsters than the one before it (their
// attack is spread over the stage's waves, so a long stage does not hit harder per wave).
TEST_F(GameContentTest, BossesGrowTougherAlongTheUnlockChain) {
    std::int32_t stage = 1001;
    std::int32_t hp = 0;
    std::int32_t def = 0;
    std::int32_t visited = 0;
    while (stage != 0) {
        // The boss id is built from the stage id: stage 1001 gives 1001 * 1000 + 11 = 1001011.
        const auto& boss = m().Monster().Get(stage * 1000 + 11);
        EXPECT_GT(boss.hp_max, hp) << stage;
        EXPECT_GT(boss.def, def) << stage;
        hp = boss.hp_max;
        def = boss.def;
        ++visited;
        // Zero stands for "no stage follows" and ends the walk. If two stages were unlocked by the
        // same one, the later row in the table would be followed.
        std::int32_t next = 0;
        for (const auto& [id, row] : m().Stage()) {
            if (row.required_cleared_stage_id_to_unlock == stage &&
                (SettingDataUtil::CalcStageType(id) == StageType::Normal ||
                 SettingDataUtil::CalcStageType(id) == StageType::Bug)) {
                next = id;
            }
        }
        stage = next;
    }
    // A break in the chain ends the walk early without failing the comparisons above, so the count
    // is what shows that the walk got to the end.
    EXPECT_EQ(visited, 120) << "60 normal stages, then the 60 rift stages";
}

// Runs the data tool through the shell and returns its standard output. The exit code becomes -1
// when the process did not exit normally, for example when a signal ended it.
std::string RunTool(const std::string& arguments, int* exitCode) {
    // The arguments reach the shell unquoted, which is what lets a caller append a redirection
    // such as 2>&1.
    const std::string command = std::string(QUORBIT_DATA_TOOL) + " --settings " +
                                QUORBIT_SOURCE_DIR + "/config/settings.json " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    // fread does not end the buffer with a zero byte, so exactly n bytes are appended. Reading on
    // to the end of the stream keeps the tool from blocking on a full pipe before pclose waits for
    // it.
    for (std::size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

TEST_F(GameContentTest, StatsPrintTheFiguresOfTheShippedContent) {
    int exitCode = -1;
    const std::string out = RunTool("stats " + ShippedContentCopy::ShippedRoot(), &exitCode);
    ASSERT_EQ(exitCode, 0) << out;
    rapidjson::Document stats;
    stats.Parse(out.c_str());
    ASSERT_FALSE(stats.HasParseError()) << out;
    // The tool reads the shipped folder while m() reads the copy. The two agree here because the
    // copy has not been edited yet.
    EXPECT_EQ(stats["tables"]["Stage"].GetInt(), m().Stage().Count());
    EXPECT_EQ(stats["tables"]["Story"]["challenge_begin"].GetInt(),
              m().GetStory("challenge_begin")->Count());
    EXPECT_GE(stats["reachable_normal_stages"].GetInt(), 60);
    EXPECT_GE(stats["hatchable_pets"].GetInt(), 24);
    EXPECT_GE(stats["equipment"]["total"].GetInt(), 48);
    EXPECT_EQ(stats["texts"]["ja"].GetInt(), stats["texts"]["keys"].GetInt());
    EXPECT_EQ(stats["texts"]["en"].GetInt(), stats["texts"]["keys"].GetInt());

    // This edit touches the copy's file alone, so the second run must be given content.Root() to
    // see it.
    content.SetColumn("master/Stage.json", 1030, "required_cleared_stage_id_to_unlock", "3001");
    // Standard error is merged into the captured text, so the problem is found whichever stream
    // the tool prints it on.
    const std::string broken = RunTool("stats " + content.Root() + " 2>&1", &exitCode);
    EXPECT_EQ(exitCode, 1) << "broken content prints its problems, not figures";
    EXPECT_NE(broken.find("(id 1030) column required_cleared_stage_id_to_unlock"),
              std::string::npos)
        << broken;
}

}  // namespace
}  // namespace quorbit
