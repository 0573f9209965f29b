// The pet collection's list: which monsters it holds, its pages of 20, the counts, and
// the list a tap hands the detail.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/SceneLoader.h"
#include "data/master/MasterData.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "player/UserData.h"
#include "scenes/pet/PetCollectionModel.h"
#include "scenes/pet/PetCollectionScene.h"
#include "scenes/pet/PetDetailScene.h"
#include "support/PetTestSupport.h"
#include "support/UiTestWorld.h"

namespace quorbit::test {
namespace {

using PetCollectionScene::PetCollectionModel;
using PetCollectionScene::PetCollectionType;

// The fixture's model hangs on a bare root object, so the list rules run with no popup. The two
// tests that open a real popup declare a local `model` that hides this one.
class PetCollectionModelTest : public PetTest {
protected:
    void SetUp() override {
        PetTest::SetUp();
        // 1001002 is marked unavailable as a pet, which gives the list test a known id that has to
        // be missing.
        LoadMasterData([](OverlayMasterDataSource& source) {
            MergeRow(source, "master/Monster.json", 1001002, R"({"is_pet_unavailable":1})");
        });
        Login();
        PlayingUser();
        holder = engine::Object::CreateRoot("Collection",
                                            engine::Runtime::Instance().Scenes().Persistent());
        model = holder->AddComponent<PetCollectionModel>();
    }
    // Flattens the pages in order, so with 20 to a page ids[n] is icon n % 20 of page n / 20.
    std::vector<std::int32_t> Listed() {
        std::vector<std::int32_t> ids;
        for (const auto& page : model->PageCellDataList())
            for (const auto& icon : page.PetIconDataList)
                ids.push_back(icon.MonsterId);
        return ids;
    }
    engine::Object* holder = nullptr;
    PetCollectionModel* model = nullptr;
};

TEST_F(PetCollectionModelTest, EachCollectionListsItsStagesPetsInPagesOfTwenty) {
    for (const auto type : {PetCollectionType::Normal, PetCollectionType::Hard}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The same model is initialised twice, so the second call has to replace the first list:
        // leftover Normal ids would fail the Hard check below.
        model->InitPetList(type);
        const auto ids = Listed();
        EXPECT_EQ(model->TotalPetCount(), static_cast<std::int32_t>(ids.size()));
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 1001002), 0) << "not a pet: never listed";
        for (const std::int32_t id : ids) {
            const auto* row = MasterData::Instance().Monster().ByID(id);
            ASSERT_NE(row, nullptr);
            EXPECT_NE(row->is_pet_unavailable, 1);
            // Integer division leaves the millions of the id: 1001002 gives 1001, then 1, while an
            // id from 2000000 to 2999999 gives 2. Comparing two bools checks both ways, so a Hard
            // id in the Normal list fails as well.
            EXPECT_EQ(id / 1000 / 1000 == 2, type == PetCollectionType::Hard) << id;
        }
        const auto& pages = model->PageCellDataList();
        // Division rounded up: 45 ids give 64 / 20 = 3 pages, 40 give 59 / 20 = 2, and none give
        // 19 / 20 = 0.
        ASSERT_EQ(pages.size(), (ids.size() + 19) / 20);
        // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an
        // empty list.
        for (std::size_t i = 0; i + 1 < pages.size(); ++i)
            EXPECT_EQ(pages[i].PetIconDataList.size(), 20u);
        // back() needs at least one page. With 45 ids on 3 pages the last holds 45 - 40 = 5; with
        // 40 on 2 pages it is full at 20.
        if (!pages.empty()) {
            EXPECT_EQ(pages.back().PetIconDataList.size(), ids.size() - 20 * (pages.size() - 1));
        }
    }
}

