// The library and its monster collection and detail on a headless scene stack: which
// monsters a collection knows, its pages and dots, the list a tap hands the detail, the
// detail's lines by defeated count, its pager and attack, the candle's switch, the
// mascot's lines and faces, and the back key in each state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "app/SceneLoader.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "data/random/SeededRandomGenerator.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Runtime.h"
#include "engine/skeleton/Skin.h"
#include "player/UserData.h"
#include "scenes/common/CollectionParts.h"
#include "scenes/pet/PetCollectionScene.h"
#include "scenes/progression/library/LibraryScene.h"
#include "scenes/progression/library/MonsterCollectionScene.h"
#include "scenes/progression/library/MonsterDetailScene.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit::test {
namespace {

using Library::LibraryModel;
using Library::LibraryView;
using MonsterCollection::MonsterCollectionModel;
using MonsterCollection::MonsterCollectionType;
using MonsterCollection::MonsterCollectionView;
using MonsterDetailScene::MonsterDetailLines;
using MonsterDetailScene::MonsterDetailModel;
using MonsterDetailScene::MonsterDetailView;
using quorbit::testing::UiTestWorld;

// The one id here from the 3xxxxxx range. Its master row has is_player_spine set to 1, so it takes
// an icon by personality and a figure of its own in the detail, yet it is listed in the normal
// collection.
constexpr std::int32_t kAvatarMonster = 3001011;

// Fixture for the model tests, which need only a login and a written save, and for the screen
// tests, which call OpenWorld to get a scene stack. Model tests never create a world, so the world
// pointer stays null in them.
class LibraryTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
    }
    void TearDown() override {
        // The world goes first, while what the base fixture set up still stands; the reverse order
        // of SetUp.
        world.reset();
        PlayerTest::TearDown();
    }
    // The player of the e2e fixture, with these defeated counts (JSON object text).
    void LoadPlayer(const std::string& defeated, const std::string& more = "") {
        // The two texts are pasted into the JSON object as they are. A non-empty "more" must
        // therefore begin with a comma, as in , "stage_data": {...}, or the save is no valid JSON.
        WriteSave(R"({"has_finished_initial_tutorial": true, "defeated_monster_count": )" +
                  defeated + more + "}");
        // The save has to be written before this reset. The next Instance() call then builds the
        // player anew, where a player kept from an earlier load would still carry its old counts.
        UserData::ResetForTesting();
        UserData::Instance();
    }
    // A world with the library below, for a player with these defeated counts; the
    // scenes are the game's own.
    void OpenWorld(const std::string& defeated, const std::string& more = "") {
        // The old world is destroyed before the new one is built. Assigning the new one directly
        // would construct it while the old one is still alive. Views and models taken from the old
        // world must not be used after this.
        world.reset();
        world = std::make_unique<UiTestWorld>();
        Login();  // the fresh world forgot the server time
        LoadPlayer(defeated, more);
        auto& scenes = engine::Runtime::Instance().Scenes();
        // Only the scenes registered here exist for the library. The credit roll is left out on
        // purpose of a later test, which expects its button to be hidden.
        scenes.Register("Library", Library::Build);
        scenes.Register("MonsterCollection", MonsterCollection::Build);
        scenes.Register("MonsterDetail", MonsterDetailScene::Build);
        scenes.Register("PetCollection", PetCollectionScene::Build);
        // Home is a bare screen that counts its loads, so a test can tell that leaving the library
        // loaded it exactly once.
        world->RegisterScreen("Home", [this](engine::Object&) { ++homeLoads; });
        world->Open("Library");
        world->Seconds(0.5f);
    }
    std::string TopName() const { return world->Top() ? world->Top()->Name() : ""; }
    template <class T>
    T* Top() const {
        // Gives null when no scene is on the stack, so tests assert on the view they get before
        // they use it.
        return world->Top() ? world->Top()->FindRootComponent<T>() : nullptr;
    }
    // The library has to be the top scene, since its model is used here without a check. The 0.6
    // seconds let the show animation finish; a test that needs the animation still running calls
    // the model itself and waits only a few frames.
    MonsterCollectionView* OpenCollection(MonsterCollectionType type) {
        Top<LibraryModel>()->AddMonsterCollectionScene(type);
        world->Seconds(0.6f);
        return Top<MonsterCollectionView>();
    }
    // Flattens the pages in their order. With 20 places to a page, index 21 is page 1, place 1,
    // both counted from zero; tests use this to turn an index into a tap position.
    static std::vector<std::int32_t> Listed(const MonsterCollectionModel& model) {
        std::vector<std::int32_t> ids;
        for (const auto& page : model.PageCellDataList())
            for (const auto& icon : page.MonsterIconDataList)
                ids.push_back(icon.MonsterId);
        return ids;
    }

    std::unique_ptr<UiTestWorld> world;
    int homeLoads = 0;
};

// ---- the collection's list

