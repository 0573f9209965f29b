// Home and stage select on a headless scene stack: Home's entry and first-run guidance,
// its auto-ticket refusal, the stage list by mode, the dream draw's edges, where the
// infinite trial resumes, the cleared-stage guides and the first battle's tutorial step,
// including saved stage ids that no longer have a row.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/list/ScrollRect.h"
#include "player/UserData.h"
#include "player/records/UserItemData.h"
#include "player/records/UserStageData.h"
#include "scenes/home/home/HomeScene.h"
#include "scenes/progression/stage_select/StageSelectModel.h"
#include "scenes/progression/stage_select/StageSelectScene.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/button/VnButton.h"
#include "ui/front/FrontCanvas.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/TipsPopup.h"

namespace quorbit::test {
namespace {

using HomeScene::HomeModel;
using HomeScene::HomeView;
using quorbit::testing::UiTestWorld;
using StageSelectScene::InfiniteTrialResumePointList;
using StageSelectScene::StageSelectCellType;
using StageSelectScene::StageSelectModel;
using StageSelectScene::StageSelectStageCell;
using StageSelectScene::StageSelectView;

// Looks up the expected text by key, so the checks do not depend on the loaded language.
std::string T(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// The shipped row of a table (one row a line) with one integer field set.
std::string RowWith(const std::string& file, std::int32_t id, const std::string& field,
                    std::int32_t value) {
    std::ifstream in(std::string(QUORBIT_SOURCE_DIR) + "/content/" + file);
    std::string line;
    // The comma belongs to the match, so id 100 does not find the row of 1001.
    const std::string head = "{\"id\": " + std::to_string(id) + ",";
    while (std::getline(in, line)) {
        const auto at = line.find(head);
        if (at == std::string::npos)
            continue;
        std::string row = line.substr(at, line.rfind('}') - at + 1);
        // The field must already be in the row as a plain integer, with or without a minus sign.
        // If it is not, the expectation fails and the row comes back unchanged.
        const std::regex pattern("\"" + field + "\": -?[0-9]+");
        EXPECT_TRUE(std::regex_search(row, pattern)) << field;
        // The brackets make a list of one row, the form that PatchRows is given.
        return "[" +
               std::regex_replace(row, pattern, "\"" + field + "\": " + std::to_string(value)) +
               "]";
    }
    ADD_FAILURE() << "no row " << id << " in " << file;
    return "[]";
}

// The button a tutorial step waits for, lifted above the tutorial layer.
VnButton* TutorialButton() {
    FrontCanvas* front = FrontCanvas::Instance();
    if (!front || front->Tutorial().BoundCount() == 0)
        return nullptr;
    // A button already marked for destruction can still hang under the root, so it is skipped and
    // not taken for the bound one.
    for (const auto& child : front->Tutorial().TutorialButtonRoot().Children()) {
        if (auto* button = child->GetComponent<VnButton>(); button && !child->IsDestroyRequested())
            return button;
    }
    return nullptr;
}

// Home and StageSelect are the real scenes here, while Battle is only a registered name to go to.
// Equipment is left out, and Home hides the button of a screen that is not registered.
class RoadScreensTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
        UserData::Instance().InitIfNeeded();
        auto& scenes = engine::Runtime::Instance().Scenes();
        scenes.Register("Home", HomeScene::Build);
        scenes.Register("StageSelect", StageSelectScene::Build);
        world.RegisterScreen("Battle");
    }

    template <class M>
    M* Top() {
        // Looked up afresh on the scene now on top, so a null also tells a test that another
        // screen is showing.
        engine::Scene* top = world.Top();
        return top ? top->FindRootComponent<M>() : nullptr;
    }
    // The open popups of the top scene, newest last.
    std::vector<PopupBase*> Popups() {
        std::vector<PopupBase*> all, open;
        engine::Scene* top = world.Top();
        for (const auto& root : top->RootObjects())
            root->GetComponentsInChildren(all);
        // A closed popup can stay in the tree until its destruction is carried out. Counting it
        // would make the newest popup the wrong one.
        for (PopupBase* p : all)
            if (!p->GetObject().IsDestroyRequested())
                open.push_back(p);
        return open;
    }
    // "(none)" and "(other)" keep a missing popup and one of another kind apart in a failed
    // comparison.
    std::string NewestPopupText() {
        auto popups = Popups();
        if (popups.empty())
            return "(none)";
        if (auto* tips = dynamic_cast<TipsPopup*>(popups.back()))
            return tips->TipsText()->GetText();
        if (auto* message = dynamic_cast<CommonPopup*>(popups.back()))
            return message->BodyText()->GetText();
        return "(other)";
    }
    // Runs the newest popup's OK path directly. The half second after it lets that popup close and
    // the next one in a chain open, which is why tests can call this several times in a row. A
    // failed assertion leaves only this helper, not the test.
    void OkNewest() {
        auto popups = Popups();
        ASSERT_FALSE(popups.empty());
        popups.back()->RunOkPath();
        world.Seconds(0.5f);
    }
    StageSelectView* OpenStageSelect() {
        world.Open("StageSelect");
        world.Frames(2);
        return Top<StageSelectView>();
    }
    // A row without a stage becomes 0, so positions still match the list. 0 / 1000 is 0, so such a
    // row does not upset the checks on the thousands digit.
    std::vector<std::int32_t> CellIds(const StageSelectModel& model) {
        std::vector<std::int32_t> ids;
        for (const auto& c : model.DisplayedStageCellDataList())
            ids.push_back(c.StageId.value_or(0));
        return ids;
    }

