// One hundred seeded auto battles on the shipped content, one player carried from each to
// the next across the first thirty stages (with the bonus after each clear): the player
// state they leave and the mission notices they raise must equal the recorded run. It
// pins every counted mission, the achieved order and the daily complete mission, so a
// faster mission look-up cannot change a result. After a deliberate change of the content
// or the rules, record the run again with QUORBIT_RECORD_FIXTURES=1 and review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "data/DataUtil.h"
#include "data/random/SeededRandomGenerator.h"
#include "player/UserData.h"
#include "player/equipment/UserWeaponData.h"
#include "player/records/UserItemData.h"
#include "scenes/battle/BattleDriver.h"
#include "support/BattleTestSupport.h"

namespace quorbit::test {
namespace {

using BattleScene::BattleDriver;

constexpr const char* kFixture = QUORBIT_BATTLE_FIXTURES "/hundred_battles.txt";

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class HundredBattlesTest : public BattleTest {};

TEST_F(HundredBattlesTest, TheSeededRunLeavesTheRecordedPlayerState) {
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(20261227));
    UserData& user = Player();
    user.BattleBaseData().SetAtk(300);
    user.BattleBaseData().SetDef(30);
    user.BattleBaseData().SetHpMax(2500);
    const UserWeaponData* weapon = user.EquipmentData().CurrentWeapon();
    user.EquipmentData()
        .GetEquipmentBase(weapon->EquipmentId())
        ->UpdateBaseData(NewEquipmentData(weapon->EquipmentId(), weapon->BaseAtk(), 0, 80));
    user.ItemData().ChangeCount(UserItemData::AutoAttackTicketItemId, 500);

    std::ostringstream run;
    BattleDriver driver(environment);
    for (int battle = 0; battle < 100; ++battle) {
        BattleDriver::Options options;
        options.stageId = 1001 + battle % 30;
        options.autoMode = true;
        const BattleDriver::Result result = driver.Run(options);
        run << "battle " << battle << " stage " << options.stageId << " outcome "
            << static_cast<int>(result.outcome) << " kills " << result.kills << " coins "
            << result.coinsGained << " exp " << result.expGained << "\n";
        if (result.nextScene == BattleScene::HeadlessBattleEnvironment::SceneRequest::BattleBonus)
            driver.RunBonus();
        environment.Clear();
    }
    run << "notices";
    for (const std::int32_t id : ui.notices)
        run << " " << id;
    // The conflict id is a fresh random GUID of each new player, not a result.
    const std::regex conflictId(R"re("conflictable_user_id":"[0-9a-f]{32}")re");
    run << "\nstate "
        << std::regex_replace(user.SerializedString(), conflictId,
                              R"re("conflictable_user_id":"(random)")re")
        << "\n";

    if (std::getenv("QUORBIT_RECORD_FIXTURES")) {
        std::ofstream(kFixture, std::ios::binary) << run.str();
        GTEST_SKIP() << "recorded " << kFixture;
    }
    const std::string recorded = ReadFile(kFixture);
    ASSERT_FALSE(recorded.empty()) << kFixture;
    EXPECT_EQ(run.str(), recorded);
}

}  // namespace
}  // namespace quorbit::test