TEST_F(LibraryTest, TheShippedNormalCollectionHoldsElevenPagesAndCountsTheKnownOnes) {
    // Two ids from the 1xxxxxx range and the avatar, one of them defeated often and two just once:
    // all three count as known. The 215 monsters fill ten pages of 20 and leave 15 for the
    // eleventh.
    LoadPlayer(R"({"1001001": 12, "1001002": 1, "3001011": 1})");
    MonsterCollectionModel model;
    model.InitMonsterList(MonsterCollectionType::Normal);
    EXPECT_EQ(model.TotalMonsterCount(), 215);
    EXPECT_EQ(model.VisibleMonsterCount(), 3);
    ASSERT_EQ(model.PageCellDataList().size(), 11u);
    EXPECT_EQ(model.PageCellDataList().back().MonsterIconDataList.size(), 15u);
    // Each number is padded to two digits and no further: 3 becomes 03, while 215 keeps its three
    // digits.
    EXPECT_EQ(CollectionLists::CountText(model.VisibleMonsterCount(), model.TotalMonsterCount()),
              "03/215");
    // The stage type is worked out from the monster's own id, so this checks the filter
    // independently of the list that the model built.
    for (const std::int32_t id : Listed(model)) {
        const StageType type = SettingDataUtil::CalcStageType(SettingDataUtil::CalcStageId(id));
        EXPECT_NE(type, StageType::Bug) << id;
    }
    const auto ids = Listed(model);
    EXPECT_NE(std::find(ids.begin(), ids.end(), kAvatarMonster), ids.end())
        << "the infinite trial's monsters are in the normal collection";

    // The same model is filled a second time. The list must be replaced, not added to: one id left
    // over from the normal collection would fail the range check below, where 2001001 / 1000000
    // gives 2.
    model.InitMonsterList(MonsterCollectionType::Bug);
    ASSERT_GT(model.TotalMonsterCount(), 0);
    // The three defeated monsters all belong to the normal collection, so none of them may count
    // here.
    EXPECT_EQ(model.VisibleMonsterCount(), 0);
    for (const std::int32_t id : Listed(model))
        EXPECT_EQ(id / 1000000, 2) << id;
}

TEST_F(LibraryTest, AMonsterIsKnownFromTheMasterCountOnAndNeverWithANegativeCount) {
    // The count has to be zero or more and reach the required number. The two large values catch a
    // cut to 32 bits: 1 << 40 would become 0 and the largest 64-bit value would become -1, and
    // both would wrongly read as unknown.
    const struct {
        std::int64_t defeated;
        std::int32_t required;
        bool visible;
    } cases[] = {
        {0, 1, false},
        {1, 1, true},
        {0, 0, true},  // never defeated, nothing asked
        {-1, 0, false},
        {std::numeric_limits<std::int64_t>::max(), 1, true},
        {std::int64_t{1} << 40, 2000000000, true},  // compared as 64-bit
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonsterCollectionModel::IsVisible(c.defeated, c.required), c.visible)
            << c.defeated << " of " << c.required;
}

TEST_F(LibraryTest, ACountForAMonsterWithoutARowIsIgnored) {
    // Only the first id has a row. The other two counts must raise neither the total nor the
    // number of known monsters, so a save naming such ids still shows 1 of 215.
    LoadPlayer(R"({"1001001": 1, "1999999": 40, "9001001": 3})");
    MonsterCollectionModel model;
    model.InitMonsterList(MonsterCollectionType::Normal);
    EXPECT_EQ(model.TotalMonsterCount(), 215);
    EXPECT_EQ(model.VisibleMonsterCount(), 1);
}

TEST_F(LibraryTest, ATapHandsTheDetailEveryKnownMonsterAndTheTappedOnesPlaceAmongThem) {
    MonsterCollectionModel model;
    // The first fill, with nothing defeated, only serves to learn the ids by position. Defeats
    // change which monsters are known, not their order, so the positions still hold for the second
    // fill.
    LoadPlayer("{}");
    model.InitMonsterList(MonsterCollectionType::Normal);
    const auto ids = Listed(model);
    // Known: two on page 1, the third one on page 2 at its second place.
    LoadPlayer("{\"" + std::to_string(ids[3]) + "\": 1, \"" + std::to_string(ids[21]) +
               "\": 2, \"" + std::to_string(ids[10]) + "\": 5}");
    model.InitMonsterList(MonsterCollectionType::Normal);
    // Page 1, place 1 is 1 * 20 + 1 = 21 in the flat list. Among the known ones, at 3, 10 and 21,
    // that monster is the third, hence index 2. The save names them in another order, which must
    // not show in the result.
    const auto detail = model.DetailListFor(1, 1);
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(detail->monsterIds, (std::vector<std::int32_t>{ids[3], ids[10], ids[21]}));
    EXPECT_EQ(detail->index, 2);
    EXPECT_FALSE(model.DetailListFor(0, 0).has_value()) << "not known: no reaction";
    // Place 20 is one past the last place of a page and must not run over into page 1; page 11 is
    // one past the last page, 10.
    EXPECT_FALSE(model.DetailListFor(0, 20).has_value());
    EXPECT_FALSE(model.DetailListFor(11, 0).has_value());
}

TEST_F(LibraryTest, OpeningCountsTheCollectionMissionAndSaves) {
    PlayingUser();
    // Read afresh at each call, so the same lambda gives the value before and after.
    const auto progress = [] {
        return UserData::Instance().MissionData().GetTotalMissionProgress(
            MissionType::OpenCollection, 0);
    };
    const auto before = progress();
    MonsterCollectionModel model;
    model.InitMonsterList(MonsterCollectionType::Normal);
    // The mission count and the save belong to Init alone. InitMonsterList can therefore be called
    // again and again, as other tests here do, without counting a further opening.
    EXPECT_EQ(SavedText(), "") << "building the list saves nothing";
    model.Init();
    EXPECT_EQ(progress(), before + 1);
    EXPECT_NE(SavedText().find("\"mission_data\""), std::string::npos);
}

