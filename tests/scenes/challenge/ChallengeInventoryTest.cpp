// The run inventory on the real scene loader and front canvas, windowless: the rows of
// the abilities and bonuses in setting id order, the three tabs, the empty lists, the
// status values, and the detail popup whose parts recombine to each total; the back key
// closes the detail popup first, then the inventory, and never the screen below.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Decimal.h"
#include "data/text/LocalizeUtil.h"
#include "engine/core/Runtime.h"
#include "scenes/challenge/inventory/ChallengeBattleInventoryScene.h"
#include "support/ChallengeRunTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit::test {
namespace {

using ChallengeBattleInventoryScene::ChallengeBattleInventoryModel;
using ChallengeBattleInventoryScene::ChallengeBattleInventoryView;
using ChallengeBattleInventoryScene::StatusDetailPopup;
using ChallengeBattleInventoryScene::StatusValue;
using ChallengeBattleInventoryScene::StatusValueCount;
using ChallengeBattleInventoryScene::TabType;
using Effect = ChallengeContinuousEffectType;
using quorbit::testing::UiTestWorld;

// A shown text as a number: "+ 14", "x 1.40", "7%", "138%".
Decimal Number(std::string text) {
    // Drops the sign and the space after it, so "x 1.40" is read as 1.40. A text without either
    // prefix is left as it is.
    if (text.rfind("+ ", 0) == 0 || text.rfind("x ", 0) == 0)
        text = text.substr(2);
    // The emptiness check comes first because back() on an empty string is undefined.
    if (!text.empty() && text.back() == '%')
        text.pop_back();
    return Decimal::Parse(text);
}

// Rounds a half away from zero, as the shown totals do: 16.5 becomes 17 and 137.5 becomes 138. The
// tests multiply the exact parts first and round the product once.
Decimal Rounded(const Decimal& value) {
    return Decimal(value.ToInt64(Decimal::Rounding::HalfAwayFromZero));
}

// The inventory is opened by name above a plain screen called "Run", and the tests act on it
// through taps, frames and the back key. Each lookup starts from the top screen, so the inventory
// must be on top when View or InventoryModel is called.
class ChallengeInventoryTest : public ChallengeRunTest {
protected:
    // Scenes are opened by name, so the inventory's builder has to be registered before the first
    // Open; the base fixture is set up ahead of it.
    void SetUp() override {
        ChallengeRunTest::SetUp();
        engine::Runtime::Instance().Scenes().Register(ChallengeBattleInventoryModel::SceneName,
                                                      ChallengeBattleInventoryScene::Build);
        world.RegisterScreen("Run");
    }

    // Opens "Run" first so that there is a screen to return to. The checks are EXPECT rather than
    // ASSERT because ASSERT needs a function returning void. The returned reference belongs to the
    // opened scene and must not be used after it closes.
    ChallengeBattleInventoryView& Open() {
        world.Open("Run");
        world.Open(ChallengeBattleInventoryModel::SceneName, true);
        world.Seconds(0.5f);  // the opening animation blocks touches
        EXPECT_EQ(world.exceptions, std::vector<std::string>{});
        EXPECT_EQ(world.Top()->Name(), ChallengeBattleInventoryModel::SceneName);
        return View();
    }
    ChallengeBattleInventoryView& View() {
        return *world.Top()->FindRootComponent<ChallengeBattleInventoryView>();
    }
    ChallengeBattleInventoryModel& InventoryModel() {
        return *world.Top()->FindRootComponent<ChallengeBattleInventoryModel>();
    }
    // Asks for the state in the hierarchy, so an object under a hidden parent counts as hidden,
    // and so does a null pointer.
    static bool Shown(engine::Object* o) { return o && o->ActiveInHierarchy(); }
    // Taps the middle of the button's rectangle instead of calling its handler, so the touch has
    // to get through to the button as a player's would.
    void Tap(VnButton* button) { world.Tap(button->Transform().WorldRect().Center()); }
    void Tap(SelectableTab* tab) { Tap(tab->Button()); }
    // The names of the list's cells in view, top to bottom.
    template <class ListUiT>
    std::vector<std::string> Cells(ListUiT& list) {
        std::vector<std::string> names;
        for (engine::ScrollerCell* cell : list._scroller->ActiveCells())
            names.push_back(cell->GetObject().Name());
        return names;
    }
    // Searches below every root object of the top screen and gathers the finds in one list, so an
    // empty result means that no detail popup is left anywhere in it.
    std::vector<StatusDetailPopup*> DetailPopups() {
        std::vector<StatusDetailPopup*> popups;
        for (const auto& root : world.Top()->RootObjects())
            root->GetComponentsInChildren(popups);
        return popups;
    }

