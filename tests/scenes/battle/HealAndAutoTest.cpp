// Heal items (every heal item listed in id order, ownership tested before full HP, one
// piece spent and saved, the HP gained cut at the maximum) and auto mode with its ticket
// (available with enough tickets, paid once per battle, even after off and on).
#include <gtest/gtest.h>

#include <algorithm>

#include "player/UserData.h"
#include "player/reward/ItemUtil.h"
#include "support/BattleTestSupport.h"

namespace quorbit::test {
namespace {

using BattleScene::UseItemFailureType;

constexpr std::int32_t kStage = 1904;
constexpr std::int32_t kTicket = UserItemData::AutoAttackTicketItemId;

class HealAndAutoTest : public BattleTest {
protected:
    // The rows use ids 1904001 and 1904002, the stage number times 1000 plus 1 or 2. The mob
    // serves waves 0 and 1 and the boss wave 2. Only the ticket price differs between tests.
    void Load(std::int32_t requiredTickets) {
        MonsterRow mob;
        mob.id = kStage * 1000 + 1;
        mob.waves = {0, 1};
        mob.hpMax = 1000000;
        mob.agi = 0;
        MonsterRow boss;
        boss.id = kStage * 1000 + 2;
        boss.type = MonsterType::Boss;
        boss.waves = {2};
        LoadWith({StageRow{.id = kStage, .requiredAutoItemCount = requiredTickets}}, {mob, boss});
    }
    // FinishAppearing takes the battle to Waiting. The back key is ignored before that, so the
    // test that presses it depends on this last step.
    void Start() {
        PrepareBattle(kStage);
        BeginBattle();
        FinishAppearing();
    }
    // Needs a started battle, because the list is built while the battle begins, and front() needs
    // it not to be empty. The id returned is the one UseHealItem(0) acts on.
    std::int32_t FirstHealItem() const { return battle->GetItemModel().HealItemIdList().front(); }
};

TEST_F(HealAndAutoTest, TheListHoldsEveryHealItemInIdOrder) {
    Load(1);
    Start();
    std::vector<std::int32_t> expected;
    for (const auto& [id, row] : MasterData::Instance().Item()) {
        if (ItemUtil::CalcItemType(id) == ItemType::Heal)
            expected.push_back(id);
    }
    std::sort(expected.begin(), expected.end());
    // Without this check two empty lists would compare equal and the test would prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(battle->GetItemModel().HealItemIdList(), expected) << "owned or not";
}

TEST_F(HealAndAutoTest, UsingAHealItem) {
    Load(1);
    UserData& user = Player();
    Start();
    BattleScene::ItemModel& items = battle->GetItemModel();
    BattleScene::UnitModel& unit = battle->GetUnitModel();
    const std::int32_t id = FirstHealItem();
    const std::int64_t heal = MasterData::Instance().Item().Get(id).effect_value;
    const std::int64_t max = user.BattleBaseData().HpMax();
    // With a heal of 1 the later gain of 1 would not show that the value was cut.
    ASSERT_GT(heal, 1);

    items.UseHealItem(0);
    EXPECT_EQ(log->failures, std::vector<UseItemFailureType>{UseItemFailureType::NotPossessed})
        << "ownership is tested first, even at full HP";

    // Two pieces cover the two successful uses below: 2, then 1, then 0. The refused use at full
    // HP must leave both.
    user.ItemData().ChangeCount(id, 2);
    items.UseHealItem(0);
    EXPECT_EQ(log->failures.back(), UseItemFailureType::IsAlreadyHpFull);
    EXPECT_EQ(user.ItemData().GetItemCount(id), 2) << "not spent";
    // Read after the two refusals, so the difference checked later belongs to the one successful
    // use.
    const std::int32_t saves = environment.SaveCount();

    unit.ChangePlayerHp(-1);
    items.UseHealItem(0);
    ASSERT_EQ(log->usedItems.size(), 1u);
    EXPECT_EQ(log->usedItems[0].Index, 0);
    EXPECT_EQ(log->usedItems[0].HealItemId, id);
    EXPECT_EQ(log->usedItems[0].RecoveredValue, 1) << "cut at the maximum";
    EXPECT_EQ(log->usedItems[0].AfterPlayerHp, max);
    EXPECT_EQ(user.ItemData().GetItemCount(id), 1);
    EXPECT_EQ(environment.SaveCount(), saves + 1);

    // HP is at the maximum here, so it falls to max - heal - 10 and the full heal ends 10 short of
    // the maximum. With a maximum of 200 and a heal of 50 that is 140, then 190.
    unit.ChangePlayerHp(-(heal + 10));
    items.UseHealItem(0);
    EXPECT_EQ(log->usedItems.back().RecoveredValue, heal);
    EXPECT_EQ(unit.PlayerHp(), max - 10);

    // The nearest invalid index on each side must throw. No piece is left by now, so the throw
    // also shows that the index is checked before ownership.
    EXPECT_NE(ExceptionMessage([&] { items.UseHealItem(-1); }).find("index"), std::string::npos);
    EXPECT_NE(ExceptionMessage([&] {
                  items.UseHealItem(static_cast<std::int32_t>(items.HealItemIdList().size()));
              }).find("index"),
              std::string::npos);

    items.ShowItemDetail(0);
    EXPECT_EQ(environment.ItemDetailRequests(), std::vector<std::int32_t>{id});
}

TEST_F(HealAndAutoTest, TicketsArePaidOncePerBattle) {
    const struct {
        const char* name;
        std::int32_t required;
        std::int64_t owned;
        bool savedSwitch;
        bool available;
        std::int64_t afterSetup;
        std::vector<std::string> setupTrace;
    } cases[] = {
        {"3 required, 3 owned, switch on", 3, 3, true, true, 0, {"ticket 3", "auto on"}},
        {"3 required, 3 owned, switch off", 3, 3, false, true, 3, {"auto off"}},
        {"3 required, 2 owned", 3, 2, true, false, 2, {}},
        {"0 required, none owned", 0, 0, true, true, 0, {"ticket 0", "auto on"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.required);
        UserData& user = Player();
        // ChangeCount adds a difference, so the wanted total is turned into one. With 2 tickets
        // held and 0 wanted it passes -2.
        user.ItemData().ChangeCount(kTicket, c.owned - user.ItemData().GetItemCount(kTicket));
        user.SetIsAutoModeOn(c.savedSwitch);
        // The opening steps are called one by one so that the log can be cleared just before
        // SetupAutoMode. The trace then holds only what that call raises.
        PrepareBattle(kStage);
        battle->GetItemModel().InitHealItemIdList();
        battle->GetWaveModel().BeginFirstWave();
        log->Clear();
        battle->GetStateModel().SetupAutoMode();
        EXPECT_EQ(battle->GetStateModel().IsAvailableAutoMode(), c.available);
        EXPECT_EQ(log->trace, c.setupTrace);
        EXPECT_EQ(user.ItemData().GetItemCount(kTicket), c.afterSetup);

        // Off and on again (or on for the first time) costs at most the one payment.
        const std::int32_t saves = environment.SaveCount();
        // An even number of toggles brings the switch back to its saved value. Starting from off,
        // the run is on (pays 3), off, on (free), off.
        for (int i = 0; i < 4; ++i)
            battle->GetStateModel().ToggleIsAutoMode();
        if (c.available) {
            EXPECT_EQ(user.ItemData().GetItemCount(kTicket), c.owned - c.required);
            // The log was cleared before the setup, so this counts a payment made there as well as
            // one made by a toggle. A price of 0 is still reported once.
            EXPECT_EQ(log->tickets.size(), 1u);
            EXPECT_EQ(environment.SaveCount(), saves + 4) << "each toggle saves the switch";
            EXPECT_EQ(user.IsAutoModeOn(), c.savedSwitch);
        } else {
            EXPECT_EQ(user.ItemData().GetItemCount(kTicket), c.owned);
            EXPECT_TRUE(log->trace.empty()) << "the toggle does nothing";
            EXPECT_FALSE(battle->GetStateModel().IsAutoMode());
        }
    }
}

TEST_F(HealAndAutoTest, TheSavedSwitchCarriesIntoTheNextBattle) {
    Load(1);
    UserData& user = Player();
    // The first battle takes one of the five tickets. A second payment would leave 3 instead of
    // the 4 expected at the end.
    user.ItemData().ChangeCount(kTicket, 5);
    Start();
    ASSERT_TRUE(battle->GetStateModel().IsAutoMode());
    // With auto mode on, this key only turns the switch off and does not escape. The next Start
    // then prepares a new battle for the same player.
    battle->OnPushBackKey();
    EXPECT_FALSE(user.IsAutoModeOn());
    Start();
    EXPECT_FALSE(battle->GetStateModel().IsAutoMode()) << "the next battle starts in manual mode";
    EXPECT_EQ(user.ItemData().GetItemCount(kTicket), 4) << "and pays nothing at its start";
}

}  // namespace
}  // namespace quorbit::test