TEST_F(LibraryTest, AMonsterDrawnWithThePlayersLookTakesTheIconOfThePersonality) {
    const auto& monsters = MasterData::Instance().Monster();
    ASSERT_NE(monsters.ByID(kAvatarMonster), nullptr);
    ASSERT_EQ(monsters.ByID(kAvatarMonster)->is_player_spine, 1);
    // The second argument is the personality. It is appended only for a row with is_player_spine
    // set; the ordinary monster below gets the same 2 and its name stays without a suffix.
    EXPECT_EQ(CollectionParts::MonsterIconName(*monsters.ByID(kAvatarMonster), 2),
              "monster_icon_3001011_2");
    EXPECT_EQ(CollectionParts::MonsterIconName(*monsters.ByID(1001001), 2), "monster_icon_1001001");
}

// ---- the detail's lines

TEST_F(LibraryTest, EachDetailLineAppearsAtItsOwnCountAndTheDropLineOnlyForADrop) {
    const MonsterSettingData& row = *MasterData::Instance().Monster().ByID(1001001);
    // The table below expects a drop line at count 10, which makes sense only for a row that has
    // an item to drop.
    ASSERT_NE(row.drop_item_id, 0);
    // Each line has its own threshold, and a line once shown stays shown at higher counts. The
    // rows for 1, 2 and 3 fix the description at exactly 2 and the reward at exactly 3. The
    // largest count guards against a narrowing that would turn it negative and hide everything.
    const struct {
        std::int64_t count;
        bool desc, reward, agi, drop;
    } cases[] = {
        {1, false, false, false, false},
        {2, true, false, false, false},
        {3, true, true, false, false},
        {5, true, true, true, false},
        {10, true, true, true, true},
        {std::numeric_limits<std::int64_t>::max(), true, true, true, true},
    };
    for (const auto& c : cases) {
        const MonsterDetailLines lines = MonsterDetailLines::For(row, c.count);
        EXPECT_EQ(lines.showsDesc, c.desc) << c.count;
        EXPECT_EQ(lines.showsReward, c.reward) << c.count;
        EXPECT_EQ(lines.showsAgi, c.agi) << c.count;
        EXPECT_EQ(lines.showsDrop, c.drop) << c.count;
    }
    // The content check refuses such a row; the panel does not count on it.
    MonsterSettingData noDrop = row;
    // Changed on a copy, so the shared master row stays as it is for other tests. A count of 1000
    // is far over the drop threshold, which leaves the missing item as the only reason to hide the
    // line.
    noDrop.drop_item_id = 0;
    EXPECT_FALSE(MonsterDetailLines::For(noDrop, 1000).showsDrop) << "no item, no \"item_0\" line";
}

// ---- on screen

TEST_F(LibraryTest, ThePopupHasADotAPageAndRefillsItsOwnSlotsWhenPaging) {
    // Two of the known monsters sit at the start of the list and the avatar on the last page. That
    // gives the last page something to tap further down.
    OpenWorld(R"({"1001001": 12, "1001002": 1, "3001011": 1})");
    ASSERT_EQ(TopName(), "Library");
    MonsterCollectionView* view = OpenCollection(MonsterCollectionType::Normal);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_pageIndexObjectList.size(), 11u);
    EXPECT_EQ(view->_countText->GetText(), "03/215");
    EXPECT_EQ(view->_countBase->GetColor(), MonsterCollectionView::NormalCollectionCountBaseColor);
    EXPECT_EQ(view->CurrentPageIndex(), 0);
    // Takes inactive slots too, so the comparison below covers the whole set. The tapping loop has
    // to sort out the inactive ones itself.
    const auto slots = [&] {
        return view->UiCanvas()
            ->GetObject()
            .GetComponentsInChildren<MonsterCollection::MonsterCollectionIconUi>(true);
    };
    // Pages 0 to 1, back to 0, then over the start to 10. The slots are noted after the first
    // turn, so any slot created or dropped by the later turns shows up as a different pointer
    // list.
    view->_scroller->ShowNextIndex();
    world->Seconds(0.6f);
    const auto icons = slots();
    view->_scroller->ShowPrevIndex();
    world->Seconds(0.6f);
    view->_scroller->ShowPrevIndex();  // back over the start: the last page
    world->Seconds(0.6f);
    EXPECT_EQ(view->CurrentPageIndex(), 10);
    EXPECT_EQ(slots(), icons) << "the same slots, refilled";
    // A refilled slot answers for the page and the place it shows now.
    std::vector<std::pair<std::int32_t, std::int32_t>> tapped;
    // Replaces the view's handler, so taps from here on are only recorded and no detail opens over
    // the collection while the loop is still tapping.
    view->OnClickMonsterCell = [&](std::int32_t page, std::int32_t place) {
        tapped.emplace_back(page, place);
    };
    for (MonsterCollection::MonsterCollectionIconUi* icon : slots()) {
        // Only the icon of a known monster has an interactable button, so the loop skips the
        // unknown ones as well as the slots not on show.
        if (icon->GetObject().ActiveInHierarchy() && icon->_selectButton->IsInteractable())
            Tap(*world, *icon->_selectButton);
    }
    ASSERT_FALSE(tapped.empty()) << "page 11 shows a known monster";
    for (const auto& [page, place] : tapped) {
        // Pages count from zero: the eleventh is 10. A slot that kept the page of an earlier fill
        // would report 0 or 1 here.
        EXPECT_EQ(page, 10);
        EXPECT_GE(place, 0);
        EXPECT_LT(place, 20);
    }
    // The streamed text is evaluated only when the check fails, that is when the list has an
    // entry, so front() is never called on an empty list.
    EXPECT_TRUE(world->exceptions.empty()) << world->exceptions.front();
}