    UiTestWorld world;
};

// ---- Home

TEST_F(RoadScreensTest, HomeCountsEachEntryAndItsHookSavesThePhaseOnceAtTheNextTransition) {
    // PlayingUser stands for a player past the tutorial; the first-run test leaves it out, and
    // there the file stays empty.
    UserData& user = PlayingUser();
    world.Open("Home");
    ASSERT_NE(Top<HomeModel>(), nullptr);
    EXPECT_TRUE(static_cast<bool>(SceneLoader::Instance().OnBeforeTransition));
    EXPECT_NE(SavedText(), "") << "the entry is saved once the tutorial is done";
    // This transition runs the hook that Home installed, and the loader must then hold none.
    world.Open("Battle");
    EXPECT_FALSE(static_cast<bool>(SceneLoader::Instance().OnBeforeTransition))
        << "the hook is one-shot";
    world.Open("Home");
    constexpr std::int32_t kLoginHomeMission = 1;  // the daily LoginHome mission
    EXPECT_EQ(user.MissionData().GetProgressByMissionId(kLoginHomeMission), 2)
        << "each entry counts, twice on one day";
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(RoadScreensTest, HomeFirstRunGuidesTheStageButtonAndANewPlayerIsNotSaved) {
    // No PlayingUser call here, so Home meets a new player and starts its first-run guidance.
    world.Open("Home");
    world.Seconds(0.5f);
    EXPECT_EQ(NewestPopupText(), T("tu_home_1_1"));
    OkNewest();
    EXPECT_EQ(NewestPopupText(), T("tu_home_1_2"));
    OkNewest();
    // The button is bound only after both tips are confirmed. It is Home's own button moved to the
    // tutorial layer and not a copy, so the pointers can be compared.
    VnButton* bound = TutorialButton();
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound, Top<HomeView>()->TransitionToStageSelectButton);
    EXPECT_EQ(SavedText(), "");
}

TEST_F(RoadScreensTest, HomeAfterOneClearWritesTheSaveAndNeverBindsAHiddenButton) {
    UserData::Instance().StageData().SaveClearedStage(1001);
    // Recording the clear changes memory only. With the file still empty here, the save found
    // below must come from entering Home.
    ASSERT_EQ(SavedText(), "");
    world.Open("Home");  // "Equipment" is not registered here: its button is hidden
    world.Seconds(0.5f);
    EXPECT_NE(SavedText(), "") << "the clear is written though the tutorial is not done";
    EXPECT_FALSE(Top<HomeView>()->TransitionToEquipmentButton->GetObject().ActiveSelf());
    EXPECT_EQ(NewestPopupText(), T("tu_home_2_1"));
    OkNewest();
    EXPECT_EQ(TutorialButton(), nullptr) << "a hidden button is never bound";
    // A step that binds nothing must not hold a blocker either, or the player could not touch the
    // screen.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

TEST_F(RoadScreensTest, AHundredTicketsRefuseTheVideoWithTheLimit) {
    UserData& user = PlayingUser();
    user.ItemData().ChangeCount(UserItemData::AutoAttackTicketItemId, 100);
    world.Open("Home");
    Top<HomeModel>()->OpenRewardVideoConfirmPopupForFullAuto();
    world.Seconds(0.5f);
    EXPECT_NE(NewestPopupText().find("100"), std::string::npos) << NewestPopupText();
}

// ---- stage select: the model's figures

TEST(InfiniteTrialResumePointListTest, EntriesAndIndexesByRound) {
    // Points every 10 waves over 3 rounds: entry i is 1 + 10 * i, giving 1, 11 and 21, and one
    // empty entry follows them, so the count is 4.
    const InfiniteTrialResumePointList three(10, 3);
    ASSERT_EQ(three.Count(), 4);
    EXPECT_EQ(three.At(0), 1);
    EXPECT_EQ(three.At(1), 11);
    EXPECT_EQ(three.At(2), 21);
    EXPECT_EQ(three.At(3), std::nullopt);
    struct Case {
        std::optional<std::int32_t> point;
        std::int32_t index;
    };
    // IndexOf reverses At. The empty value maps to the last index, 3. 31 would be a fourth round,
    // 12 falls between two points, and 0 and -9 lie below the first, so these four give -1.
    for (const Case c : {Case{1, 0}, Case{21, 2}, Case{std::nullopt, 3}, Case{31, -1}, Case{12, -1},
                         Case{0, -1}, Case{-9, -1}}) {
        EXPECT_EQ(three.IndexOf(c.point), c.index) << c.point.value_or(-1000);
    }
    EXPECT_EQ(InfiniteTrialResumePointList(10, 1).Count(), 2) << "a best score of 0: 1 and empty";
    // The best score at its top: two hundred million rounds, listed without a list.
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    // (2147483647 - 1) / 10 + 1 = 214748365 rounds, and the empty entry makes 214748366. The last
    // point is 1 + 214748364 * 10 = 2147483641, which still fits in 32 bits.
    const InfiniteTrialResumePointList huge(10, (top - 1) / 10 + 1);
    EXPECT_EQ(huge.Count(), 214748366);
    EXPECT_EQ(huge.At(214748364), 2147483641);
    EXPECT_EQ(huge.IndexOf(2147483641), 214748364);
    // One round a wave plus the empty entry would be one more than an int holds, so the count
    // stops at the maximum and the empty entry takes the last index.
    const InfiniteTrialResumePointList everyWave(1, top);
    EXPECT_EQ(everyWave.Count(), top) << "the count stays an int; the latest point stays";
    EXPECT_EQ(everyWave.IndexOf(std::nullopt), top - 1);
}

TEST_F(RoadScreensTest, TheDreamDrawNeverOnAFirstPlayNeverAtZeroAlwaysAtAHundred) {
    constexpr std::int32_t kChangeable = 1011;
    // 0 and 100 turn a random draw into a certain one, so the fifty repeats below must all agree.
    for (const std::int32_t percent : {0, 100}) {
        LoadMasterData([&](OverlayMasterDataSource& source) {
            source.PatchRows("master/General.json", RowWith("master/General.json", 1,
                                                            "dream_appearance_percent", percent));
        });
        // Drops the record of the pass before. Without this, 1011 would already count as played
        // when the 100 percent pass checks a first play.
        UserData::ResetForTesting();
        EXPECT_FALSE(StageSelectModel::IsChangedToDreamStage(kChangeable)) << "first play";
        UserData::Instance().StageData().AddPlayedStageId(kChangeable);
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(StageSelectModel::IsChangedToDreamStage(kChangeable), percent == 100);
        EXPECT_FALSE(StageSelectModel::IsChangedToDreamStage(1001)) << "not changeable";
    }
}

// ---- stage select on screen

TEST_F(RoadScreensTest, EachModeListsItsStagesWithTheTrialAndDreamRowsAndTheLastPlayedCell) {
    UserData& user = PlayingUser();
    StageSelectView* view = OpenStageSelect();
    ASSERT_NE(view, nullptr);
    StageSelectModel& model = *Top<StageSelectModel>();
    auto ids = CellIds(model);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.size(), 63u);
    // The last-played row closes the list even when there is nothing to show; it is then only
    // invisible.
    EXPECT_EQ(model.DisplayedStageCellDataList().back().CellType,
              StageSelectCellType::LastPlayedSelectableStage);
    EXPECT_FALSE(model.DisplayedStageCellDataList().back().IsVisible) << "nothing played yet";
    // The thousands digit tells the kinds of stage apart: 1001 / 1000 = 1 is Normal and 2 is Bug.
    for (const auto id : ids)
        EXPECT_NE(id / 1000, 2) << "no Bug stage in the Normal list";
    EXPECT_NE(std::find(ids.begin(), ids.end(), 3001), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 4001), ids.end()) << "always unselectable";
    const auto& first = model.DisplayedStageCellDataList()[0];
    EXPECT_TRUE(first.IsSelectable && first.WithBadge);
    // Visibility reaches one stage beyond the playable one: the second row is shown locked, the
    // third is hidden.
    const auto& second = model.DisplayedStageCellDataList()[1];
    EXPECT_TRUE(second.IsVisible && !second.IsSelectable) << "locked, its prerequisite playable";
    EXPECT_FALSE(model.DisplayedStageCellDataList()[2].IsVisible);

