// Enhancement plans: per-level and closed-form costs, the two formulas against each
// other, the largest affordable step and the cross-check with its three messages.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "EquipmentTestSupport.h"
#include "data/json/JsonConvert.h"
#include "data/master/MasterData.h"
#include "player/equipment/EnhancementTargetBaseLevelData.h"
#include "player/equipment/EnhancementTargetElementLevelData.h"
#include "player/equipment/EquipmentUtil.h"

namespace quorbit::test {
namespace {

constexpr std::int32_t kWeaponId = 20001;
// Used both as a holding that cannot be exceeded and as a level whose cost does not fit 64 bits.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Most tests set two results against each other: the closed form against sums over levels, or the
// step search against a simple walk. The helpers below supply the simple side and the exact
// holdings.
class EnhancementPlanTest : public EquipmentTest {
protected:
    // The worked examples' multipliers: 100 coins per base level step, 40 per element step.
    void UseWorkedExampleMultipliers(std::int32_t base = 100, std::int32_t element = 40) {
        // The arguments are captured by value into the reload. Cube colour 2 makes the weapon's
        // base levels cost item 20002, the id that the plans below name.
        Reload([=](OverlayMasterDataSource& s) {
            PatchFields(
                s, "master/General.json", 1,
                "{\"required_coin_multiplier_for_grow_base_level\": " + std::to_string(base) +
                    ", \"required_coin_multiplier_for_grow_element_level\": " +
                    std::to_string(element) + "}");
            PatchFields(s, "master/Equipment.json", kWeaponId, R"({"cube_color": 2})");
        });
    }
    // A weapon read from a save at that base level and Wind level (Wind attached).
    static UserWeaponData WeaponAt(std::int64_t baseLevel, std::int64_t windLevel = 0) {
        // Key 3 is Wind. The weapon is read from text and stays outside the player's equipment, so
        // a test can start from any level without paying for it.
        return JsonConvert::Deserialize<UserWeaponData>(
            R"({"equipment_id": 20001, "base_level": )" + std::to_string(baseLevel) +
            R"(, "element_info": {"3": {"is_attached": true, "level_regardless_of_activation": )" +
            std::to_string(windLevel) + "}}}");
    }
    static std::int64_t Coins(std::int64_t from, std::int64_t to, EnhancementType type) {
        return EquipmentUtil::CalcRequiredCoinForGrowLevel(DiffData(from, to), type);
    }
    static std::int64_t ItemsFor(std::int64_t from, std::int64_t to) {
        return EquipmentUtil::CalcRequiredItemCountForGrowLevel(DiffData(from, to));
    }
    // The step search as first designed: one level at a time until one cannot be paid.
    static std::int64_t MaxStepOneByOne(std::int64_t coins, std::int64_t items, std::int64_t before,
                                        EnhancementType type) {
        // Tries whole steps from before, not single levels, and returns the last one that both
        // holdings cover, or 0 if the first is too dear. It ends even when coins cost nothing,
        // because each level takes at least one item.
        std::int64_t step = 1;
        while (coins >= Coins(before, before + step, type) &&
               items >= ItemsFor(before, before + step))
            ++step;
        return step - 1;
    }
    void Hold(std::int64_t coins, std::int32_t itemId, std::int64_t items) {
        UserData& user = UserData::Instance();
        // The player's counts can only be changed by a difference, so the present holding is
        // subtracted. A holding left by an earlier case is thereby raised or lowered to exactly
        // the wanted number.
        user.ChangeCoinCount(coins - user.Coin());
        GiveItems(itemId, items - Items(itemId));
    }
};

TEST_F(EnhancementPlanTest, WorkedExamplesOfTheCosts) {
    UseWorkedExampleMultipliers();
    using E = EnhancementType;
    struct Case {
        std::int64_t from, to;
        E type;
        std::int64_t coins, items;
    };
    // Going from level L to L + 1 costs multiplier x (L + 1) coins and L / 2 + 1 items, rounded
    // down. From 0 to 4 that is 100 + 200 + 300 + 400 = 1000 coins and 1 + 1 + 2 + 2 = 6 items. An
    // empty range costs nothing.
    for (const Case c : {Case{0, 1, E::BaseLevel, 100, 1}, Case{5, 6, E::BaseLevel, 600, 3},
                         Case{0, 4, E::BaseLevel, 1000, 6}, Case{3, 5, E::BaseLevel, 900, 5},
                         Case{0, 1, E::ElementLevel, 40, 1}, Case{3, 5, E::ElementLevel, 360, 5},
                         Case{7, 7, E::BaseLevel, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        EXPECT_EQ(Coins(c.from, c.to, c.type), c.coins);
        EXPECT_EQ(ItemsFor(c.from, c.to), c.items);
    }
    EXPECT_EQ(EquipmentUtil::CalcRequiredCoinForGrowBaseLevel(5), 600);
    EXPECT_EQ(EquipmentUtil::CalcRequiredCoinForGrowElementLevel(5), 240);
    // The explicit 64-bit value selects the overload for the cost of one level, not the one for a
    // pair of levels.
    EXPECT_EQ(EquipmentUtil::CalcRequiredItemCountForGrowLevel(std::int64_t{5}), 3);
    // The items needed to reach each level from 0, that is the running sums of 1, 1, 2, 2, 3, 3.
    const std::int64_t totals[] = {0, 1, 2, 4, 6, 9, 12};
    for (std::int64_t level = 0; level < 7; ++level)
        EXPECT_EQ(EquipmentUtil::CalcRequiredTotalItemCountForGrowLevel(level), totals[level]);
    EXPECT_THROW(EquipmentUtil::CalcRequiredTotalItemCountForGrowLevel(-1),
                 engine::ArgumentOutOfRangeException);
}

// The closed forms equal the level-by-level sums at every level up to a million, for the
// content's multipliers and the worked examples'.
TEST_F(EnhancementPlanTest, TheClosedFormsEqualTheLevelByLevelSums) {
    // A copy, because the reload inside the loop replaces the tables that these multipliers come
    // from.
    const GeneralSettingData content = MasterData::Instance().General();
    for (const auto& [base, element] :
         {std::pair{content.required_coin_multiplier_for_grow_base_level,
                    content.required_coin_multiplier_for_grow_element_level},
          std::pair{100, 40}}) {
        SCOPED_TRACE(std::to_string(base) + " / " + std::to_string(element));
        UseWorkedExampleMultipliers(base, element);
        std::int64_t baseCoins = 0;
        std::int64_t elementCoins = 0;
        std::int64_t items = 0;
        for (std::int64_t level = 0; level <= 1'000'000; ++level) {
            // Compared before this level's cost is added: at level n the sums cover levels 0 to n
            // - 1, which is what the total for reaching n means. Adding first would shift every
            // comparison by one level.
            if (EquipmentUtil::CalcRequiredTotalCoinForGrowLevel(
                    level, EnhancementType::BaseLevel) != baseCoins ||
                EquipmentUtil::CalcRequiredTotalCoinForGrowLevel(
                    level, EnhancementType::ElementLevel) != elementCoins ||
                EquipmentUtil::CalcRequiredTotalItemCountForGrowLevel(level) != items) {
                FAIL() << "the closed form differs at level " << level;
            }
            baseCoins += EquipmentUtil::CalcRequiredCoinForGrowBaseLevel(level);
            elementCoins += EquipmentUtil::CalcRequiredCoinForGrowElementLevel(level);
            items += EquipmentUtil::CalcRequiredItemCountForGrowLevel(level);
        }
    }
}

TEST_F(EnhancementPlanTest, TheItemTotalStaysExactWhereADoubleSquareWouldNot) {
    // (T + 1)^2 above 2^53 is no longer exact in double precision; the sum is.
    for (const std::int64_t level : {std::int64_t{94'906'265}, std::int64_t{300'000'001},
                                     std::int64_t{3'037'000'500}, std::int64_t{6'074'000'998}}) {
        const std::int64_t k = (level + 1) / 2;
        // Levels 2j and 2j + 1 cost j + 1 items each: k^2 for an odd level, k (k + 1) else.
        const std::int64_t levelBySlowSum = (level % 2 == 1) ? k * k : k * (k + 1);
        // Small values show the rule: level 3 has k = 2 and needs 4 items, level 4 also has k = 2
        // and needs 2 x 3 = 6. At 6'074'000'998 the product still fits 64 bits; one level more
        // gives 3'037'000'500 squared, which does not.
        EXPECT_EQ(EquipmentUtil::CalcRequiredTotalItemCountForGrowLevel(level), levelBySlowSum)
            << level;
    }
    EXPECT_THROW(EquipmentUtil::CalcRequiredTotalItemCountForGrowLevel(6'074'000'999),
                 ArithmeticOverflow)
        << "a total beyond 64 bits throws rather than wraps";
    EXPECT_THROW(
        EquipmentUtil::CalcRequiredTotalCoinForGrowLevel(kMax - 1, EnhancementType::BaseLevel),
        ArithmeticOverflow);
}

// Every plan the screens can build passes the level-by-level check: all levels up to 256
// with every step up to 256, and long steps from high levels, with the content's own
// multipliers.
TEST_F(EnhancementPlanTest, TheTwoFormulasAgreeOverTheWholeRange) {
    for (const EnhancementType type : {EnhancementType::BaseLevel, EnhancementType::ElementLevel}) {
        // An empty list stands for all levels from 0 to 256, filled in below. The second pair has
        // only three levels but much longer steps.
        for (const auto& [levels, steps] :
             {std::pair{std::vector<std::int64_t>{}, std::int64_t{256}},
              std::pair{std::vector<std::int64_t>{1'000, 65'535, 1'000'000},
                        std::int64_t{2'000}}}) {
            std::vector<std::int64_t> befores = levels;
            if (befores.empty()) {
                for (std::int64_t level = 0; level <= 256; ++level)
                    befores.push_back(level);
            }
            for (const std::int64_t before : befores) {
                // Base level and Wind level are both set to before, so the same weapon matches a
                // plan of either type.
                const UserWeaponData weapon = WeaponAt(before, before);
                const auto target = type == EnhancementType::BaseLevel
                                        ? BaseTarget(kWeaponId)
                                        : ElementTarget(kWeaponId, ElementType::Wind);
                // The long list tries each step. The three high levels advance by 97, which gives
                // 21 steps from 1 to 1941 for each level.
                for (std::int64_t step = 1; step <= steps; step += (befores.size() > 3 ? 1 : 97)) {
                    // Holdings of 0 are enough here: they decide only whether the plan counts as
                    // affordable, while the check compares levels and costs.
                    const EnhancementInfo plan =
                        EquipmentUtil::CreateEnhanceInfo(target, before, step, 0, 0);
                    ASSERT_NO_THROW(EquipmentUtil::CheckOldLogicEnhancementInfo(weapon, plan))
                        << "from " << before << " by " << step;
                }
            }
        }
    }
}

TEST_F(EnhancementPlanTest, ThePlanNamesItsItemAndWhetherTheHoldingCoversIt) {
    UseWorkedExampleMultipliers();
    // Levels 3 and 4 cost 160 + 200 = 360 coins and 2 + 3 = 5 items. The holding of 360 coins
    // counts as enough, so the comparison includes equality; 4 items do not cover 5.
    const auto wind =
        EquipmentUtil::CreateEnhanceInfo(ElementTarget(kWeaponId, ElementType::Wind), 3, 2, 360, 4);
    EXPECT_EQ(wind.RequiredResourceInfo().RequiredItemId(), 30003);
    EXPECT_EQ(wind.AfterLevel(), 5);
    EXPECT_TRUE(wind.RequiredResourceInfo().IsEnoughCoin()) << "exactly enough";
    EXPECT_FALSE(wind.RequiredResourceInfo().IsEnoughItemCount()) << "one item short";
    EXPECT_EQ(wind.EnhancementTargetData()->EnhancementType(), EnhancementType::ElementLevel);

    const auto base = EquipmentUtil::CreateEnhanceInfo(BaseTarget(kWeaponId), 0, 1, 99, 1);
    EXPECT_EQ(base.RequiredResourceInfo().RequiredItemId(), 20002) << "a Blue piece's cube";
    EXPECT_FALSE(base.RequiredResourceInfo().IsEnoughCoin()) << "one coin short";
    EXPECT_TRUE(base.RequiredResourceInfo().IsEnoughItemCount());
    EXPECT_EQ(base.EnhancementTargetData()->EnhancementType(), EnhancementType::BaseLevel);
}

TEST_F(EnhancementPlanTest, TheLargestAffordableStep) {
    UseWorkedExampleMultipliers();
    const auto base = BaseTarget(kWeaponId);
    // Taken from the target itself, so that Hold fills the very item the search will count.
    const std::int32_t cube = base->RequiredItemIdToEnhance();
    struct Case {
        const char* name;
        std::int64_t coins, items, before, step;
    };
    // The scarcer holding decides. In the first case 300 coins pay for 100 + 200, while 4 items
    // would cover three levels. The last two cases start at level 5, where one level alone costs
    // 600 coins and 3 items.
    const Case cases[] = {
        {"coins for two levels, items for three", 300, 4, 0, 2},
        {"no coins", 0, 100, 0, 0},
        {"no items", 100000, 0, 0, 0},
        {"exactly four levels", 1000, 6, 0, 4},
        {"one coin short of four", 999, 6, 0, 3},
        {"one item short of four", 1000, 5, 0, 3},
        {"from level 5, one level", 600, 3, 5, 1},
        {"from level 5, one coin short", 599, 3, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(c.coins, cube, c.items);
        EXPECT_EQ(EquipmentUtil::CalcMaxEnhanceableLevelDiff(*base, c.before), c.step);
    }
}

TEST_F(EnhancementPlanTest, TheStepSearchMatchesTheOneLevelWalk) {
    // With multiplier 0 coins set no limit and the items alone decide.
    for (const std::int32_t multiplier : {0, 1, 40, 100}) {
        UseWorkedExampleMultipliers(multiplier, 40);
        const auto base = BaseTarget(kWeaponId);
        for (const std::int64_t coins : {std::int64_t{0}, std::int64_t{99}, std::int64_t{12'345},
                                         std::int64_t{1'000'000'007}}) {
            for (const std::int64_t items :
                 {std::int64_t{0}, std::int64_t{1}, std::int64_t{77}, std::int64_t{100'000'000}}) {
                for (const std::int64_t before : {0, 1, 9, 1000}) {
                    // Set anew for each case. The longest walk stays short: 100'000'000 items
                    // reach level 19'999 from 0, as 10'000 squared is exactly that total.
                    Hold(coins, base->RequiredItemIdToEnhance(), items);
                    ASSERT_EQ(EquipmentUtil::CalcMaxEnhanceableLevelDiff(*base, before),
                              MaxStepOneByOne(coins, items, before, EnhancementType::BaseLevel))
                        << "m " << multiplier << ", coins " << coins << ", items " << items
                        << ", from " << before;
                }
            }
        }
    }
}

TEST_F(EnhancementPlanTest, HugeHoldingsGiveAFiniteStepAtOnce) {
    // Coins cost nothing here, so only the item total can end the search. The search passes levels
    // whose total does not fit 64 bits and has to treat them as out of reach instead of failing on
    // them.
    UseWorkedExampleMultipliers(0, 0);
    const auto base = BaseTarget(kWeaponId);
    Hold(kMax, base->RequiredItemIdToEnhance(), kMax);
    const std::int64_t step = EquipmentUtil::CalcMaxEnhanceableLevelDiff(*base, 0);
    EXPECT_LE(ItemsFor(0, step), kMax);
    EXPECT_THROW(ItemsFor(0, step + 1), ArithmeticOverflow) << "the next step has no 64-bit cost";
    EXPECT_EQ(step, 6'074'000'998) << "the last level whose item total fits 64 bits";
}

TEST_F(EnhancementPlanTest, TheCrossCheckMessagesInOrder) {
    UseWorkedExampleMultipliers();
    // Base level 5 and Wind level 2 differ, so a check that read the wrong one of the two would
    // refuse a good plan.
    const UserWeaponData weapon = WeaponAt(5, 2);
    const auto base = BaseTarget(kWeaponId);
    const auto wind = ElementTarget(kWeaponId, ElementType::Wind);
    // Builds a plan with costs given by hand, so it can be wrong on purpose. The item id is 20002
    // even for Wind, whose plans otherwise name 30003: the check accepts that, as it compares
    // levels and amounts but not the item.
    const auto plan = [&](std::shared_ptr<const EnhancementTargetData> target, std::int64_t before,
                          std::int64_t step, std::int64_t coins, std::int64_t items) {
        return EnhancementInfo(std::move(target), before, step,
                               RequiredResourceInfo(coins, 20002, items, true, true));
    };
    struct Case {
        const char* name;
        EnhancementInfo info;
        const char* message;  // nullptr: consistent
    };
    // The level before is compared first, then the coins, then the items, and the first difference
    // gives the message. A plan wrong in both costs therefore reports the coins. Base level 5 to 6
    // costs 600 coins and 3 items; Wind 2 to 3 costs 120 and 2, while 300 would be the base price.
    const Case cases[] = {
        {"built before another enhancement", plan(base, 4, 1, 0, 0),
         "強化前のレベルが異なっています"},
        {"costs from the closed form", EquipmentUtil::CreateEnhanceInfo(base, 5, 3, 0, 0), nullptr},
        {"wrong coins", plan(base, 5, 1, 599, 3), "必要コイン数が新旧ロジック感で異なっています"},
        {"wrong coins and items", plan(base, 5, 1, 1, 1),
         "必要コイン数が新旧ロジック感で異なっています"},
        {"wrong items", plan(base, 5, 1, 600, 2), "必要アイテム数が新旧ロジック感で異なっています"},
        {"an element plan costed as a base plan", plan(wind, 2, 1, 300, 2),
         "必要コイン数が新旧ロジック感で異なっています"},
        {"an element plan", plan(wind, 2, 1, 120, 2), nullptr},
        {"a step of 0", plan(base, 5, 0, 0, 0), nullptr},
        // The loop runs while below the level after, so a plan that goes down ends and fails.
        {"a step down", EquipmentUtil::CreateEnhanceInfo(base, 5, -3, 0, 0),
         "必要コイン数が新旧ロジック感で異なっています"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.message) {
            EXPECT_EQ(ExceptionMessage(
                          [&] { EquipmentUtil::CheckOldLogicEnhancementInfo(weapon, c.info); }),
                      c.message);
        } else {
            EXPECT_NO_THROW(EquipmentUtil::CheckOldLogicEnhancementInfo(weapon, c.info));
        }
    }
}

// The check against the per-level costs sums them in closed form: it accepts exactly the
// sums a level-by-level walk gives (odd and even ends, both kinds) and refuses one coin or
// one item more.
TEST_F(EnhancementPlanTest, TheCheckAcceptsExactlyTheLevelByLevelSums) {
    // Two small, different multipliers, so that a cost taken from the wrong kind cannot match.
    UseWorkedExampleMultipliers(7, 3);
    for (const EnhancementType type : {EnhancementType::BaseLevel, EnhancementType::ElementLevel}) {
        const bool element = type == EnhancementType::ElementLevel;
        for (std::int64_t before = 0; before <= 21; ++before) {
            const UserWeaponData weapon = WeaponAt(before, before);
            const auto target =
                element ? ElementTarget(kWeaponId, ElementType::Wind) : BaseTarget(kWeaponId);
            std::int64_t coins = 0;
            std::int64_t items = 0;
            for (std::int64_t step = 1; step <= 33; ++step) {
                // The last level this step pays for. Only its cost is added, since the sums
                // already hold the shorter steps: from 5 by 2 they are 7 x (6 + 7) = 91 coins and
                // 3 + 4 = 7 items.
                const std::int64_t level = before + step - 1;
                coins += (element ? 3 : 7) * (level + 1);
                items += level / 2 + 1;
                const auto plan = [&](std::int64_t c, std::int64_t i) {
                    return EnhancementInfo(target, before, step,
                                           RequiredResourceInfo(c, 20002, i, true, true));
                };
                SCOPED_TRACE("from " + std::to_string(before) + " by " + std::to_string(step));
                ASSERT_NO_THROW(
                    EquipmentUtil::CheckOldLogicEnhancementInfo(weapon, plan(coins, items)));
                // One coin too many with the right items, then the right coins with one item too
                // many. The second plan gets as far as the item comparison only because its coins
                // agree.
                ASSERT_EQ(ExceptionMessage([&] {
                              EquipmentUtil::CheckOldLogicEnhancementInfo(weapon,
                                                                          plan(coins + 1, items));
                          }),
                          "必要コイン数が新旧ロジック感で異なっています");
                ASSERT_EQ(ExceptionMessage([&] {
                              EquipmentUtil::CheckOldLogicEnhancementInfo(weapon,
                                                                          plan(coins, items + 1));
                          }),
                          "必要アイテム数が新旧ロジック感で異なっています");
            }
        }
    }
}

// Huge holdings buy steps of about a billion levels; checking such a plan must not walk
// them (a walk took seconds, a frozen game).
TEST_F(EnhancementPlanTest, ABillionLevelStepIsCheckedAtOnce) {
    const UserWeaponData weapon = WeaponAt(5);
    // A steady clock, so that a change of the system time during the test cannot spoil the
    // measurement.
    const auto started = std::chrono::steady_clock::now();
    // From level 5 the two steps end at an odd and an even level, so both forms of the item sum
    // are used.
    for (const std::int64_t step : {std::int64_t{1'000'000'000}, std::int64_t{1'000'000'001}}) {
        const EnhancementInfo plan =
            EquipmentUtil::CreateEnhanceInfo(BaseTarget(kWeaponId), 5, step, kMax, kMax);
        EXPECT_NO_THROW(EquipmentUtil::CheckOldLogicEnhancementInfo(weapon, plan));
    }
    // The limit covers building and checking both plans together.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
}

TEST_F(EnhancementPlanTest, APlanBuiltBeforeAnotherEnhancementIsRefused) {
    UseWorkedExampleMultipliers();
    auto& equipment = UserData::Instance().EquipmentData();
    equipment.AddOrUpdateEquipment(NewEquipmentData(kWeaponId, 1, 0, 1));
    UserEquipmentBaseData& weapon = *equipment.GetEquipmentBase(kWeaponId);
    // Enough for both plans, so a refusal can come only from the level and not from a lack of
    // coins or cubes.
    Hold(100000, 20002, 100);
    const EnhancementInfo first = Plan(weapon, BaseTarget(kWeaponId), 2);
    // Both plans are made before either is carried out, so they start from the same level.
    // Enhancing with the first raises the weapon by two, and the second then names a level the
    // weapon no longer has.
    const EnhancementInfo stale = Plan(weapon, BaseTarget(kWeaponId), 1);
    EquipmentUtil::CheckOldLogicEnhancementInfo(weapon, first);
    weapon.Enhance(first);
    EXPECT_EQ(ExceptionMessage([&] { EquipmentUtil::CheckOldLogicEnhancementInfo(weapon, stale); }),
              "強化前のレベルが異なっています");
}

}  // namespace
}  // namespace quorbit::test