TEST_F(LibraryTest, TheBugCollectionWearsItsColourAndACollectionWithoutMonstersHasNoPages) {
    // The ids are collected before the reload below, because removing rows while walking the same
    // table would pull it away under the loop.
    std::vector<std::int32_t> bugMonsters;
    for (const auto& [id, row] : MasterData::Instance().Monster())
        if (id / 1000000 == 2)
            bugMonsters.push_back(id);
    // The rows have to be gone before OpenWorld, since the collection reads the master data when
    // it builds its list.
    LoadMasterData([&](OverlayMasterDataSource& source) {
        for (const std::int32_t id : bugMonsters)
            source.RemoveRow("master/Monster.json", id);
    });
    OpenWorld("{}");
    MonsterCollectionView* view = OpenCollection(MonsterCollectionType::Bug);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_countBase->GetColor(), MonsterCollectionView::HardCollectionCountBaseColor);
    EXPECT_EQ(view->_countText->GetText(), "00/00");
    EXPECT_TRUE(view->_pageIndexObjectList.empty());
    // An empty optional rather than page 0: with no pages there is no index to name, and callers
    // have to handle that.
    EXPECT_FALSE(view->CurrentPageIndex().has_value()) << "no page was ever reported";
    // The button still takes a tap when there is nothing to page through; the tap must pass
    // without an exception.
    Tap(*world, *view->_showNextButton);
    world->Seconds(0.5f);
    EXPECT_TRUE(world->exceptions.empty()) << world->exceptions.front();
}

TEST_F(LibraryTest, TheDetailOfOneMonsterPagesWithoutAFadeAndWrapsFromTheLast) {
    OpenWorld(R"({"1001002": 1})");
    ASSERT_NE(OpenCollection(MonsterCollectionType::Normal), nullptr);
    // Page 0, place 1 is 1001002, the only known monster, though it is the second in the
    // collection.
    Top<MonsterCollectionModel>()->ShowMonsterDetail(0, 1);
    world->Seconds(0.8f);
    ASSERT_EQ(TopName(), "MonsterDetail");
    // Library, collection and detail lie on top of each other; opening the detail does not unload
    // the two below.
    EXPECT_EQ(engine::Runtime::Instance().Scenes().LoadedCount(), 3u);
    auto* model = Top<MonsterDetailModel>();
    auto* view = Top<MonsterDetailView>();
    ASSERT_TRUE(model && view);
    // A single id is put in twice, which gives the scroller a second page to turn to. Paging then
    // leads from the monster to itself.
    EXPECT_EQ(model->MonsterIdList(), (std::vector<std::int32_t>{1001002, 1001002}));
    MonsterDetailScene::MonsterDetailInfoUi& info = *view->_monsterDetailInfoUi;
    EXPECT_EQ(info.DisplayedMonsterId(), 1001002);
    EXPECT_FALSE(info._descText->GetObject().ActiveSelf()) << "defeated once: no description";
    EXPECT_EQ(info._infoRootCanvasGroup->Alpha(), 1.0f);
    view->_monsterScroller->ShowNextIndex();
    // Six frames are still inside the page turn. If the panel faded for this turn, its alpha would
    // be below 1 here, whereas after the full wait it would be back at 1 and prove nothing.
    world->Frames(6);
    EXPECT_EQ(info._infoRootCanvasGroup->Alpha(), 1.0f) << "the same monster: no fade";
    world->Seconds(0.5f);

    // Closed: the collection shows its arrows again.
    view->PlayCloseAnimation();
    // The closing animation ends with the detail gone from the stack. The pointers to its model,
    // view and panel are not used after this wait.
    world->Seconds(0.5f);
    ASSERT_EQ(TopName(), "MonsterCollection");
    EXPECT_TRUE(Top<MonsterCollectionView>()->_nextArrowImage->ActiveSelf()) << "the arrows return";
    EXPECT_TRUE(world->exceptions.empty()) << world->exceptions.front();
}

