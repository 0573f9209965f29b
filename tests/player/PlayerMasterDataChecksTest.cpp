// The player rules' own master-data checks run at start-up and name file, row and column.
#include <gtest/gtest.h>

#include "data/master/MasterData.h"
#include "support/PlayerTestSupport.h"

namespace quorbit::test {
namespace {

class PlayerMasterDataChecksTest : public PlayerTest {
protected:
    std::string Refusal(const std::function<void(OverlayMasterDataSource&)>& patch) {
        try {
            LoadMasterData(patch);
        } catch (const MasterDataException& e) {
            return e.what();
        }
        return "(accepted)";
    }
};

TEST_F(PlayerMasterDataChecksTest, RefusesTablesThePlayerRulesCannotTake) {
    struct Case {
        const char* name;
        std::function<void(OverlayMasterDataSource&)> patch;
        const char* expected;
    };
    const Case cases[] = {
        {"a fixed-role item without its row",
         [](OverlayMasterDataSource& s) { s.RemoveRow("master/Item.json", 50006); },
         "item 50006 has a fixed role"},
        {"a negative mission reward",
         [](OverlayMasterDataSource& s) {
             s.PatchRows("master/Mission.json", R"([{"id": 9, "group": 2, "display_order": 9,
               "required_achieved_mission_id_list_for_display": [], "mission_type": 1001,
               "target_id": 0, "target_progress": 1, "reward_type": 1, "reward_id": 0,
               "reward_count": -5}])");
         },
         "(id 9) column reward_count: must not be negative"},
        {"a negative purchase limit",
         [](OverlayMasterDataSource& s) {
             s.PatchRows("master/LabShopItem.json", R"([{"id": 1, "reward_type": 2,
               "reward_id": 40002, "is_unavailable_until_infinite_trial": 0,
               "required_gem": 50, "purchase_limit": -1}])");
         },
         "column purchase_limit: must not be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string refusal = Refusal(c.patch);
        EXPECT_NE(refusal.find(c.expected), std::string::npos) << refusal;
    }
    EXPECT_EQ(Refusal({}), "(accepted)") << "the content itself passes";
}

}  // namespace
}  // namespace quorbit::test