TEST_F(PetCollectionModelTest, ATapHandsTheDetailEveryHatchedMonsterAndItsPlace) {
    model->InitPetList(PetCollectionType::Normal);
    const auto ids = Listed();
    ASSERT_GE(ids.size(), 25u);
    // Three hatched: one on each side of a page break, and one more on the first page.
    auto& record = UserData::Instance().PetData().HatchedMonsterIdRecord();
    // The record's order differs from the list's, so the result expected below shows that the
    // detail follows the collection's order and not the order of hatching.
    record = {ids[21], ids[3], ids[10]};
    model->InitPetList(PetCollectionType::Normal);
    EXPECT_EQ(model->VisiblePetCount(), 3);

    // The arguments are the page and the icon on it: 1 * 20 + 1 = 21. The returned index is
    // zero-based and counts hatched monsters alone, so the third one is 2.
    const auto detail = model->DetailListFor(1, 1);  // ids[21]: the third one shown
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(detail->monsterIds, (std::vector<std::int32_t>{ids[3], ids[10], ids[21]}));
    EXPECT_EQ(detail->index, 2);
    EXPECT_FALSE(model->DetailListFor(0, 0).has_value()) << "never hatched: no reaction";
    // Icon 99 lies past the 20 of a page, and page 7 would start at ids[140]. Places with nothing
    // hatched give an empty result.
    EXPECT_FALSE(model->DetailListFor(0, 99).has_value());
    EXPECT_FALSE(model->DetailListFor(7, 0).has_value());

    record = {ids[3]};
    model->InitPetList(PetCollectionType::Normal);
    // A lone monster comes back as a list of one; doubling it for paging is left to the detail's
    // own model, as the last test shows.
    const auto single = model->DetailListFor(0, 3);
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->monsterIds, std::vector<std::int32_t>{ids[3]});
}

// Two digits is a minimum width, not a limit: 7 is padded to 07 and 120 stays whole.
TEST_F(PetCollectionModelTest, CountsShowAtLeastTwoDigitsHatchedFirst) {
    const struct {
        std::int32_t visible, total;
        const char* text;
    } cases[] = {{7, 45, "07/45"}, {120, 130, "120/130"}, {0, 0, "00/00"}, {45, 45, "45/45"}};
    for (const auto& c : cases)
        EXPECT_EQ(PetCollectionModel::CountText(c.visible, c.total), c.text);
}

TEST_F(PetCollectionModelTest, OpeningCountsTheCollectionMissionAndSaves) {
    // Progress is compared with its value before, and the difference spans both calls below, so
    // together they must count one opening.
    const auto before =
        UserData::Instance().MissionData().GetTotalMissionProgress(MissionType::OpenCollection, 0);
    model->InitPetList(PetCollectionType::Hard);
    model->Init();
    EXPECT_EQ(
        UserData::Instance().MissionData().GetTotalMissionProgress(MissionType::OpenCollection, 0),
        before + 1);
    EXPECT_NE(SavedText().find("\"mission_data\""), std::string::npos);
}