    // The toggle sets the mode on the player's data and also notes that the player has used it,
    // which the third guide of stage 1060 must not do.
    model.ToggleStageMode();
    EXPECT_EQ(user.StageData().SelectMode(), StageSelectMode::Bug);
    EXPECT_TRUE(user.HasToggledModeOnStageSelect());
    for (const auto id : CellIds(model))
        EXPECT_NE(id / 1000, 1) << "no Normal stage in the Bug list";
    // No frame has run since the toggle, so the view must rebuild its cells within the call, one
    // for each data row.
    EXPECT_EQ(view->Cells().size(), model.DisplayedStageCellDataList().size());
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(RoadScreensTest, TheBannerAdvertCoversNeitherTheLastCellScrolledUpNorTheBackButton) {
    UserData& user = PlayingUser();
    // Clearing all sixty stages makes the list long enough to scroll and brings up guides, which
    // are confirmed before anything is measured.
    for (std::int32_t id = 1001; id <= 1060; ++id)
        user.StageData().SaveClearedStage(id);
    StageSelectView* view = OpenStageSelect();
    ASSERT_NE(view, nullptr);
    world.Seconds(1.0f);
    // Popups() returns its own list, so popups that open or close during an OK do not disturb the
    // loop.
    for (auto* p : Popups())
        p->RunOkPath();
    world.Seconds(1.0f);
    // The banner is 50/320 of the width high at the bottom of the screen.
    const float bannerTop =
        view->UiCanvas()->GetObject().Transform().WorldRect().y + 540.0f * 50 / 320;
    view->_stageCellScrollRect->SetVerticalNormalizedPosition(0);  // scrolled to the end
    world.Frames(2);
    // Hidden cells may follow at the end of the list, so the loop keeps the last visible one it
    // meets.
    const StageSelectStageCell* last = nullptr;
    for (auto* cell : view->Cells())
        if (cell->Data().IsVisible)
            last = cell;
    ASSERT_NE(last, nullptr);
    // 540 * 50 / 320 = 84.375, so the lower edge of the button must sit at least that far above
    // the bottom of the canvas.
    EXPECT_GE(last->SelectButton->Transform().WorldRect().y, bannerTop);
    EXPECT_GE(view->BackButton->Transform().WorldRect().y, bannerTop);
}

TEST_F(RoadScreensTest, SavedStageIdsWithoutARowAreAbsentAndTheirGuideIsConfirmed) {
    UserData& user = PlayingUser();
    user.SetLastPlayedSelectableStageId(1999);  // no such row
    user.StageData().SaveClearedStage(1999);    // a clear whose row went
    ASSERT_NE(OpenStageSelect(), nullptr);
    world.Seconds(0.5f);
    EXPECT_EQ(Popups().size(), 0u);
    // The guide has no stage to speak about, so it is confirmed without a popup and does not come
    // up again at the next visit.
    EXPECT_EQ(user.StageData().ConfirmedGuideClearedStageIdList(), std::vector<std::int32_t>{1999});
    StageSelectModel& model = *Top<StageSelectModel>();
    EXPECT_FALSE(model.DisplayedStageCellDataList().back().IsVisible);
    // The row itself stays at the end of the list, but the saved id is not passed on to it.
    EXPECT_FALSE(model.DisplayedStageCellDataList().back().StageId.has_value());
    EXPECT_TRUE(world.exceptions.empty());
    EXPECT_FALSE(StageSelectModel::IsUnlockedStage(1999));
    model.TransitionToBattle(1999);  // refused, not thrown
    world.Frames(3);
    EXPECT_NE(Top<StageSelectModel>(), nullptr);
}

TEST_F(RoadScreensTest, TheFirstBattleTutorialBindsTheFirstStartableCell) {
    ASSERT_NE(OpenStageSelect(), nullptr);
    world.Seconds(0.5f);
    EXPECT_EQ(NewestPopupText(), T("tu_ss_1_1"));
    OkNewest();
    EXPECT_EQ(NewestPopupText(), T("tu_ss_1_2"));
    OkNewest();
    StageSelectView* view = Top<StageSelectView>();
    ASSERT_NE(view, nullptr);
    VnButton* bound = TutorialButton();
    ASSERT_NE(bound, nullptr);
    const auto cells = view->Cells();
    ASSERT_FALSE(cells.empty());
    // The step binds the cell's own button, so the first cell of the list must be the startable
    // one, stage 1001.
    EXPECT_EQ(bound, cells[0]->SelectButton);
    EXPECT_EQ(cells[0]->Data().StageId, 1001);
}

TEST_F(RoadScreensTest, NoStartableCellBindsNoStep) {
    LoadMasterData([](OverlayMasterDataSource& source) {
        // Stage 1001 now waits for 1060, which a new player has not cleared, so the list has
        // nothing to start.
        source.PatchRows("master/Stage.json", RowWith("master/Stage.json", 1001,
                                                      "required_cleared_stage_id_to_unlock", 1060));
    });
    // Throws away the player data built in SetUp, so the screen opens with a new player under the
    // patched table.
    UserData::ResetForTesting();
    ASSERT_NE(OpenStageSelect(), nullptr);
    world.Seconds(0.5f);
    EXPECT_EQ(Popups().size(), 0u) << "no tips for a step that cannot be bound";
    EXPECT_EQ(TutorialButton(), nullptr);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

TEST_F(RoadScreensTest, TheLastNormalStagesThirdGuideSwitchesToBugAndTheFileGetsItAtTheEnd) {
    UserData& user = PlayingUser();
    // The larger id is cleared first, so a guide that followed the order of clearing would show
    // 1060 and fail below.
    user.StageData().SaveClearedStage(1060);
    user.StageData().SaveClearedStage(1050);
    // Puts the clears and the Normal mode in the file, the state that the later checks on the
    // saved text start from.
    user.Save();
    ASSERT_NE(OpenStageSelect(), nullptr);
    world.Seconds(0.5f);
    // Only the smaller id is guided in this visit.
    EXPECT_EQ(NewestPopupText(),
              LocalizedString::Replace(T("stage_cleared_1050_1"), "next_stage_name",
                                       LocalizeUtil::GetStageName(1051)));
    OkNewest();
    // Stage 1050 has a single guide, so one OK confirms it. 1060 stays unconfirmed and waits for
    // the next visit.
    EXPECT_EQ(user.StageData().ConfirmedGuideClearedStageIdList(), std::vector<std::int32_t>{1050});

    world.Open("StageSelect");
    world.Seconds(0.5f);
    OkNewest();  // 1060, guide 1
    OkNewest();  // guide 2; guide 3 now shows and has switched the list
    EXPECT_EQ(user.StageData().SelectMode(), StageSelectMode::Bug);
    // In memory the mode is already Bug (2), but the file must still say Normal (1) until the
    // third guide is confirmed.
    EXPECT_NE(SavedText().find("\"stage_select_mode\":1"), std::string::npos)
        << "the file keeps the mode while the chain runs";
    OkNewest();  // guide 3
    EXPECT_NE(SavedText().find("\"stage_select_mode\":2"), std::string::npos);
    // The guide made this switch, not the player, so the note that ToggleStageMode leaves must
    // stay unset.
    EXPECT_FALSE(user.HasToggledModeOnStageSelect());
    for (const auto id : CellIds(*Top<StageSelectModel>()))
        EXPECT_NE(id / 1000, 1);
}

TEST_F(RoadScreensTest, TheResumePointTakesTheChosenRowAndTheLastRowClearsIt) {
    UserData& user = PlayingUser();
    // A score of 25 reaches three rounds of ten, so the rows are 1, 11, 21 and the empty one at
    // index 3.
    user.SetInfiniteTrialScore(25);
    user.SetInfiniteTrialResumePoint(31);
    ASSERT_NE(OpenStageSelect(), nullptr);
    StageSelectModel& model = *Top<StageSelectModel>();
    EXPECT_EQ(model.SelectedResumePointIndex(), -1) << "31 is not a point of 1, 11, 21";
    // The index is -1 at this point, so the selection has to be brought into the range of the rows
    // before it opens.
    model.BeginSelectResumePoint();  // opens clamped
    world.Frames(2);
    // The argument is a row and not a wave: row 1 holds 1 + 10 * 1 = 11.
    model.SetInfiniteTrialResumePoint(1);
    EXPECT_EQ(user.InfiniteTrialResumePoint(), 11);
    // Row 3 is the empty entry, and choosing it removes the saved point.
    model.SetInfiniteTrialResumePoint(3);
    EXPECT_EQ(user.InfiniteTrialResumePoint(), std::nullopt);
    model.SetInfiniteTrialResumePoint(4);  // no such row: nothing changes
    EXPECT_EQ(user.InfiniteTrialResumePoint(), std::nullopt);
    EXPECT_TRUE(world.exceptions.empty());
}

}  // namespace
}  // namespace quorbit::test