TEST_F(LibraryTest, TheDetailWrapsFromTheLastKnownMonsterAndShowsTheAvatarMirroredAtHalfSize) {
    OpenWorld(R"({"1001001": 12, "1001002": 1, "3001011": 1})");
    ASSERT_NE(OpenCollection(MonsterCollectionType::Normal), nullptr);
    // Place 1 is the second of three known monsters, so one step forward reaches the avatar at
    // index 2 and the next one wraps to index 0.
    const auto list = Top<MonsterCollectionModel>()->DetailListFor(0, 1);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->monsterIds, (std::vector<std::int32_t>{1001001, 1001002, kAvatarMonster}));
    Top<MonsterCollectionModel>()->ShowMonsterDetail(0, 1);
    world->Seconds(0.8f);
    auto* view = Top<MonsterDetailView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_monsterDetailInfoUi->DisplayedMonsterId(), 1001002);
    view->_monsterScroller->ShowNextIndex();
    // Long enough for the page turn and for the panel's fade to its next monster.
    world->Seconds(0.8f);
    EXPECT_EQ(view->_monsterDetailInfoUi->DisplayedMonsterId(), kAvatarMonster);
    auto pages = view->UiCanvas()
                     ->GetObject()
                     .GetComponentsInChildren<MonsterDetailScene::MonsterDetailScrollerCell>();
    // Pages are recycled and carry the name of the monster they show now, so the page is looked up
    // by name and not by its position.
    const auto avatar = std::find_if(pages.begin(), pages.end(), [](auto* page) {
        return page->GetObject().Name() == "MonsterPage_3001011";
    });
    ASSERT_NE(avatar, pages.end());
    // The minus sign is the mirroring and 0.5 the size, both held in the x scale.
    EXPECT_EQ((*avatar)->_monsterSkeleton->Transform().LocalScale().x, -0.5f)
        << "the avatar, mirrored at half size";
    view->_monsterScroller->ShowNextIndex();
    world->Seconds(0.8f);
    EXPECT_EQ(view->_monsterDetailInfoUi->DisplayedMonsterId(), list->monsterIds.front());
    EXPECT_TRUE(world->exceptions.empty()) << world->exceptions.front();
}

TEST_F(LibraryTest, APageTurnedBackShowsItsMonsterAgainAndACountChangedMeanwhileIsWrittenAnew) {
    OpenWorld(R"({"1001001": 12, "1001002": 1})");
    ASSERT_NE(OpenCollection(MonsterCollectionType::Normal), nullptr);
    Top<MonsterCollectionModel>()->ShowMonsterDetail(0, 0);
    world->Seconds(0.8f);
    auto* view = Top<MonsterDetailView>();
    ASSERT_NE(view, nullptr);
    MonsterDetailScene::MonsterDetailInfoUi& info = *view->_monsterDetailInfoUi;
    ASSERT_EQ(info.DisplayedMonsterId(), 1001001);
    // The texts of the first fill are kept as the reference for the return to this monster. With
    // two known monsters, a second step forward already wraps back to the first.
    const std::string name = info._nameText->GetText();
    const std::string count = info._defeatedCountText->GetText();
    const std::string desc = info._descText->GetText();
    view->_monsterScroller->ShowNextIndex();
    world->Seconds(0.8f);
    ASSERT_EQ(info.DisplayedMonsterId(), 1001002);
    EXPECT_NE(info._nameText->GetText(), name);
    EXPECT_FALSE(info._descText->GetObject().ActiveSelf()) << "defeated once: no description";
    // Kept for the last part, where the same monster must show another count.
    const std::string onceCount = info._defeatedCountText->GetText();

    // Back to the first: the same texts as the first time.
    view->_monsterScroller->ShowNextIndex();
    world->Seconds(0.8f);
    ASSERT_EQ(info.DisplayedMonsterId(), 1001001);
    EXPECT_EQ(info._nameText->GetText(), name);
    EXPECT_EQ(info._defeatedCountText->GetText(), count);
    EXPECT_TRUE(info._descText->GetObject().ActiveSelf());
    EXPECT_EQ(info._descText->GetText(), desc);

    // The second one defeated again meanwhile: its lines follow its new count.
    for (int i = 0; i < 11; ++i)
        UserData::Instance().IncrementDefeatedMonsterCount(1001002);
    // One defeat from the save and eleven more make 12. The detail stays open all the while, so
    // the panel has to read the count again when the monster returns instead of reusing what it
    // wrote at 1.
    view->_monsterScroller->ShowNextIndex();
    world->Seconds(0.8f);
    ASSERT_EQ(info.DisplayedMonsterId(), 1001002);
    EXPECT_NE(info._defeatedCountText->GetText(), onceCount);
    EXPECT_NE(info._defeatedCountText->GetText().find("12"), std::string::npos)
        << info._defeatedCountText->GetText();
    EXPECT_TRUE(info._descText->GetObject().ActiveSelf()) << "twelve times: the description";

    // A recycled page still attacks when tapped.
    auto pages = view->UiCanvas()
                     ->GetObject()
                     .GetComponentsInChildren<MonsterDetailScene::MonsterDetailScrollerCell>();
    const auto shown = std::find_if(pages.begin(), pages.end(), [](auto* page) {
        return page->GetObject().Name() == "MonsterPage_1001002";
    });
    ASSERT_NE(shown, pages.end());
    // The tap goes to a point on the screen, the centre of the button, so it has to find its way
    // to the recycled page as a real touch would.
    world->Tap((*shown)->_attackButton->Transform().WorldRect().Center());
    // Two frames let the attack begin and are too few for it to end.
    world->Frames(2);
    EXPECT_TRUE((*shown)->IsAttacking());
    EXPECT_TRUE(world->exceptions.empty()) << world->exceptions.front();
}