// The popup over a plain screen: a dot per page, the count, and a page turn that refills
// the page's own icon slots instead of making new ones.
TEST_F(PetCollectionModelTest, ThePopupsPagesAreRefilledAndEachHasItsDot) {
    quorbit::testing::UiTestWorld world;
    Login();  // the fresh world forgot the server time
    engine::Runtime::Instance().Scenes().Register("PetCollection", PetCollectionScene::Build);
    world.RegisterScreen("Home");
    world.Open("Home");
    // The callback fills the list for the popup's own model. The cast is to a reference, so a
    // model of another type throws instead of passing a null on.
    SceneLoader::Instance().AddScene("PetCollection", [](Model& model) {
        dynamic_cast<PetCollectionModel&>(model).InitPetList(PetCollectionType::Normal);
    });
    world.Seconds(0.5f);
    auto* view = world.Top()->FindRootComponent<PetCollectionScene::PetCollectionView>();
    auto* model = world.Top()->FindRootComponent<PetCollectionModel>();
    ASSERT_TRUE(view && model);
    EXPECT_EQ(view->_pageIndexObjectList.size(), model->PageCellDataList().size());
    EXPECT_EQ(view->_countText->GetText(),
              PetCollectionModel::CountText(model->VisiblePetCount(), model->TotalPetCount()));
    EXPECT_EQ(view->CurrentPageIndex(), 0);
    view->_scroller->ShowNextIndex();  // the first turn shows two pages at once
    world.Seconds(0.6f);
    EXPECT_EQ(view->CurrentPageIndex(), 1);
    const auto slots = [&] {
        return view->UiCanvas()
            ->GetObject()
            .GetComponentsInChildren<PetCollectionScene::PetCollectionIconUi>(true);
    };
    // Taken after the first turn, once two pages have been on show. The vectors hold pointers, so
    // equality later means the very same objects in the same order.
    const auto icons = slots();
    // Three more turns lead from page 1 to page 4, so the Normal list must fill at least five
    // pages, which takes more than 80 pets.
    for (int i = 0; i < 3; ++i) {
        view->_scroller->ShowNextIndex();
        world.Seconds(0.6f);
    }
    EXPECT_EQ(view->CurrentPageIndex(), 4);
    EXPECT_EQ(slots(), icons) << "the same slots, refilled";
    // The streamed message is evaluated on failure alone, when the list has an entry, so front()
    // is not reached on an empty one.
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

// The detail of a single monster pages through two copies of it; an attack tapped twice
// runs once; a page filled again mid-attack stops the motion and stands at its wait point.
TEST_F(PetCollectionModelTest, TheDetailDoublesASingleMonsterAndARefilledPageStopsItsAttack) {
    quorbit::testing::UiTestWorld world;
    Login();
    engine::Runtime::Instance().Scenes().Register("PetDetail", PetDetailScene::Build);
    world.RegisterScreen("Home");
    world.Open("Home");
    // Recorded as hatched before the scene opens, since the stamp is checked on the first page
    // shown.
    UserData::Instance().PetData().HatchedMonsterIdRecord() = {1001001};
    SceneLoader::Instance().AddScene("PetDetail", [](Model& model) {
        dynamic_cast<PetDetailScene::PetDetailModel&>(model).InitMonsterIdList({1001001}, 0);
    });
    world.Seconds(0.6f);
    auto* model = world.Top()->FindRootComponent<PetDetailScene::PetDetailModel>();
    auto* view = world.Top()->FindRootComponent<PetDetailScene::PetDetailView>();
    ASSERT_TRUE(model && view);
    EXPECT_EQ(model->MonsterIdList(), (std::vector<std::int32_t>{1001001, 1001001}));
    EXPECT_EQ(view->_petDetailInfoUi->DisplayedMonsterId(), 1001001);
    EXPECT_TRUE(view->_petDetailInfoUi->_getStamp->ActiveSelf());

    auto pages = view->UiCanvas()
                     ->GetObject()
                     .GetComponentsInChildren<PetDetailScene::PetDetailScrollerCell>();
    ASSERT_FALSE(pages.empty());
    PetDetailScene::PetDetailScrollerCell& page = *pages.front();
    // The wait point is the rest position that the motion is measured against; both are local
    // positions, and x alone is compared.
    const engine::Vec2 wait = page._monsterSkeletonWaitPoint->LocalPosition();
    page.Attack();
    world.Frames(3);
    const engine::Vec2 moving = page._monsterSkeletonRoot->LocalPosition();
    page.Attack();  // the second tap of a double tap: the same motion goes on
    EXPECT_TRUE(page.IsAttacking());
    EXPECT_NE(moving.x, wait.x);
    page.Init(1001001);  // recycled mid-attack
    EXPECT_FALSE(page.IsAttacking());
    EXPECT_EQ(page._monsterSkeletonRoot->LocalPosition().x, wait.x);
    // Time has to pass here: a motion that was merely flagged as stopped would still shift the
    // monster during this half second.
    world.Seconds(0.5f);
    EXPECT_EQ(page._monsterSkeletonRoot->LocalPosition().x, wait.x) << "nothing moves it back";
    // A stopped page can attack again, and left alone the motion ends within half a second, back
    // at the wait point.
    page.Attack();
    world.Seconds(0.5f);
    EXPECT_FALSE(page.IsAttacking()) << "a motion ends";
    EXPECT_EQ(page._monsterSkeletonRoot->LocalPosition().x, wait.x);
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

}  // namespace
}  // namespace quorbit::test
