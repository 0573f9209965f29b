/*
 * Exercises the static helpers that play, time, pause and dress skeleton graphics, mostly on the
 * small character skeleton of the support header. Playback turns on the graphic's current track
 * entry: PlayAnimation returns it, and the progress, speed and snapshot helpers read or change it.
 * Dressing works through skins whose names are built from ids, and a skin the data lacks is passed
 * over. Sixty frames make one second, which is what the frame counts below are worked out from.
 */
#include "ui/skeleton/SkeletonExtension.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonTestSupport.h"
#include "engine/core/Exception.h"
#include "engine/skeleton/AnimationState.h"
#include "player/records/AvatarData.h"

namespace quorbit::testing {
namespace {

using Ext = SkeletonExtension;

// Asking again for what is already playing returns the running entry and drops the new handler.
// Another loop flag counts as another animation and gives a new entry.
TEST_F(SkeletonHelperTest, TheSameNameAndLoopKeepsTheEntryAndItsHandlersAnotherLoopRestarts) {
    auto* g = MakeGraphic();
    int first = 0, second = 0;
    auto a = Ext::PlayAnimation(*g, "wait", true, [&](engine::TrackEntry&) { ++first; });
    auto b = Ext::PlayAnimation(*g, "wait", true, [&](engine::TrackEntry&) { ++second; });
    EXPECT_EQ(a, b);
    // Seventy frames are about 1.17 s, which passes the end of the one-second loop once.
    Frames(70);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    auto c = Ext::PlayAnimation(*g, "wait", false);
    EXPECT_NE(c, a);
    EXPECT_FALSE(c->Loop());
    // Cleared, the same name plays anew.
    Ext::ClearAnimation(*g);
    // Clearing leaves the empty animation as the current one, so the next request for wait finds
    // no match to keep.
    EXPECT_EQ(Ext::GetCurrentAnimName(*g), engine::Animation::EmptyName);
    auto d = Ext::PlayAnimation(*g, "wait", false);
    EXPECT_NE(d, c);
}

// Name and loop flag match here as well, but a finished entry is not kept: the second call makes a
// new one, and this time its handler is attached.
TEST_F(SkeletonHelperTest, AFinishedAnimationPlayedAgainRestartsAndCompletesAgain) {
    auto* g = MakeGraphic();
    int completions = 0;
    auto first =
        Ext::PlayAnimation(*g, "move_to_wait", false, [&](engine::TrackEntry&) { ++completions; });
    // A third of a second, well past the 0.2 s of move_to_wait.
    Frames(20);
    ASSERT_EQ(completions, 1);
    auto again =
        Ext::PlayAnimation(*g, "move_to_wait", false, [&](engine::TrackEntry&) { ++completions; });
    EXPECT_NE(again, first);
    Frames(20);
    EXPECT_EQ(completions, 2);
}

TEST_F(SkeletonHelperTest, ProgressIsTheLoopFractionOrTheRatioPastTheEnd) {
    auto* g = MakeGraphic();
    EXPECT_FLOAT_EQ(Ext::GetCurrentAnimationTrackTimeRate(*g), 0);  // no entry
    // With wait lasting 1 s, a time of 2.5 s is halfway through a loop but 2.5 lengths when not
    // looping; 0.25 s of the 0.5 s shake is 0.5. A length of zero gives 0 rather than a division
    // by zero, and a loop at exactly 3 s reads as its start.
    const struct {
        const char* animation;
        bool loop;
        float time;
        float rate;
    } cases[] = {{"wait", true, 2.5f, 0.5f},
                 {"wait", false, 2.5f, 2.5f},
                 {"shake", false, 0.25f, 0.5f},
                 {"zero", false, 3, 0},
                 {"wait", true, 3, 0}};
    for (const auto& c : cases) {
        Ext::PlayAnimation(*g, c.animation, c.loop);
        Ext::SetCurrentAnimationTrackTime(*g, c.time);
        EXPECT_NEAR(Ext::GetCurrentAnimationTrackTimeRate(*g), c.rate, 1e-6f)
            << c.animation << " " << c.time;
    }
    Ext::PlayAnimation(*g, "wait", true);
    Ext::SetCurrentAnimationTrackTimeRate(*g, 0.5f);  // applied at once
    // wait turns the body bone from 0 to 10 degrees, so halfway is 5. No frame has run since the
    // progress was set.
    EXPECT_NEAR(g->GetSkeleton()->Bones()[1].pose.rotation, 5, 1e-5f);
    // Repeated because the progress is random; both ends of the range are accepted.
    for (int i = 0; i < 20; ++i) {
        Ext::SetCurrentAnimationTrackTimeRateRandomly(*g);
        const float r = Ext::GetCurrentAnimationTrackTimeRate(*g);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 1);
    }
}

TEST_F(SkeletonHelperTest, GraphicAndStateSpeedsMultiply) {
    auto* g = MakeGraphic();
    auto entry = Ext::PlayAnimation(*g, "wait", true);
    g->SetTimeScale(0.8f);
    g->GetAnimationState()->SetTimeScale(0.8f);
    // One second at 0.8 x 0.8 moves the track by 0.64 s.
    Frames(60);
    EXPECT_NEAR(entry->TrackTime(), 0.64f, 1e-4f);
    // Pausing works on the entry's own time scale, a third factor: at 0 the track time stands
    // still, and resuming sets it to the given 2.
    EXPECT_EQ(Ext::PauseAnimation(*g), entry);
    EXPECT_FLOAT_EQ(Ext::GetCurrentTrackEntryTimeScale(*g), 0);
    Frames(10);
    EXPECT_NEAR(entry->TrackTime(), 0.64f, 1e-4f);
    Ext::ResumeAnimation(*g, 2);
    EXPECT_FLOAT_EQ(Ext::GetCurrentTrackEntryTimeScale(*g), 2);
}

TEST_F(SkeletonHelperTest, AnEmptyCellsSnapshotIsEmptyAndFreezesNothing) {
    auto* g = MakeGraphic();
    // Nothing has been played on this graphic, so neither value can be taken.
    const auto none = Ext::GetAnimationDataForScrollListCell(*g);
    EXPECT_FALSE(none.AnimationTimeRate().has_value());
    EXPECT_FALSE(none.AnimationTimeScale().has_value());

    auto* reused = MakeGraphic({100, 100});
    auto wait = Ext::PlayAnimation(*reused, "wait", true);
    // Neither an empty snapshot nor one without a speed touches the entry's time scale. A reused
    // cell goes on playing at 1, and the 30 frames add about 0.5 s.
    Ext::SetAnimationDataForScrollListCell(*reused, none);
    Ext::SetAnimationDataForScrollListCell(*reused, {0.5f, std::nullopt});
    EXPECT_FLOAT_EQ(wait->TimeScale(), 1);
    Frames(30);
    EXPECT_GT(wait->TrackTime(), 0.4f);  // still moving

    // A full snapshot sets both values, and one taken before the next frame gives the same pair
    // back.
    Ext::SetAnimationDataForScrollListCell(*reused, {0.25f, 0.5f});
    EXPECT_NEAR(Ext::GetCurrentAnimationTrackTimeRate(*reused), 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(wait->TimeScale(), 0.5f);
    const auto taken = Ext::GetAnimationDataForScrollListCell(*reused);
    EXPECT_NEAR(*taken.AnimationTimeRate(), 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(*taken.AnimationTimeScale(), 0.5f);
}

TEST_F(SkeletonHelperTest, AnIntervalCalledManyTimesIsOneChain) {
    auto* g = MakeGraphic();
    // Five calls in a row must leave a single chain, whose rounds are counted below.
    for (int i = 0; i < 5; ++i)
        Ext::PlayAnimationWithInterval(*g, "shake", 0.1f, 0.1f, 0.1f, 0.1f);
    // shake (0.5 s) after 0.1 s of pause, over and over: 0.6 s a round.
    int starts = 0;
    std::string last;
    for (int f = 0; f < 600; ++f) {
        Frames(1);
        const std::string now = Ext::GetCurrentAnimName(*g);
        // Counts the changes to shake. Another name is current during the pause, and 0.1 s is
        // about six frames, so looking once a frame misses no round.
        if (now == "shake" && last != "shake")
            ++starts;
        last = now;
    }
    // 600 frames are 10 s, and 10 / 0.6 is about 16.7 rounds; the bounds leave room for rounding
    // to whole frames.
    EXPECT_GE(starts, 15);
    EXPECT_LE(starts, 17);
    // Resuming from a progress plays at once from there.
    Ext::PlayAnimationWithInterval(*g, "shake", 5, 5, 5, 5, 0.5f);
    EXPECT_EQ(Ext::GetCurrentAnimName(*g), "shake");
    EXPECT_NEAR(Ext::GetCurrentAnimationTrackTimeRate(*g), 0.5f, 1e-5f);
}

TEST_F(SkeletonHelperTest, AGraphicDestroyedMidChainEndsTheChain) {
    auto* g = MakeGraphic();
    Ext::PlayAnimationWithInterval(*g, "shake", 0, 0, 0, 0.1f);
    Frames(20);
    engine::Object::Destroy(&g->GetObject());
    // Two seconds outlast a whole round, 0.5 s of shake and at most 0.1 s of pause, so a step left
    // over from the chain would come due here with its graphic gone.
    Frames(120);
    EXPECT_EQ(canvas->Find("Skeleton"), nullptr);
}

TEST_F(SkeletonHelperTest, TheAvatarIsDressedFromThePersonalityWithVariantsFirst) {
    LoadPersonalities(2, 7, 0, 9);
    auto* g = MakeGraphic();
    // Personality 1 has suffix 2 and head 7, personality 2 has suffix 0 and head 9. Weapon 20001
    // therefore finds weapon_20001_2, 20002 falls back to its plain skin, and 20003 has neither
    // and leaves the slot empty.
    const struct {
        std::int32_t personality;
        std::int32_t weapon;
        bool withHelm;
        const char* weaponRegion;
        const char* helmRegion;
        const char* headRegion;
    } cases[] = {
        {personality1, 20001, true, "w20001_2", "h10001", "head7"},  // the variant exists
        {personality1, 20002, true, "w20002", "h10001", "head7"},    // only the plain skin
        {personality1, 20003, true, "", "h10001", "head7"},          // neither: the rest still
        {personality2, 20001, false, "w20001", "", ""},  // suffix 0; helm_0, head_9 absent
    };
    // One graphic goes through all the cases in order, so the last one also shows that the helm
    // and head of the case before do not linger.
    for (const auto& c : cases) {
        AvatarData::EquipmentIdMap ids;
        if (c.withHelm)
            ids.Add(EquipmentPosition::Helm, 10001);
        ids.Add(EquipmentPosition::Weapon, c.weapon);
        Ext::ReloadAvatar(*g, AvatarData(c.personality, ids));
        EXPECT_EQ(Region(*g, "weapon"), c.weaponRegion) << c.weapon;
        EXPECT_EQ(Region(*g, "helm"), c.helmRegion) << c.weapon;
        EXPECT_EQ(Region(*g, "head"), c.headRegion) << c.weapon;
        EXPECT_EQ(Region(*g, "body"), "body");  // the default skin answers last
        EXPECT_EQ(g->GetSkeleton()->GetSkin()->Name(), SkeletonExtension::BaseSkinName);
    }
    EXPECT_EQ(Ext::EquipmentSkinName(EquipmentPosition::Helm, 0), "helm/helm_0");
    // A missing skin is passed over, but an unknown personality is an error, and its message
    // carries the id.
    try {
        Ext::ReloadAvatar(*g, AvatarData(987654, {}));
        FAIL() << "no error";
    } catch (const engine::NotFoundException& e) {
        EXPECT_NE(std::string(e.what()).find("987654"), std::string::npos);
    }
}

TEST_F(SkeletonHelperTest, MonstersWearTheirStagesSkinOrNothingAndBoundsStayFinite) {
    EXPECT_EQ(Ext::MonsterSkinName(2003001), "2003/monster_2003001");
    auto* g = MakeGraphic({200, 100});
    Ext::ReloadMonsterSkin(*g, 2003001);
    EXPECT_EQ(Region(*g, "body"), "m2003001");
    const engine::Rect r = Ext::GetRect(*g);
    // The part is 80 x 50 around (5, 40), so it starts at 5 - 40 = -35 and 40 - 25 = 15, counted
    // from the graphic. Its centre added to the position (200, 100) gives (205, 140).
    EXPECT_EQ(r, (engine::Rect{-35, 15, 80, 50}));
    EXPECT_EQ(Ext::GetCenterWorldPos(*g), (engine::Vec2{205, 140}));

    // Without its skin a monster draws nothing of its own; with no part at all the
    // bounds are a zero rectangle at the origin, so a dropped item lands on the pivot.
    auto bare = engine::SkeletonData::Load(
        R"({"format":"quorbit-skeleton","version":1,"name":"bare","bones":[{"name":"root"}],
            "slots":[{"name":"body","bone":"root","attachment":"body"}],"skins":[],"animations":[]})",
        "bare.json");
    Ext::ChangeSkeletonDataAsset(*g, bare);
    Ext::ReloadMonsterSkin(*g, 9999999);
    EXPECT_EQ(Ext::GetRect(*g), (engine::Rect{0, 0, 0, 0}));
    EXPECT_EQ(Ext::GetCenterWorldPos(*g), (engine::Vec2{200, 100}));
}

TEST_F(SkeletonHelperTest, SkinsByNameDataSwapsEventTimesAndTheNextAnimation) {
    auto* g = MakeGraphic();
    Ext::ChangeSkin(*g, "face_1");
    EXPECT_EQ(Region(*g, "head"), "face1");
    Ext::ChangeSkin(*g, "face_9");  // not in the data: nothing changes
    EXPECT_EQ(Region(*g, "head"), "face1");

    auto entry = Ext::PlayAnimation(*g, "wait", true);
    Ext::ChangeSkeletonDataAsset(*g, data);  // the same data: nothing happens
    EXPECT_EQ(Ext::GetCurrentTrackEntry(*g), entry);
    g->SetInitialSkinName("face_1");
    // Equal text but a new object: the data is compared by identity, so this swap drops the entry
    // and clears the initial skin name.
    Ext::ChangeSkeletonDataAsset(*g, engine::SkeletonData::Load(kCharacterJson, "again.json"));
    EXPECT_EQ(Ext::GetCurrentTrackEntry(*g), nullptr);
    EXPECT_TRUE(g->InitialSkinName().empty());

    EXPECT_FLOAT_EQ(Ext::GetEventTime(*g, "move_to_wait", "formula"), 0.1f);
    // An event the animation lacks and an animation the data lacks both throw, so a caller gets no
    // made-up time.
    EXPECT_THROW(Ext::GetEventTime(*g, "move_to_wait", "bubble"),
                 engine::InvalidOperationException);
    EXPECT_THROW(Ext::GetEventTime(*g, "gone", "formula"), engine::InvalidOperationException);

    // The swap left no entry, so the walk begins at the first animation, follows the order of the
    // data and returns to wait after the last.
    const char* order[] = {"wait", "move_to_wait", "shake", "zero", "wait"};
    for (const char* name : order)
        EXPECT_EQ(Ext::PlayNextAnimation(*g, false)->Name(), name);
}

}  // namespace
}  // namespace quorbit::testing