TEST_F(LibraryTest, TheDetailsPagesShareTheSkinsTheyMakeAndEachHasTheAvatarFromItsFirstFill) {
    const auto pagesOf = [](MonsterDetailView& view) {
        return view.UiCanvas()
            ->GetObject()
            .GetComponentsInChildren<MonsterDetailScene::MonsterDetailScrollerCell>();
    };
    // Finds the avatar's figure by its object name under the skeleton root. Null means that the
    // page never made one, which is the expected result when the list holds no avatar.
    const auto avatarOf = [](MonsterDetailScene::MonsterDetailScrollerCell& page) {
        engine::Object* o = page._monsterSkeletonRoot->Owner().Find("AvatarSkeleton");
        return o ? o->GetComponent<engine::SkeletonGraphic>() : nullptr;
    };
    // A missing figure or skeleton gives null instead of a crash. The null then lands in the set
    // of skins, where the checks after each loop find it.
    const auto skinOf = [](const engine::SkeletonGraphic* g) -> const engine::Skin* {
        return g && g->GetSkeleton() ? g->GetSkeleton()->GetSkin() : nullptr;
    };
    // One monster, held twice: both pages wear the one skin made for it.
    OpenWorld(R"({"1001002": 1})");
    ASSERT_NE(OpenCollection(MonsterCollectionType::Normal), nullptr);
    Top<MonsterCollectionModel>()->ShowMonsterDetail(0, 1);
    world->Seconds(0.8f);
    auto* view = Top<MonsterDetailView>();
    ASSERT_NE(view, nullptr);
    // Sets of pointers: one entry in the skins means that all pages seen share one object, while
    // the pages themselves must number at least two for that to say anything.
    std::set<const engine::Skin*> skins;
    std::set<const void*> shown;
    // Four turns bring both copies of the monster into view, on more than one page object.
    for (int turn = 0; turn < 4; ++turn) {
        for (auto* page : pagesOf(*view)) {
            if (!page->GetObject().ActiveInHierarchy())
                continue;
            shown.insert(page);
            EXPECT_EQ(avatarOf(*page), nullptr) << "no avatar listed: no avatar figure";
            skins.insert(skinOf(page->_monsterSkeleton));
        }
        view->_monsterScroller->ShowNextIndex();
        world->Seconds(0.8f);
    }
    EXPECT_GE(shown.size(), 2u);
    EXPECT_EQ(skins.size(), 1u);
    // Needed next to the size check: if no page had a skin, the set would hold a single null and
    // its size would be 1 as well.
    EXPECT_NE(*skins.begin(), nullptr);

    // With the avatar listed every page has its figure from its first fill, and every page
    // that shows it wears the one skin it was dressed in.
    OpenWorld(R"({"1001001": 12, "1001002": 1, "3001011": 1})");
    ASSERT_NE(OpenCollection(MonsterCollectionType::Normal), nullptr);
    Top<MonsterCollectionModel>()->ShowMonsterDetail(0, 0);
    world->Seconds(0.8f);
    // The second OpenWorld destroyed the first world and its view, so the pointer is taken again.
    // The sets below are new for the same reason.
    view = Top<MonsterDetailView>();
    ASSERT_NE(view, nullptr);
    std::set<const engine::Skin*> avatarSkins;
    std::set<const void*> avatarPages;
    // Turn t shows entry t % 3 of the three known monsters, so the avatar at index 2 comes up at
    // turns 2 and 5. It has to appear on two different page objects for the check on the shared
    // skin to count.
    for (int turn = 0; turn < 7; ++turn) {
        for (auto* page : pagesOf(*view)) {
            if (!page->GetObject().ActiveInHierarchy())
                continue;
            // Checked on each active page, whichever monster it shows: the figure is made at the
            // first fill because the avatar is in the list, not when its turn comes.
            EXPECT_NE(avatarOf(*page), nullptr) << page->GetObject().Name();
            if (page->GetObject().Name() == "MonsterPage_3001011") {
                avatarPages.insert(page);
                avatarSkins.insert(skinOf(avatarOf(*page)));
            }
        }
        view->_monsterScroller->ShowNextIndex();
        world->Seconds(0.8f);
    }
    EXPECT_GE(avatarPages.size(), 2u);
    EXPECT_EQ(avatarSkins.size(), 1u);
    EXPECT_NE(*avatarSkins.begin(), nullptr);
    EXPECT_TRUE(world->exceptions.empty()) << world->exceptions.front();
}

TEST_F(LibraryTest, ADefeatedCountAsLargeAsItGetsPrintsInFull) {
    // The largest signed 64-bit number. All 19 digits must survive loading and printing; a detour
    // through a double would round it up to ...808.
    OpenWorld(R"({"1001001": 9223372036854775807})");
    ASSERT_NE(OpenCollection(MonsterCollectionType::Normal), nullptr);
    Top<MonsterCollectionModel>()->ShowMonsterDetail(0, 0);
    world->Seconds(0.8f);
    auto* view = Top<MonsterDetailView>();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->_monsterDetailInfoUi->_defeatedCountText->GetText().find("9223372036854775807"),
              std::string::npos)
        << view->_monsterDetailInfoUi->_defeatedCountText->GetText();
    // The highest count is over each threshold, so the drop line shows; a count that had turned
    // negative would hide it.
    EXPECT_TRUE(view->_monsterDetailInfoUi->_dropItemText->GetObject().ActiveSelf());
}

// ---- the library