    // Constructed before SetUp runs, which already uses it, and destroyed before the base
    // fixture's own members.
    UiTestWorld world;
};

TEST_F(ChallengeInventoryTest, RowsComeInSettingIdOrderAndEachTabShowsItsPaneOnly) {
    BeginRun(120, 20);
    // Added as 10, 2, 5 so that the expected 2, 5, 10 matches neither the order of adding nor a
    // sort by text, which would put "10" before "2".
    Abilities().Add(10, 2);
    Abilities().Add(2, 7);  // the last of its seven levels
    Abilities().Add(5, 1);
    // Bonus 9 is added twice, which makes one row at level 2 and not two rows.
    Run().BonusData().AddOrEnhance(9);
    Run().BonusData().AddOrEnhance(1);
    Run().BonusData().AddOrEnhance(9);
    ChallengeBattleInventoryView& view = Open();
    EXPECT_EQ(InventoryModel().CurrentTabType(), TabType::Status);
    EXPECT_TRUE(Shown(view._statusUi._root));
    EXPECT_FALSE(Shown(view._abilityListUi._root));
    EXPECT_FALSE(Shown(view._bonusListUi._root));
    EXPECT_FALSE(Shown(view._scrollbarRoot));

    Tap(view.AbilityListTab);
    world.Frames(2);
    EXPECT_FALSE(Shown(view._statusUi._root));
    EXPECT_TRUE(Shown(view._abilityListUi._root));
    EXPECT_TRUE(Shown(view._scrollbarRoot));
    EXPECT_FALSE(Shown(view._abilityListUi._noEntryRoot));
    EXPECT_EQ(Cells(view._abilityListUi),
              (std::vector<std::string>{"Ability_2", "Ability_5", "Ability_10"}));
    // Row 0 is ability 2, the lowest id, which stands at its last level: 7 of 7 gives the full
    // bar.
    auto* top = view._abilityListUi._scroller->GetCellViewAtDataIndex(0);
    auto* maxed = static_cast<ChallengeBattleInventoryScene::AbilityListCell*>(top);
    EXPECT_EQ(maxed->_currentLevelText->GetText(), "7");
    EXPECT_EQ(maxed->_maxLevelText->GetText(), "7");
    EXPECT_FLOAT_EQ(maxed->_progressSlider->NormalizedValue(), 1.0f) << "a full bar at the top";
    EXPECT_EQ(maxed->_effectText->GetText(),
              LocalizeUtil::GetChallengeAbilityEffectText(2, 7, false));

    Tap(view.BonusListTab);
    world.Frames(2);
    EXPECT_FALSE(Shown(view._abilityListUi._root));
    EXPECT_TRUE(Shown(view._bonusListUi._root));
    EXPECT_EQ(Cells(view._bonusListUi), (std::vector<std::string>{"Bonus_1", "Bonus_9"}));
    // Row 1 is bonus 9, so the effect text is expected for level 2.
    auto* second = static_cast<ChallengeBattleInventoryScene::BonusListCell*>(
        view._bonusListUi._scroller->GetCellViewAtDataIndex(1));
    EXPECT_EQ(second->_effectText->GetText(),
              LocalizeUtil::GetChallengeBonusEffectText(9, 2, false));

    // The tab already shown: no change, no call.
    int calls = 0;
    // Set after the last real change of tab, so the counter sees nothing but the repeated tap.
    InventoryModel().OnChangeTab = [&calls](TabType) { ++calls; };
    Tap(view.BonusListTab);
    world.Frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(InventoryModel().CurrentTabType(), TabType::BonusList);
}

TEST_F(ChallengeInventoryTest, AnEmptyRunShowsTheNoEntryRootsAndItsBaseValues) {
    BeginRun(120, 20, 3);
    ChallengeBattleInventoryView& view = Open();
    // The texts are indexed in the order of StatusValue. Index 5, for example, is the hard attack
    // damage, 20 x 2.00 = 40, and index 8 is the coin amount in percent.
    const auto& values = view._statusUi._valueTexts;
    EXPECT_EQ(values[0]->GetText(), "120");
    EXPECT_EQ(values[1]->GetText(), "20");
    EXPECT_EQ(values[2]->GetText(), "3%");
    EXPECT_EQ(values[4]->GetText(), "90%");
    EXPECT_EQ(values[5]->GetText(), "40");
    EXPECT_EQ(values[6]->GetText(), "50%");
    EXPECT_EQ(values[7]->GetText(), "5%");
    EXPECT_EQ(values[8]->GetText(), "100%");
    EXPECT_EQ(values[9]->GetText(), "10") << "a run starts at 10 points a round";
    Tap(view.AbilityListTab);
    world.Frames(2);
    EXPECT_TRUE(Shown(view._abilityListUi._noEntryRoot));
    EXPECT_TRUE(Cells(view._abilityListUi).empty());
    Tap(view.BonusListTab);
    world.Frames(2);
    EXPECT_TRUE(Shown(view._bonusListUi._noEntryRoot));
    EXPECT_TRUE(Cells(view._bonusListUi).empty());
}

TEST_F(ChallengeInventoryTest, TheDetailPartsRecombineToEveryTotal) {
    // The setup of one run: the pet's own values, the abilities and bonuses it holds, how often a
    // recovery node raised its max HP, and how much the rush base point is raised.
    struct Case {
        const char* name;
        std::int32_t hpMax, atk, evasion;
        std::vector<std::pair<std::int32_t, std::int32_t>> abilities;  // id, level
        std::vector<std::int32_t> bonuses;                             // one level each
        int recoveryGrowths;
        std::int32_t rushBaseRaise;
    };
    // An id repeated among the bonuses raises that bonus again, so three entries of 4 make it
    // level 3. In the second case, 15 x 1.10 = 16.5 makes the rounding of the attack visible.
    const Case cases[] = {
        {"a fresh run", 100, 15, 0, {}, {}, 0, 0},
        {"attack 15 with 10 percent", 100, 15, 0, {}, {1}, 0, 0},
        {"halves everywhere",
         123,
         22,
         7,
         {{1, 3}, {2, 5}, {3, 2}, {4, 3}, {5, 4}, {8, 2}, {9, 3}, {10, 2}, {12, 4}},
         {1, 1, 11, 2, 3, 4, 4, 4, 5, 6, 6, 7, 8, 9},
         2,
         6},
        {"small odd numbers", 101, 17, 1, {{5, 1}}, {1, 4, 6}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One pet for every case (the slots are few), drawn anew; no ability carried over.
        if (petId == 0)
            petId = PetWith(c.hpMax, c.atk, c.evasion);
        else
            Pet(petId).ChallengeDefaultParameter().Set(c.hpMax, c.atk, c.evasion);
        Abilities().Withdraw();
        StartRun(petId);
        for (const auto& [id, level] : c.abilities)
            Abilities().Add(id, level);
        for (const std::int32_t id : c.bonuses)
            Run().BonusData().AddOrEnhance(id);
        for (int i = 0; i < c.recoveryGrowths; ++i)
            RunPet().EnhanceHpMaxOnRecoveryNode();
        Run().PointInBattleData().ChangeChallengeRushBasePoint(c.rushBaseRaise);

        ChallengeBattleInventoryView& view = Open();
        Tap(view._statusUi.DetailButton);
        // Gives the popup's opening time to finish before its texts are read.
        world.Frames(30);
        const auto popups = DetailPopups();
        ASSERT_EQ(popups.size(), 1u);
        StatusDetailPopup& popup = *popups.front();
        // Reads one part of a widget by its name. A missing text is recorded as a failure and
        // counted as 0, so the remaining checks of the case still run.
        const auto part = [&](std::size_t widget, const char* name) {
            engine::Text* text = popup.DetailUis[widget].PartText(name);
            EXPECT_NE(text, nullptr) << name;
            return text ? Number(text->GetText()) : Decimal(0);
        };
        const auto total = [&](std::size_t widget) {
            return Number(popup.DetailUis[widget]._totalText->GetText());
        };
        // Every total equals the inventory's own value.
        for (std::size_t i = 0; i < StatusValueCount; ++i) {
            // Compares the texts themselves and not their numbers, so a sign or percent mark that
            // differs between popup and inventory fails too.
            EXPECT_TRUE(Shown(popup.DetailUis[i]._root));
            EXPECT_EQ(popup.DetailUis[i]._totalText->GetText(),
                      view._statusUi._valueTexts[i]->GetText());
        }
        // Turns a status value into its widget's index, which holds as long as the widgets stand
        // in the order of the enum.
        const auto at = [](StatusValue v) { return static_cast<std::size_t>(v); };
        const std::size_t hp = at(StatusValue::MaxHp), atk = at(StatusValue::Atk);
        EXPECT_EQ(part(hp, "_defaultText") + part(hp, "_abilityValueText") +
                      part(hp, "_bonusValueText") + part(hp, "_recoveryNodeValueText"),
                  total(hp));
        // The ability's share is added before the bonus rate multiplies the sum, and the product
        // is rounded once at the end.
        EXPECT_EQ(Rounded((part(atk, "_defaultText") + part(atk, "_abilityValueText")) *
                          part(atk, "_bonusRateText")),
                  total(atk));
        const std::size_t ev = at(StatusValue::EvasionPercent);
        EXPECT_EQ(
            part(ev, "_defaultText") + part(ev, "_abilityValueText") + part(ev, "_bonusValueText"),
            total(ev));
        const std::size_t nd = at(StatusValue::NormalAttackDamage);
        // The damage formulas start from the attack already rounded. In the second case the hard
        // attack is 17 x 2.00 = 34, where the unrounded 16.5 would give 33.
        EXPECT_EQ(part(nd, "_atkText"), total(atk));
        EXPECT_EQ(Rounded(part(nd, "_atkText") * part(nd, "_bonusRateText")), total(nd));
        const std::size_t nh = at(StatusValue::NormalAttackHitPercent);
        EXPECT_EQ(part(nh, "_defaultText") + part(nh, "_bonusValueText"), total(nh));
        const std::size_t hd = at(StatusValue::HardAttackDamage);
        EXPECT_EQ(popup.DetailUis[hd].PartText("_baseRateText")->GetText(), "x 2.00");
        EXPECT_EQ(Rounded(part(hd, "_atkText") * part(hd, "_baseRateText") *
                          part(hd, "_abilityRateText") * part(hd, "_bonusRateText")),
                  total(hd));
        const std::size_t hh = at(StatusValue::HardAttackHitPercent);
        EXPECT_EQ(
            part(hh, "_defaultText") + part(hh, "_abilityValueText") + part(hh, "_bonusValueText"),
            total(hh));
        const std::size_t rare = at(StatusValue::RareMobFrequencyPercent);
        EXPECT_EQ(part(rare, "_defaultText") + part(rare, "_abilityValueText"), total(rare));
        const std::size_t coin = at(StatusValue::ChallengeCoinAmountPercent);
        EXPECT_EQ(popup.DetailUis[coin].PartText("_defaultText")->GetText(), "100");
        // The two rates multiply each other on a base of 100 and are not added up; the base is
        // shown without a percent mark.
        EXPECT_EQ(Rounded(part(coin, "_defaultText") * part(coin, "_abilityRateText") *
                          part(coin, "_bonusRateText")),
                  total(coin));
        const std::size_t rush = at(StatusValue::RushBasePoint);
        EXPECT_EQ(part(rush, "_defaultText") + part(rush, "_abilityValueText") +
                      part(rush, "_bonusValueText"),
                  total(rush));
        // The figures the run itself fights with.
        EXPECT_EQ(total(hd), Decimal(RunPet().HardAttackDamage()));
        // Popup and inventory agreeing with each other would not reveal a mistake they share, so
        // these two totals are also held against the run's own calculation.
        EXPECT_EQ(total(rush), Decimal(Run().PointInBattleData().CalcChallengeRushPointPerOnce()));

        // Back: the popup closes, then the inventory, and the screen below stays.
        world.Back();
        world.Frames(30);
        EXPECT_TRUE(DetailPopups().empty());
        EXPECT_EQ(world.Top()->Name(), ChallengeBattleInventoryModel::SceneName);
        world.Back();
        world.Frames(30);
        EXPECT_EQ(world.Top()->Name(), "Run");
        // The lower screen counts the back keys that reach it, and neither of the two may.
        EXPECT_EQ(world.TopView()->backKeys, 0);
        // Each block on touches taken during opening and closing must have been released, or the
        // taps of the next case would be swallowed.
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
        EXPECT_EQ(world.exceptions, std::vector<std::string>{});
    }
}

TEST_F(ChallengeInventoryTest, TheDetailWritesTheFormulasWithTheActualNumbers) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        // An ability of 25 percent and a bonus of 10 percent act on the same value, which shows
        // how the two kinds combine: 100 x 1.25 x 1.10 = 137.5, where adding the percentages would
        // give 135.
        AbilityRow(source, kTestRowId, Effect::AddChallengeCoinAcquisitionAmountByPercent, {25});
        BonusRow(source, kTestRowId, Effect::AddChallengeCoinAcquisitionAmountByPercent, 10);
    });
    BeginRun(100, 15);
    Abilities().Add(kTestRowId, 1);
    Run().BonusData().AddOrEnhance(kTestRowId);
    Run().BonusData().AddOrEnhance(1);  // attack +10 %
    ChallengeBattleInventoryView& view = Open();
    EXPECT_EQ(view._statusUi._valueTexts[8]->GetText(), "138%") << "137.5 rounds away from zero";
    Tap(view._statusUi.DetailButton);
    world.Frames(30);
    auto popups = DetailPopups();
    ASSERT_EQ(popups.size(), 1u);
    StatusDetailPopup& popup = *popups.front();
    // The ability's share appears as 0 although no ability raises the attack; the formula keeps
    // its full shape.
    EXPECT_EQ(popup.AtkDetailUi()._formulaText->GetText(), "(15 + 0) x 1.10");
    EXPECT_EQ(popup.AtkDetailUi().PartText("_bonusRateText")->GetText(), "x 1.10");
    EXPECT_EQ(popup.AtkDetailUi()._totalText->GetText(), "17") << "16.5 rounds away from zero";
    EXPECT_EQ(popup.ChallengeCoinAmountPercentDetailUi()._formulaText->GetText(),
              "100 x 1.25 x 1.10");
    EXPECT_EQ(popup.ChallengeCoinAmountPercentDetailUi()._totalText->GetText(), "138%");
    EXPECT_EQ(popup.MaxHpDetailUi()._formulaText->GetText(), "100 + 0 + 0 + 0");
    // The normal and hard attack formulas begin with 17, the rounded attack, and not with 16.5.
    // Rates that nothing changes are written as 1.00.
    EXPECT_EQ(popup.NormalAttackDamageDetailUi()._formulaText->GetText(), "17 x 1.00");
    EXPECT_EQ(popup.HardAttackDamageDetailUi()._formulaText->GetText(), "17 x 2.00 x 1.00 x 1.00");
    EXPECT_EQ(popup.RushBasePointDetailUi()._formulaText->GetText(), "10 + 0 + 0");
    EXPECT_EQ(popup.EvasionPercentDetailUi().PartText("_bonusValueText")->GetText(), "+ 0");
    // The underlay closes it, and every press makes a new one, closed by its button.
    world.Tap(popup.CloseUnderlayButton()->Transform().WorldRect().Min() + engine::Vec2{8, 8});
    world.Frames(30);
    EXPECT_TRUE(DetailPopups().empty());
    Tap(view._statusUi.DetailButton);
    world.Frames(30);
    // The popup reference from above belongs to the closed popup, so the list is fetched again
    // before the new one is used.
    popups = DetailPopups();
    ASSERT_EQ(popups.size(), 1u);
    Tap(popups.front()->CloseButton());
    world.Frames(30);
    EXPECT_TRUE(DetailPopups().empty());
    EXPECT_EQ(world.Top()->Name(), ChallengeBattleInventoryModel::SceneName);
    EXPECT_EQ(world.exceptions, std::vector<std::string>{});
}

TEST_F(ChallengeInventoryTest, OpeningWithoutARunIsAProgrammingError) {
    BeginRun();
    // Removes the run that BeginRun made, so that the inventory finds none when it opens.
    Challenge().ResetBattleProgress();
    world.Open("Run");
    // Opened without the Open helper, which expects no exceptions. The world collects the error in
    // its list instead of letting it leave this call.
    world.Open(ChallengeBattleInventoryModel::SceneName, true);
    ASSERT_FALSE(world.exceptions.empty());
    EXPECT_NE(world.exceptions.front().find("without a run"), std::string::npos);
}

}  // namespace
}  // namespace quorbit::test
