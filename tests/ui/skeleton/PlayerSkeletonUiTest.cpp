/*
 * Covers the widget that shows the player's avatar with the pet it brings, and the handing over of
 * idle-loop progress from one widget to the next. Each test starts from known personality rows, no
 * pets and a saved progress of 0. Init dresses the skeletons and has the player's wait animation
 * running; ApplyHomeAnimation then puts the loops at the saved progress.
 * SavePlayerSkeletonAnimRate stores the progress of both skeletons for the widget that comes
 * after.
 */
#include "ui/skeleton/PlayerSkeletonUi.h"

#include <filesystem>

#include "../../support/TestFolder.h"
#include "SkeletonTestSupport.h"
#include "data/LocalSaveData.h"
#include "player/UserData.h"
#include "ui/skeleton/SkeletonExtension.h"

namespace quorbit::testing {
namespace {

class PlayerSkeletonUiTest : public SkeletonHelperTest {
protected:
    void SetUp() override {
        SkeletonHelperTest::SetUp();
        const auto folder = ::quorbit::test::FreshTestFolder("player-skeleton-ui");
        LocalSaveData::Configure(folder.string());
        UserData::ResetForTesting();
        // Has to come before SetPersonality, which takes an id read from these rows. Head 7 is one
        // the test skeleton has, so the dressed head can be checked.
        LoadPersonalities(0, 7, 0, 7);
        UserData::Instance().SetPersonality(personality1);
        UserData::Instance().PetData().Pets().clear();
        UserData::Instance().PetData().LeavePet();
        UserData::Instance().ViewData().SetPlayerSkeletonAnimRateInHome(0);
        UserData::Instance().ViewData().SetPetSkeletonAnimRateInHome(0);
        engine::Object* holder = engine::Object::Create("Player", canvas);
        widget = PlayerSkeletonUi::Attach(*holder, *MakeGraphic(), *MakeGraphic());
    }
    void BringAPet(std::int32_t monsterId) {
        auto& pets = UserData::Instance().PetData();
        pets.AddPet(monsterId);
        // Slot 0 holds the new pet because SetUp emptied the list. A failed assertion leaves just
        // this helper, not the test that called it.
        ASSERT_TRUE(pets.GetPetBySlotIndex(0));
        pets.SetBringingPetIndex(0);
    }
    static float Rate(const engine::SkeletonGraphic* g) {
        return SkeletonExtension::GetCurrentAnimationTrackTimeRate(*g);
    }
    void TearDown() override {
        // User data is reset first, while the master data and the scene are still there.
        UserData::ResetForTesting();
        SkeletonHelperTest::TearDown();
    }
    PlayerSkeletonUi* widget = nullptr;
};

TEST_F(PlayerSkeletonUiTest, WithoutABroughtPetThePetIsHiddenAndRestoringItChangesNothingSeen) {
    widget->Init();
    EXPECT_EQ(SkeletonExtension::GetCurrentAnimName(*widget->PlayerSkeleton()), "wait");
    EXPECT_EQ(Region(*widget->PlayerSkeleton(), "head"), "head7") << "dressed as the personality";
    EXPECT_FALSE(widget->PetSkeleton()->GetObject().ActiveSelf());
    widget->ApplyHomeAnimation();
    EXPECT_FALSE(widget->PetSkeleton()->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Rate(widget->PlayerSkeleton()), 0) << "a launch starts the loop from 0";
}

TEST_F(PlayerSkeletonUiTest, TheIdleLoopResumesWhereTheLastHomeStyleScreenLeftIt) {
    BringAPet(2003001);
    widget->Init();
    ASSERT_TRUE(widget->PetSkeleton()->GetObject().ActiveSelf());
    EXPECT_EQ(Region(*widget->PetSkeleton(), "body"), "m2003001") << "in the brought pet's skin";
    // The graphic's scale here and the state's below multiply, so the pet's loop runs at 0.8 x 0.8
    // = 0.64 of normal speed.
    EXPECT_FLOAT_EQ(widget->PetSkeleton()->TimeScale(), 0.8f);
    widget->ApplyHomeAnimation();
    EXPECT_FLOAT_EQ(widget->PlayerSkeleton()->GetAnimationState()->TimeScale(), 0.7f);
    EXPECT_FLOAT_EQ(widget->PetSkeleton()->GetAnimationState()->TimeScale(), 0.8f);
    // No frame runs from here on, so the next widget should show the stored values themselves: 0.4
    // of the one-second wait loop is 0.4 s.
    SkeletonExtension::SetCurrentAnimationTrackTimeRate(*widget->PlayerSkeleton(), 0.4f);
    SkeletonExtension::SetCurrentAnimationTrackTimeRate(*widget->PetSkeleton(), 0.25f);
    widget->SavePlayerSkeletonAnimRate();

    // The next screen's widget.
    engine::Object* next = engine::Object::Create("Next", canvas);
    auto* other = PlayerSkeletonUi::Attach(*next, *MakeGraphic(), *MakeGraphic());
    other->Init();
    other->ApplyHomeAnimation();
    EXPECT_NEAR(Rate(other->PlayerSkeleton()), 0.4f, 1e-4);
    EXPECT_NEAR(Rate(other->PetSkeleton()), 0.25f, 1e-4);

    // Dressing again (equipment changed) restarts nothing.
    other->Init();
    EXPECT_NEAR(Rate(other->PlayerSkeleton()), 0.4f, 1e-4);
}

}  // namespace
}  // namespace quorbit::testing
