// The storage popup, windowless: the three tabs and their footers, the order of the
// consumables, a microchip row, the equipment collection's secret and revealed stages,
// the percentages, and closing by the back key after an item detail over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/list/Scroller.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentData.h"
#include "player/records/UserItemData.h"
#include "player/reward/NewEquipmentData.h"
#include "scenes/shops/storage/StorageScene.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/popup/IconPopup.h"

namespace quorbit::test {
namespace {

using quorbit::testing::UiTestWorld;
using StorageScene::EquipmentFooterUi;
using StorageScene::EquipmentListCell;
using StorageScene::MicrochipListCell;
using StorageScene::NonHealItemUi;
using StorageScene::StorageModel;
using StorageScene::StorageView;
using StorageScene::TabType;

// Prepares a logged-in player with the default equipment and opens the storage popup over a plain
// screen. Tests change the user data first and open the popup afterwards, then compare the widgets
// with the model's row data, the master data and the localized texts. List rows are collected
// through a filter that drops dying and hidden ones. Both the model and the view belong to one
// opening of the popup and have to be fetched again after it closes.
class StorageScreenTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
        PlayingUser().InitIfNeeded();  // past the first run, with the default pieces
        engine::Runtime::Instance().Scenes().Register("Storage", StorageScene::Build);
        // The plain screen is opened before any storage, so that the popup has something beneath
        // it and the back key test can see what remains.
        world.RegisterScreen("Below");
        world.Open("Below");
    }
    // The returned reference is good for this opening only. A test that closes the popup and opens
    // it again must use the new one.
    StorageView& Open() {
        world.Open("Storage", true);
        world.Seconds(0.5f);  // the show animation
        StorageView* view = world.Top()->FindRootComponent<StorageView>();
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // The lookup goes through the top screen, so the storage has to be on top when this is called.
    StorageModel& Model() { return *world.Top()->FindRootComponent<StorageModel>(); }
    // Two frames run after the tap, so that callers can check its effects at once.
    void Tap(VnButton& button) {
        world.Tap(button.Transform().WorldRect().Center());
        world.Frames(2);
    }
    // Collects the components of one type under a root that a player could actually see. Lists may
    // be counted or read by their front and back entries, so a row that does not show must not get
    // in.
    template <class C>
    static std::vector<C*> Live(engine::Object& root) {
        std::vector<C*> out;
        for (C* c : root.GetComponentsInChildren<C>()) {
            // An object whose destruction has been requested can still hang in the tree for a
            // while, and an object switched on by itself is still hidden when one of its parents
            // is off. Both conditions are therefore needed.
            if (!c->GetObject().IsDestroyRequested() && c->GetObject().ActiveInHierarchy())
                out.push_back(c);
        }
        return out;
    }
    // Expected words come from the same text table as the screen's, so a change of wording does
    // not break the tests.
    static std::string Key(std::string_view key) { return LocalizedString::Instance().Get(key); }

    UiTestWorld world;
};

TEST_F(StorageScreenTest, TabsShowTheirOwnPartAndFooterAndTheFocusedTabDoesNothing) {
    StorageView& view = Open();
    struct Case {
        SelectableTab* tab;
        TabType type;
    };
    // The order matters, since each row starts from the tab the row before it left. The repeated
    // row taps the tab that already has focus, and the last returns to the tab the popup opened
    // with.
    const Case cases[] = {{view.MicrochipListTab, TabType::MicrochipList},
                          {view.MicrochipListTab, TabType::MicrochipList},  // again: nothing
                          {view.EquipmentListTab, TabType::EquipmentList},
                          {view.ConsumableItemListTab, TabType::ConsumableItemList}};
    EXPECT_EQ(Model().CurrentTabType(), TabType::ConsumableItemList);
    int changes = 0;
    // The handler already installed is copied before it is replaced. The counting one passes each
    // change on to it, as otherwise the change would be counted but not acted upon.
    auto forward = Model().OnChangeTab;
    Model().OnChangeTab = [&](TabType t) {
        ++changes;
        forward(t);
    };
    int expectedChanges = 0;
    TabType shown = TabType::ConsumableItemList;
    for (const Case& c : cases) {
        // Only a tap on a tab not yet shown raises the expected number, so it runs 1, 1, 2, 3 over
        // the four rows.
        if (c.type != shown)
            ++expectedChanges;
        shown = c.type;
        Tap(*c.tab->Button());
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(Model().CurrentTabType(), c.type);
        EXPECT_EQ(changes, expectedChanges);
        EXPECT_EQ(view._consumableItemListUi->GetObject().ActiveSelf(),
                  c.type == TabType::ConsumableItemList);
        EXPECT_EQ(view._microchipListUi->GetObject().ActiveSelf(),
                  c.type == TabType::MicrochipList);
        EXPECT_EQ(view._equipmentListUi->GetObject().ActiveSelf(),
                  c.type == TabType::EquipmentList);
        // Consumables and microchips share the item footer, while equipment has its own, so one of
        // the two footers shows on every tab.
        EXPECT_EQ(view._itemFooterUi->GetObject().ActiveSelf(), c.type != TabType::EquipmentList);
        EXPECT_EQ(view._equipmentFooterUi->GetObject().ActiveSelf(),
                  c.type == TabType::EquipmentList);
    }
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(StorageScreenTest, ConsumablesListTicketsFirstThenByIdWithHealSlotsAndCounts) {
    UserData& user = PlayingUser();
    // These changes come before the popup opens, so that its first texts already carry them.
    user.ItemData().ChangeCount(10001, 7);
    user.ItemData().ChangeCount(40001, 3);
    user.ChangeCoinCount(1234);
    user.ChangeGemCount(56);
    StorageView& view = Open();
    world.Frames(1);
    std::vector<std::string> names;
    // Names are gathered from the live rows only, so their number can be compared with the list of
    // ids further down.
    for (NonHealItemUi* row :
         Live<NonHealItemUi>(*view._consumableItemListUi->_nonHealItemListRoot))
        names.push_back(row->_nameText->GetText());
    const std::vector<std::int32_t> ids = StorageModel::NonHealItemIds();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), 40001) << "tickets before cubes";
    const auto cube = std::find(ids.begin(), ids.end(), 20001);
    const auto lastTicket = std::find(ids.begin(), ids.end(), 40004);
    // Tickets have larger ids than cubes, so plain id order would put 40004 after 20001. This
    // fails if the tickets lose their place at the front.
    EXPECT_LT(lastTicket - ids.begin(), cube - ids.begin());
    // The check starts at the first cube, because the list as a whole is not in ascending order.
    EXPECT_TRUE(std::is_sorted(cube, ids.end())) << "the others by id";
    EXPECT_EQ(names.size(), ids.size()) << "every item, held or not";
    const auto rows = Live<NonHealItemUi>(*view._consumableItemListUi->_nonHealItemListRoot);
    ASSERT_FALSE(rows.empty());
    // The escape is the multiplication sign. The front row is ticket 40001 with its 3 units, and
    // an item that is not held keeps its row with a zero.
    EXPECT_EQ(rows.front()->_countText->GetText(), "\u00d73");
    EXPECT_EQ(rows.back()->_countText->GetText(), "\u00d70") << "not held: 0";
    EXPECT_EQ(view._consumableItemListUi->_healItemUiList.size(), 6u);
    // A healing slot shows the held count against the limit, here 7 of 99, unlike the other rows,
    // which show the count alone.
    EXPECT_EQ(view._consumableItemListUi->_healItemUiList[0]->_countText->GetText(), "7/99");
    // Coins and gems appear as plain digits, with no separator in the thousands.
    EXPECT_EQ(view._consumableItemListUi->_coinCountText->GetText(), "1234");
    EXPECT_EQ(view._consumableItemListUi->_gemCountText->GetText(), "56");
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(StorageScreenTest, MicrochipRowsShowCountLimitAndTotalEffect) {
    UserData& user = PlayingUser();
    user.ItemData().ChangeCount(50004, 3);
    StorageView& view = Open();
    Tap(*view.MicrochipListTab->Button());
    const auto& rows = Model().MicrochipListCellDataList();
    ASSERT_EQ(rows.size(), 6u);
    // The number of cells is not compared with the six rows, since a list may build cells just for
    // the part in view. It is enough that there are some.
    const auto cells = Live<MicrochipListCell>(view._microchipListUi->GetObject());
    ASSERT_FALSE(cells.empty());
    for (MicrochipListCell* cell : cells) {
        // A cell tells which row it shows by its data index, so the check does not depend on the
        // order of the cells in the tree.
        const std::int32_t id = rows.at(static_cast<std::size_t>(cell->DataIndex())).ItemId;
        SCOPED_TRACE(id);
        const ItemSettingData& row = MasterData::Instance().Item().Get(id);
        const std::int64_t count = id == 50004 ? 3 : 0;
        EXPECT_EQ(cell->_currentCountText->GetText(), std::to_string(count));
        EXPECT_EQ(cell->_limitCountText->GetText(), std::to_string(row.limit_of_possession));
        // The slider works in units, not as a fraction from 0 to 1, so three chips put it at 3.
        EXPECT_FLOAT_EQ(cell->_progressSlider->Value(), static_cast<float>(count));
        // This shows that the cell uses the shared text function with the right row and count.
        // What the function itself writes is checked after the loop.
        EXPECT_EQ(cell->_detailText->GetText(), MicrochipListCell::GetChipDetailText(row, count));
    }
    const ItemSettingData& chip = MasterData::Instance().Item().Get(50004);
    const std::string owned = MicrochipListCell::GetChipDetailText(chip, 3);
    // The text must name the effect of all chips together, which for three is three times the
    // effect of one.
    EXPECT_NE(owned.find(std::to_string(chip.effect_value * 3)), std::string::npos) << owned;
    EXPECT_EQ(owned.find("${"), std::string::npos) << "both placeholders filled: " << owned;
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(StorageScreenTest, AStageShowsItsNameAndPiecesOnlyOnceOneIsOwned) {
    StorageView& view = Open();
    Tap(*view.EquipmentListTab->Button());
    EXPECT_EQ(Model().EquipmentListCellDataList().size(), 123u);
    // Each row's pieces, gathered once, are the stage's own, in the master data's order.
    for (const auto& row : Model().EquipmentListCellDataList())
        EXPECT_EQ(row.PieceIds, EquipmentUtil::GetEquipmentIdListByStageId(row.StageId))
            << row.StageId;
    // 123 stages in pairs fill 61 rows and leave one over, which takes a 62nd row of its own.
    EXPECT_EQ(view._equipmentListUi->_equipmentListScroller->Scroller().NumberOfCells(), 62)
        << "two stages a row";
    // Finds the cell by the object name it carries for its stage. It searches the view of the
    // first opening, so it cannot serve after the popup has been reopened.
    auto firstStage = [&]() -> EquipmentListCell* {
        for (EquipmentListCell* cell :
             Live<EquipmentListCell>(view._equipmentListUi->GetObject())) {
            if (cell->GetObject().Name() == "Stage_1001")
                return cell;
        }
        return nullptr;
    };
    EquipmentListCell* cell = firstStage();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->_stageNameText->GetText(), Key("co_secret"));
    // Each piece has one part for the owned state and one for the missing state, and they must be
    // opposite. The default equipment includes nothing from this stage, so all four are off.
    for (auto* button : {cell->_weaponUi, cell->_shieldUi, cell->_armorUi, cell->_helmUi}) {
        EXPECT_FALSE(button->_onRoot->ActiveSelf());
        EXPECT_TRUE(button->_offRoot->ActiveSelf());
    }
    // Owning the stage's weapon reveals the name and that piece only (read when reopened).
    world.Back();
    world.Seconds(0.5f);
    // The piece is added while the popup is closed, so the next opening builds its rows with it.
    PlayingUser().EquipmentData().AddOrUpdateEquipment(NewEquipmentData(20011, 8, 0, 90, {}));
    StorageView& again = Open();
    Tap(*again.EquipmentListTab->Button());
    // The earlier pointer belonged to the closed popup. Clearing it makes sure that a match comes
    // from the new one.
    cell = nullptr;
    for (EquipmentListCell* c : Live<EquipmentListCell>(again._equipmentListUi->GetObject())) {
        if (c->GetObject().Name() == "Stage_1001")
            cell = c;
    }
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->_stageNameText->GetText(), Key("co_secret"));
    // One owned piece reveals the stage's name but not its other pieces, so shield and helm stay
    // off.
    EXPECT_TRUE(cell->_weaponUi->_onRoot->ActiveSelf());
    EXPECT_FALSE(cell->_shieldUi->_onRoot->ActiveSelf());
    EXPECT_FALSE(cell->_helmUi->_onRoot->ActiveSelf());
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(StorageScreenTest, PercentagesHaveTwoPlacesHalvesAwayFromZero) {
    struct Case {
        const char* ratio;
        const char* percent;
        const char* bonus;
    };
    // 0.12345 is 12.345 percent, a half in the third place, and goes up to 12.35; rounding halves
    // to the even digit would give 12.34. Its bonus is 6.1725 and becomes 6.17. For 0.0001 the
    // bonus is exactly 0.005 and goes up to 0.01, while 0.00005 gives 0.0025 and drops to zero.
    const Case cases[] = {
        {"0.12345", "12.35%", "+6.17%"}, {"0", "0.00%", "+0.00%"},
        {"1", "100.00%", "+50.00%"},     {"0.00005", "0.01%", "+0.00%"},
        {"0.5", "50.00%", "+25.00%"},    {"0.0001", "0.01%", "+0.01%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        // The ratio is read from text as a decimal, so the halves are exact. A binary fraction
        // would lie slightly to one side of them and decide the rounding by accident.
        const Decimal ratio = Decimal::Parse(c.ratio);
        EXPECT_EQ(EquipmentFooterUi::FormatPercent(ratio), c.percent);
        // The bonus function takes a number that is already in percent, so the ratio is multiplied
        // by 50 here, while the other function gets the bare ratio and scales it itself.
        EXPECT_EQ(EquipmentFooterUi::FormatBonusPercent(ratio * Decimal(50)), c.bonus);
    }
}

TEST_F(StorageScreenTest, TheBackKeyClosesAnItemDetailFirstThenOnlyTheStorage) {
    StorageView& view = Open();
    const auto rows = Live<NonHealItemUi>(*view._consumableItemListUi->_nonHealItemListRoot);
    ASSERT_FALSE(rows.empty());
    Tap(*rows.front()->_button);
    world.Seconds(0.5f);
    // Counts details on the shared front canvas and on the storage's own, so the test holds
    // wherever the popup is placed. It reads the storage's view and may run only while that is
    // open.
    auto details = [&] {
        return Live<IconPopup>(FrontCanvas::Instance()->GetObject()).size() +
               Live<IconPopup>(view.UiCanvas()->GetObject()).size();
    };
    EXPECT_EQ(details(), 1u) << "the item's detail";
    world.Back();
    world.Seconds(0.5f);
    EXPECT_EQ(details(), 0u);
    EXPECT_EQ(world.Top()->FindRootComponent<StorageModel>(), &Model()) << "still open";
    world.Back();
    world.Seconds(0.5f);
    // The second press reaches the storage, now that no detail lies over it.
    EXPECT_EQ(world.Top()->FindRootComponent<StorageModel>(), nullptr);
    EXPECT_NE(world.TopView(), nullptr) << "the screen below stays";
    // The screen below must have received neither press: the first was used up by the detail and
    // the second by the storage.
    EXPECT_EQ(world.TopView()->backKeys, 0);
    EXPECT_TRUE(world.exceptions.empty());
}

}  // namespace
}  // namespace quorbit::test
