// Tables on which a battle could not be fought, or would go wrong, are refused when the
// master data loads, each by file, row and column: the battle's own checks and those of
// the tables that the battle relies on.
#include <gtest/gtest.h>

#include "support/BattleTestSupport.h"

namespace quorbit::test {
namespace {

// Loads the master data with one small stage laid over it and checks whether the load is refused,
// and with which message. Each case starts from default stage and monster rows, spoils one thing,
// and goes through LoadWith, which may also run a patch on other tables. ExceptionMessage turns
// the outcome into text, so refusals and successes are compared in the same way. The second test
// guards the other side, so that the checks do not grow strict enough to refuse playable data.
constexpr std::int32_t kStage = 1906;

class BattleMasterDataChecksTest : public BattleTest {};

TEST_F(BattleMasterDataChecksTest, RefusesWhatTheBattleCannotFight) {
    // Makes a patch for one General column. The returned function captures both strings by copy
    // because it runs later, during the load, when the arguments given here no longer exist.
    const auto general = [](const std::string& column, const std::string& value) {
        return [=](OverlayMasterDataSource& source) {
            SetColumn(source, "master/General.json", FirstRowId(source, "master/General.json"),
                      column, value);
        };
    };
    const struct {
        const char* name;
        StageRow stage;
        MonsterRow mob;
        // Left empty when the stage and monster rows alone carry the fault.
        std::function<void(OverlayMasterDataSource&)> more;
        // Matched as a part of the message, so a case may name just the row and column and leave
        // the wording open.
        std::string expected;
    } cases[] = {
        {"a monster without HP",
         {},
         MonsterRow{.hpMax = 0},
         {},
         "(id 1906001) column hp_max: must be at least 1"},
        {"a monster the best shield makes miss for ever",
         {},
         MonsterRow{.agi = -100},
         {},
         "(id 1906001) column agi: agi + 100 must exceed the general shield_agi_max"},
        {"a monster without a drop item",
         {},
         MonsterRow{.dropItemId = 0},
         {},
         "(id 1906001) column drop_item_id: every monster needs a drop item"},
        {"a drop item that is not an item",
         {},
         MonsterRow{.dropItemId = 19999},
         {},
         "(id 1906001) column drop_item_id"},
        {"a negative ticket price",
         StageRow{.requiredAutoItemCount = -1},
         {},
         {},
         "(id 1906) column required_auto_item_count: must not be negative"},
        {"no waves", StageRow{.waveCount = 0}, {}, {}, "(id 1906) column wave_count"},
        {"a negative bonus weight",
         StageRow{.weights = {-1, 0, 0, 0, 0, 10}},
         {},
         {},
         "(id 1906) column bonus_coin_weight: weights must not be negative"},
        {"no positive bonus weight",
         StageRow{.weights = {0, 0, 0, 0, 0, 0}},
         {},
         {},
         "(id 1906) column bonus_coin_weight: weights must have a positive sum"},
        {"a count range upside down",
         StageRow{.countMin = 5, .countMax = 4},
         {},
         {},
         "(id 1906) column bonus_coin_count_min"},
        {"a negative growth",
         {},
         {},
         general("infinite_trial_monster_atk_growth_per_round", "-1"),
         "column infinite_trial_monster_atk_growth_per_round: must not be negative"},
        {"a negative coin loss",
         {},
         {},
         general("reduce_coin_percent_when_losing", "-1"),
         "column reduce_coin_percent_when_losing"},
        {"a seventh heal item",
         {},
         {},
         [](OverlayMasterDataSource& source) {
             // Id 10007 lies in the heal-item range, and the case relies on the table already
             // holding six such items, which makes this one the seventh.
             source.PatchRows("master/Item.json",
                              R"([{"id":10007,"display_order":7,"limit_of_possession":99,)"
                              R"("is_tradable":1,"price_buy":10,"price_sell":2,)"
                              R"("effect_value":30,"pet_fullness_recover":10}])");
         },
         "(id 10007) column id: at most 6 heal items (10000 to 19999) fit the battle's item "
         "panel"},
        {"an infinite-trial stage with another wave count",
         StageRow{.id = 3906, .waveCount = 3, .continuous = true},
         {},
         {},
         "(id 3906) column wave_count: every infinite-trial stage (3000 to 3999) must have the "
         "wave_count of stage 3001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StageRow stage = c.stage;
        // A case that sets no id still has the default and gets kStage. The infinite-trial case
        // keeps its own 3906, since its rule applies to the 3000 range.
        if (stage.id == StageRow{}.id)
            stage.id = kStage;
        MonsterRow mob = c.mob;
        // Stage 1906 gives monster 1906001, the id that the expected messages name.
        mob.id = stage.id * 1000 + 1;
        mob.waves = {0};
        // The boss keeps its default values apart from id, type and wave, so the refusal comes
        // from the row under test.
        MonsterRow boss;
        boss.id = stage.id * 1000 + 2;
        boss.type = MonsterType::Boss;
        // The boss stands in the last wave. A wave count of 0 would give index -1, so it is held
        // at 0 and the complaint stays about wave_count.
        boss.waves = {std::max(stage.waveCount - 1, 0)};
        const std::string message = ExceptionMessage([&] {
            LoadWith({stage}, {mob, boss}, c.more);
        });
        // A load that succeeds also fails here, because the text for "no exception" does not
        // contain the expected part.
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

TEST_F(BattleMasterDataChecksTest, AMonsterThatCanJustHitAndTheShippedContentPass) {
    // The text ExceptionMessage gives back when nothing was thrown.
    const std::string ok = "(no exception)";
    EXPECT_EQ(ExceptionMessage([&] { LoadMasterData(); }), ok);
    MonsterRow mob;
    mob.id = kStage * 1000 + 1;
    mob.waves = {0};
    MonsterRow boss;
    boss.id = kStage * 1000 + 2;
    boss.type = MonsterType::Boss;
    boss.waves = {1};
    // agi - shield_agi_max + 100 = 1: a 1 % chance at the best shield.
    LoadMasterData();
    // This is the lowest agility that passes: agi + 100 is then shield_agi_max + 1, which just
    // exceeds the cap, while one point less would equal it and be refused. The cap is read from
    // the General table, so the load has to come first.
    boss.agi = MasterData::Instance().General().shield_agi_max - 99;
    EXPECT_EQ(ExceptionMessage([&] {
                  // Two waves match the two rows: the ordinary monster in wave 0 and the boss in
                  // wave 1, the last.
                  LoadWith({StageRow{.id = kStage, .waveCount = 2}}, {mob, boss});
              }),
              ok);
}

}  // namespace
}  // namespace quorbit::test
