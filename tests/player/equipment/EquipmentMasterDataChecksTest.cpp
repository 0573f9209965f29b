// Start-up refuses tables the equipment rules cannot take, naming the file, the row and
// the column: zero divisors (including the possessed rate's, which is derived from two
// tables), a position without a starting piece, a stage that awards equipment without a
// candidate of some position, and costs that would pay the player.
#include <gtest/gtest.h>

#include <algorithm>

#include "EquipmentTestSupport.h"
#include "data/json/JsonConvert.h"
#include "data/master/MasterData.h"
#include "player/equipment/EquipmentUtil.h"

namespace quorbit::test {
namespace {

// Breaks one rule at a time by patching the master tables and checks the report that the reload
// produces. Refusal does the reload and turns the outcome into text, where an empty string means
// the content was accepted. The tests then search that text for the location and message, or
// compare it with the empty string to show that the nearest permitted value still loads. Patches
// are JSON fragments assembled as strings, and ids are sorted into positions by id / 10000.
class EquipmentMasterDataChecksTest : public EquipmentTest {
protected:
    // The validation report of the content with the patch, "" when it loads.
    std::string Refusal(const std::function<void(OverlayMasterDataSource&)>& patch) {
        // Only MasterDataException counts as a refusal. Anything else thrown during the reload
        // passes through and fails the test, so it cannot be mistaken for a validation report.
        try {
            Reload(patch);
        } catch (const MasterDataException& e) {
            // The text is copied into the returned string before the exception object is
            // destroyed.
            return e.what();
        }
        return "";
    }
    // Builds the location prefix of a report. It ends in a colon and a space, so a test can append
    // the expected message directly.
    static std::string General(const std::string& column) {
        return "master/General.json row 1 (id 1) column " + column + ": ";
    }
};

TEST_F(EquipmentMasterDataChecksTest, TheShippedContentPasses) {
    // An empty std::function means no patch. Calling it would throw std::bad_function_call, which
    // Refusal does not catch, so Reload has to cope with an empty one.
    EXPECT_EQ(Refusal({}), "");
}

TEST_F(EquipmentMasterDataChecksTest, ZeroDivisorsAreNamed) {
    for (const char* column :
         {"level_unit_for_shield_agi_up", "wind_level_unit_for_weapon_agi_up"}) {
        SCOPED_TRACE(column);
        const std::string report = Refusal([&](OverlayMasterDataSource& s) {
            // The first column gives {"level_unit_for_shield_agi_up": 0}, which replaces a single
            // field of the row.
            PatchFields(s, "master/General.json", 1, std::string("{\"") + column + "\": 0}");
        });
        EXPECT_NE(report.find(General(column) + "must be greater than 0"), std::string::npos)
            << report;
    }
}

TEST_F(EquipmentMasterDataChecksTest, ThePossessedRateNeedsMoreRowsThanDefaultPieces) {
    // A copy, since the patch walks the list while the tables are being reloaded.
    const auto defaults = MasterData::Instance().General().default_equipment_id_list;
    const std::string report = Refusal([&](OverlayMasterDataSource& s) {
        // Rebuilds the table from the default rows alone. With four default pieces the divisor
        // becomes 4 - 4 = 0. The string holds just the bracket before the first row, so a size
        // above 1 means a comma is needed.
        std::string rows = "[";
        for (const std::int32_t id : defaults) {
            rows += (rows.size() > 1 ? "," : "") +
                    JsonConvert::Serialize(MasterData::Instance().Equipment().Get(id));
        }
        s.Replace("master/Equipment.json", rows + "]");
    });
    EXPECT_NE(report.find(General("default_equipment_id_list") +
                          "the Equipment table must hold more rows than the default pieces "
                          "(the possessed rate divides by the difference)"),
              std::string::npos)
        << report;
}

TEST_F(EquipmentMasterDataChecksTest, EveryPositionNeedsAStartingPiece) {
    auto defaults = MasterData::Instance().General().default_equipment_id_list;
    // Drops the armor, for example 40001 / 10000 = 4. This edits a local copy, leaving the loaded
    // list untouched.
    std::erase_if(defaults, [](std::int32_t id) { return id / 10000 == 4; });
    std::string list;
    for (const std::int32_t id : defaults)
        list += (list.empty() ? "" : ", ") + std::to_string(id);
    const std::string report = Refusal([&](OverlayMasterDataSource& s) {
        PatchFields(s, "master/General.json", 1, "{\"default_equipment_id_list\": [" + list + "]}");
    });
    EXPECT_NE(report.find(General("default_equipment_id_list") +
                          "must name exactly one existing piece of each position, but names "
                          "none for Armor"),
              std::string::npos)
        << report;
    // 49999 / 10000 is also 4, so by number alone it would fill the armor position. The report
    // must still say that none is named, which shows that the id is looked up in the table.
    const std::string missing = Refusal([&](OverlayMasterDataSource& s) {
        PatchFields(s, "master/General.json", 1,
                    "{\"default_equipment_id_list\": [" + list + ", 49999]}");
    });
    EXPECT_NE(missing.find("names none for Armor"), std::string::npos)
        << "an id without a row does not count: " << missing;
}

TEST_F(EquipmentMasterDataChecksTest, TwoStartingPiecesOfOnePositionAreRefused) {
    auto defaults = MasterData::Instance().General().default_equipment_id_list;
    std::int32_t secondWeapon = 0;
    for (const auto& [id, row] : MasterData::Instance().Equipment()) {
        // Looks for a weapon that is not yet a starting piece. Listing the default weapon twice
        // would repeat an id instead of giving two pieces for one position.
        if (id / 10000 == 2 && std::find(defaults.begin(), defaults.end(), id) == defaults.end()) {
            secondWeapon = id;
            break;
        }
    }
    // Stops here if the table has no second weapon, because an id of 0 would provoke some other
    // refusal.
    ASSERT_NE(secondWeapon, 0);
    std::string list;
    for (const std::int32_t id : defaults)
        list += std::to_string(id) + ", ";
    const std::string report = Refusal([&](OverlayMasterDataSource& s) {
        PatchFields(
            s, "master/General.json", 1,
            "{\"default_equipment_id_list\": [" + list + std::to_string(secondWeapon) + "]}");
    });
    EXPECT_NE(report.find(General("default_equipment_id_list") + "two pieces share position 2"),
              std::string::npos)
        << report;
}

// The draws take a number between the two ends; a minimum above its maximum has none.
TEST_F(EquipmentMasterDataChecksTest, EveryDrawRangeNeedsItsMinimumAtMostItsMaximum) {
    for (const char* range :
         {"normal_equipment_ability_range_percent", "bug_equipment_ability_range_percent",
          "shield_agi_modify", "normal_weapon_agi_modify", "rare_weapon_agi_modify",
          "additional_bug_equipment_agi_modify"}) {
        SCOPED_TRACE(range);
        const std::string min = std::string(range) + "_min";
        const std::string max = std::string(range) + "_max";
        const std::string report = Refusal([&](OverlayMasterDataSource& s) {
            // Both ends are patched together, so the outcome does not depend on the values the
            // content ships with. 8 over 7 is the smallest inversion for whole numbers.
            PatchFields(s, "master/General.json", 1, "{\"" + min + "\": 8, \"" + max + "\": 7}");
        });
        EXPECT_NE(report.find(General(min) + "must not exceed " + max + " (8 > 7)"),
                  std::string::npos)
            << report;
        // The limit itself is allowed: with both ends at 7 a draw has exactly one possible result.
        EXPECT_EQ(Refusal([&](OverlayMasterDataSource& s) {
                      PatchFields(s, "master/General.json", 1,
                                  "{\"" + min + "\": 7, \"" + max + "\": 7}");
                  }),
                  "")
            << "a range of one value is fine";
    }
}

TEST_F(EquipmentMasterDataChecksTest, AStageThatAwardsEquipmentNeedsEveryPosition) {
    const std::int32_t stage = 1001;
    // The rule applies only to stages that can award equipment, so a weight of 0 here would leave
    // the first refusal below without a cause.
    ASSERT_GT(MasterData::Instance().Stage().Get(stage).bonus_equipment_weight, 0);
    // Holds each helm's id with its stages, less the tested one. The values are copied before any
    // reload, so the patch can be applied repeatedly without reading the table again.
    std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> helms;
    for (const auto& [id, row] : MasterData::Instance().Equipment()) {
        if (id / 10000 != 1)
            continue;
        auto stages = row.appeared_stage_number;
        std::erase(stages, stage);
        helms.emplace_back(id, stages);
    }
    const auto withoutHelms = [&](OverlayMasterDataSource& s) {
        for (const auto& [id, stages] : helms) {
            std::string list;
            for (const std::int32_t st : stages)
                list += (list.empty() ? "" : ", ") + std::to_string(st);
            // A helm that appeared only in this stage gets an empty list, which is written as [].
            PatchFields(s, "master/Equipment.json", id,
                        "{\"appeared_stage_number\": [" + list + "]}");
        }
    };
    const std::string report = Refusal(withoutHelms);
    EXPECT_NE(report.find("master/Stage.json row 1 (id 1001) column bonus_equipment_weight: the "
                          "stage can award equipment, but no Helm lists it in "
                          "appeared_stage_number"),
              std::string::npos)
        << report;

    // Without equipment in its box the stage awards none, unless it has a rare boss. (The
    // storage must not list it either: it shows a piece of each position for its stages.)
    EXPECT_EQ(Refusal([&](OverlayMasterDataSource& s) {
                  withoutHelms(s);
                  PatchFields(s, "master/Stage.json", stage,
                              R"({"bonus_equipment_weight": 0,
                                  "is_displayed_equipment_in_storage": 0})");
              }),
              "");
    std::int32_t monster = 0;
    for (const auto& [id, row] : MasterData::Instance().Monster()) {
        // A monster's id begins with its stage: 1001001 / 1000 = 1001.
        if (id / 1000 == stage) {
            monster = id;
            break;
        }
    }
    // Without a monster of this stage there would be no row to turn into a rare boss.
    ASSERT_NE(monster, 0);
    // The box weight is still 0 here, but type 4 makes the monster a rare boss, and the missing
    // helm must be reported again.
    EXPECT_NE(Refusal([&](OverlayMasterDataSource& s) {
                  withoutHelms(s);
                  PatchFields(s, "master/Stage.json", stage, R"({"bonus_equipment_weight": 0})");
                  PatchFields(s, "master/Monster.json", monster, R"({"type": 4})");
              }).find("no Helm lists it"),
              std::string::npos)
        << "the rare boss's box awards equipment";
}

TEST_F(EquipmentMasterDataChecksTest, EnhancementCostsMustNotBeNegative) {
    for (const char* column : {"required_coin_multiplier_for_grow_base_level",
                               "required_coin_multiplier_for_grow_element_level"}) {
        SCOPED_TRACE(column);
        const std::string report = Refusal([&](OverlayMasterDataSource& s) {
            PatchFields(s, "master/General.json", 1, std::string("{\"") + column + "\": -1}");
        });
        EXPECT_NE(report.find(General(column) + "must not be negative, not -1"), std::string::npos)
            << report;
        // Zero is the boundary between a free enhancement and one that would pay the player, so it
        // has to load.
        EXPECT_EQ(Refusal([&](OverlayMasterDataSource& s) {
                      PatchFields(s, "master/General.json", 1,
                                  std::string("{\"") + column + "\": 0}");
                  }),
                  "")
            << "free enhancements are allowed";
    }
}

// Keeping a duplicate adds the stage's price: a negative price would take coins.
TEST_F(EquipmentMasterDataChecksTest, DuplicatePricesMustNotBeNegative) {
    const std::string report = Refusal([](OverlayMasterDataSource& s) {
        PatchFields(s, "master/Stage.json", 1002, R"({"coin_price_for_duplicated_equipment": -1})");
    });
    // Matches the column and message but not the row, unlike the checks that use the General
    // prefix.
    EXPECT_NE(report.find("coin_price_for_duplicated_equipment: must not be negative, not -1"),
              std::string::npos)
        << report;
    EXPECT_EQ(Refusal([](OverlayMasterDataSource& s) {
                  PatchFields(s, "master/Stage.json", 1002,
                              R"({"coin_price_for_duplicated_equipment": 0})");
              }),
              "")
        << "a duplicate may be worth nothing";
}

}  // namespace
}  // namespace quorbit::test