TEST_F(LibraryTest, TheBugEntriesAppearOnlyOnceABugStageIsUnlocked) {
    // Taken from the master data, so the case still holds when normal stages are added.
    const std::int32_t lastNormal = SettingDataUtil::GetLastNormalStageId();
    const struct {
        std::string cleared;
        bool bug;
    } cases[] = {{"[1001]", false}, {"[1001, " + std::to_string(lastNormal) + "]", true}};
    for (const auto& c : cases) {
        // Each case gets a world and a player of its own, because the library is opened anew for
        // the cleared list in question.
        OpenWorld("{}", R"(, "stage_data": {"cleared_stage_id_list": )" + c.cleared + "}");
        // Checks the player's own rule first. If this fails, the fault lies in the stage data and
        // not in what the library shows.
        ASSERT_EQ(UserData::Instance().IsBugStageAppeared(), c.bug) << c.cleared;
        auto* view = Top<LibraryView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->_bugMonsterListRoot->ActiveSelf(), c.bug) << c.cleared;
        EXPECT_EQ(view->_hardPetListRoot->ActiveSelf(), c.bug) << c.cleared;
        EXPECT_EQ(view->CreditRollButton->GetObject().ActiveSelf(), false)
            << "the roll is not registered in this world";
        EXPECT_TRUE(view->AddNormalPetCollectionSceneButton->GetObject().ActiveSelf());
    }
}

TEST_F(LibraryTest, TheCandleAsksWithTheStateBeforeSavesEachToggleAndACancelChangesNothing) {
    OpenWorld("{}");
    auto* view = Top<LibraryView>();
    // The save has no entry for the rare boss, so this is the default: it may appear.
    ASSERT_TRUE(UserData::Instance().IsRareBossAppearable());
    EXPECT_TRUE(view->RareBossAppearanceOnRoot->ActiveSelf());
    const std::string before = SavedText();

    // The question's key names the state before the change: toggle_on is asked while the switch is
    // on. The text is looked up by key, so the test does not depend on the wording.
    Top<LibraryModel>()->ConfirmToToggleRareBossAppearance();
    world->Seconds(0.4f);
    EXPECT_NE(
        NewestPopupBody(*world).find(LocalizedString::Instance().Get("li_rare_boss_toggle_on")),
        std::string::npos);
    world->Back();  // the back key cancels
    world->Seconds(0.4f);
    EXPECT_TRUE(OpenPopups(*world).empty());
    EXPECT_EQ(SavedText(), before) << "a cancel saves nothing";
    EXPECT_TRUE(UserData::Instance().IsRareBossAppearable());

    // The question follows the state before the toggle, the message and the flag the state after
    // it. The second step switches back, so both directions are covered.
    const struct {
        const char* question;
        const char* message;
        bool on;
    } steps[] = {{"li_rare_boss_toggle_on", "li_rare_boss_off", false},
                 {"li_rare_boss_toggle_off", "li_rare_boss_on", true}};
    for (const auto& step : steps) {
        Top<LibraryModel>()->ConfirmToToggleRareBossAppearance();
        world->Seconds(0.4f);
        auto popups = OpenPopups(*world);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_NE(NewestPopupBody(*world).find(LocalizedString::Instance().Get(step.question)),
                  std::string::npos);
        // The list holds a general popup type, and the OK button is reached only through
        // CommonPopup.
        auto* confirm = dynamic_cast<CommonPopup*>(popups.back());
        ASSERT_NE(confirm, nullptr);
        Tap(*world, *confirm->OkButton());
        world->Seconds(0.4f);
        EXPECT_EQ(UserData::Instance().IsRareBossAppearable(), step.on);
        EXPECT_EQ(view->RareBossAppearanceOnRoot->ActiveSelf(), step.on);
        // Matches the key and value with no space after the colon, the way the save is written.
        // Looking at the saved text and not at the player shows that the toggle was stored before
        // the message is closed.
        EXPECT_NE(SavedText().find(std::string("\"is_rare_boss_appearable\":") +
                                   (step.on ? "true" : "false")),
                  std::string::npos)
            << "saved at once";
        EXPECT_NE(NewestPopupBody(*world).find(LocalizedString::Instance().Get(step.message)),
                  std::string::npos)
            << step.message;
        world->Back();  // OK of the message
        world->Seconds(0.4f);
        EXPECT_TRUE(OpenPopups(*world).empty());
    }
    EXPECT_EQ(TopName(), "Library");
}

TEST_F(LibraryTest, TheMascotNeverRepeatsALineAndEachPopShowsANewFaceWithoutTouchingTheRules) {
    OpenWorld("{}");  // the mascot's first pop draws from the stream set below: reopen
    // A fixed seed makes the 200 taps below run the same each time. It is set before the
    // reopening, so the first pop draws from it too.
    DataUtil::SetCosmeticRandomGenerator(std::make_shared<SeededRandomGenerator>(1));
    world->Open("Library");
    world->Seconds(0.5f);
    Library::CharaUi& chara = *Top<LibraryView>()->_charaUi;
    // Opening gives the mascot a face but counts no line as said yet, so the first tap may draw
    // any line.
    EXPECT_FALSE(chara.BeforeDisplayedVoiceNumber().has_value());
    ASSERT_TRUE(chara.CurrentFaceId().has_value());
    // Notes the first number a stream with seed 7 gives. The same seed is then installed afresh,
    // and the first draw after all the taps must be this number; had a tap drawn from the rules'
    // stream, the draw would already be further along.
    const std::int32_t ruleDraw = [] {
        auto probe = std::make_shared<SeededRandomGenerator>(7);
        DataUtil::SetRandomGenerator(probe);
        return DataUtil::GetRandomNumber(1, 1000000);
    }();
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(7));
    std::set<std::int32_t> lines;
    for (int i = 0; i < 200; ++i) {
        // Line and face are read just before the tap, so each tap is compared with its direct
        // forerunner. On the first tap the line is still empty, and any number differs from that.
        const auto line = chara.BeforeDisplayedVoiceNumber();
        const auto face = chara.CurrentFaceId();
        chara.OnClickCharaButton();
        ASSERT_NE(chara.BeforeDisplayedVoiceNumber(), line) << "tap " << i;
        ASSERT_NE(chara.CurrentFaceId(), face) << "tap " << i;
        EXPECT_GE(*chara.CurrentFaceId(), 1);
        EXPECT_LE(*chara.CurrentFaceId(), 3);
        lines.insert(*chara.BeforeDisplayedVoiceNumber());
        world->Frame();
    }
    // Over 200 taps each of the four lines must have come up, so avoiding a repeat must not shut
    // one out.
    EXPECT_EQ(lines, (std::set<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(DataUtil::GetRandomNumber(1, 1000000), ruleDraw) << "the rules' stream is untouched";
    // The taps come one frame apart, each starting the pop again; only after this wait has the
    // balloon settled at full size.
    world->Seconds(0.3f);
    EXPECT_EQ(chara._balloonRoot->Transform().LocalScale().x, 1.0f);
}

TEST_F(LibraryTest, TheBackKeyClosesOneThingAtATimeAndNothingDuringAShow) {
    OpenWorld(R"({"1001001": 12})");
    // OpenCollection would wait for the animation to end, so the model is called directly and only
    // four frames pass.
    Top<LibraryModel>()->AddMonsterCollectionScene(MonsterCollectionType::Normal);
    world->Frames(4);
    ASSERT_EQ(TopName(), "MonsterCollection");
    world->Back();  // during the show animation
    world->Seconds(0.6f);
    EXPECT_EQ(TopName(), "MonsterCollection");
    Top<MonsterCollectionModel>()->ShowMonsterDetail(0, 0);
    // The second call comes before the detail has loaded and must be dropped. Otherwise a fourth
    // scene would be on the stack.
    Top<MonsterCollectionModel>()->ShowMonsterDetail(0, 0);  // a double tap
    world->Seconds(0.8f);
    EXPECT_EQ(TopName(), "MonsterDetail");
    EXPECT_EQ(engine::Runtime::Instance().Scenes().LoadedCount(), 3u) << "one detail";
    // From here each press takes one scene off: detail, collection, then from the library to Home.
    // The wait after each lets its animation end, since a press during a show is ignored.
    world->Back();
    world->Seconds(0.6f);
    EXPECT_EQ(TopName(), "MonsterCollection");
    world->Back();
    world->Seconds(0.6f);
    EXPECT_EQ(TopName(), "Library");
    world->Back();
    world->Seconds(0.6f);
    EXPECT_EQ(TopName(), "Home");
    EXPECT_EQ(homeLoads, 1);
    // Blockers are counted, so zero means that each one taken during the animations was given
    // back. One left over would keep the screen from taking touches.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_TRUE(world->exceptions.empty()) << world->exceptions.front();
}

TEST_F(LibraryTest, UnloadingMidAttackAndMidFadeLeavesNoBlockerAndNoRunningMotion) {
    OpenWorld(R"({"1001001": 12, "1001002": 1})");
    ASSERT_NE(OpenCollection(MonsterCollectionType::Normal), nullptr);
    Top<MonsterCollectionModel>()->ShowMonsterDetail(0, 0);
    world->Seconds(0.8f);
    auto* view = Top<MonsterDetailView>();
    ASSERT_NE(view, nullptr);
    auto pages = view->UiCanvas()
                     ->GetObject()
                     .GetComponentsInChildren<MonsterDetailScene::MonsterDetailScrollerCell>();
    ASSERT_FALSE(pages.empty());
    MonsterDetailScene::MonsterDetailScrollerCell& page = *pages.front();
    // The resting place of the figure, noted before the attack moves it.
    const float wait = page._monsterSkeletonWaitPoint->LocalPosition().x;
    page.Attack();
    world->Frames(3);
    page.Attack();  // the second tap of a double tap
    EXPECT_TRUE(page.IsAttacking());
    // A refill has to end the running attack and put the figure back at once. The exact comparison
    // below allows no remainder of the movement.
    page.Init(1001001);  // recycled mid-attack
    EXPECT_FALSE(page.IsAttacking());
    EXPECT_EQ(page._monsterSkeletonRoot->LocalPosition().x, wait);
    // Started again so that an attack is running when the scene goes, and the page turn below adds
    // the panel's fade to it. Both are cut off by the transition two frames later.
    page.Attack();
    view->_monsterScroller->ShowNextIndex();  // the panel starts its fade
    world->Frames(2);
    // This unloads the whole stack, so the view and the page are not touched after it.
    SceneLoader::Instance().TransitionScene("Home");
    world->Seconds(0.5f);
    EXPECT_EQ(TopName(), "Home");
    // One more frame after the unloading: a motion still running on a destroyed object would act
    // here and show up among the exceptions.
    world->Frame();
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_TRUE(world->exceptions.empty()) << world->exceptions.front();
}

}  // namespace
}  // namespace quorbit::test
