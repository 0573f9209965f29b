/*
 * Tests the layer that binds a button for a tutorial: the button moves under the layer's own root,
 * a blocker takes touches from the rest of the screen, the back key is ignored, and an arrow may
 * point at the button. A click, the unloading of the button's scene or its destruction ends the
 * binding. The fixture opens a small screen with real buttons and drives it with taps, back
 * presses and frames; the bound count, blocker, arrow and back-key ignore count then show whether
 * everything was given back. A separate test looks up tips prefixes.
 */
#include "ui/tutorial/TutorialLayer.h"

#include <gtest/gtest.h>

#include "app/SceneLoader.h"
#include "engine/core/Object.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/tutorial/AdditionalTutorial.h"
#include "ui/util/RectUtil.h"

namespace quorbit {
namespace {

using testing::UiTestWorld;
using Position = TutorialLayer::TutorialButtonGuidePosition;

class TutorialLayerTest : public ::testing::Test {
protected:
    TutorialLayerTest() {
        // Runs for each screen that is opened and overwrites target and other, so once the popup
        // is open they point at its buttons and no longer at the home screen's.
        auto screen = [this](engine::Object& canvas) {
            engine::Object* holder = engine::Object::Create("Holder", &canvas);
            holder->Transform().StretchToParent();
            target = MakeButton(*holder, "Target", {270, 300});
            other = MakeButton(*holder, "Other", {270, 700});
            // Keeps the target from being the last child at first, so its return to the last place
            // can be told from never having moved.
            MakeButton(*holder, "After", {100, 100});  // a later sibling
        };
        world.RegisterScreen("Home", screen);
        world.RegisterScreen("Popup", screen);
        world.Open("Home");
    }
    static VnButton* MakeButton(engine::Object& parent, const std::string& name,
                                engine::Vec2 centre) {
        engine::Object* o = engine::Object::Create(name, &parent);
        // The arrow test works its offsets out from this 160 x 80 size.
        o->Transform().AnchorAt({0, 0}, {160, 80});
        o->Transform().SetAnchoredPosition(centre);
        UiFactory::AddRect(*o, engine::Color::White(), true);
        return o->AddComponent<VnButton>();
    }
    TutorialLayer& Layer() { return FrontCanvas::Instance()->Tutorial(); }
    static engine::Vec2 Centre(const VnButton* b) { return b->Transform().WorldRect().Center(); }

    UiTestWorld world;
    VnButton* target = nullptr;
    VnButton* other = nullptr;
};

TEST_F(TutorialLayerTest, ABoundButtonAloneWorksAndItsClickGivesEverythingBack) {
    engine::Object* holder = target->GetObject().Parent();
    const engine::Rect before = target->Transform().WorldRect();
    std::vector<engine::Vec2> clicks;
    int others = 0;
    // Set before binding, so that this is the callback the binding has to set aside and put back.
    target->SetOnPointerClickCallback(
        [&](engine::PointerEventData& e) { clicks.push_back(e.position); });
    other->SetOnPointerClickCallback([&] { ++others; });

    FrontCanvas::SetTutorialButton(*target, Position::None);
    EXPECT_EQ(target->GetObject().Parent(), &Layer().TutorialButtonRoot());
    EXPECT_EQ(target->Transform().WorldRect(), before) << "the same place on screen";
    EXPECT_TRUE(Layer().TouchBlocker().ActiveSelf());
    EXPECT_FALSE(Layer().GuideImage().ActiveSelf()) << "no arrow for None";
    world.Tap(Centre(other));
    world.Back();
    EXPECT_EQ(others, 0) << "the blocker covers the rest of the screen";
    EXPECT_EQ(world.TopView()->backKeys, 0) << "the back key is ignored while bound";

    // This one click both runs the former callback and ends the binding.
    world.Tap(Centre(target));
    ASSERT_EQ(clicks.size(), 1u) << "the former callback runs once";
    EXPECT_EQ(clicks[0], Centre(target)) << "with the click's own event";
    EXPECT_EQ(target->GetObject().Parent(), holder);
    EXPECT_EQ(target->GetObject().SiblingIndex(), static_cast<int>(holder->ChildCount()) - 1)
        << "it comes back as the last child";
    EXPECT_EQ(target->Transform().WorldRect(), before);
    EXPECT_FALSE(Layer().TouchBlocker().ActiveSelf());
    world.Back();
    EXPECT_EQ(world.TopView()->backKeys, 1) << "the back key works again";
    // The button is no longer bound, so this is an ordinary click on the home screen.
    world.Tap(Centre(target));
    EXPECT_EQ(clicks.size(), 2u) << "the former callback is back in place";
}

// The release must not depend on there being a former callback to run.
TEST_F(TutorialLayerTest, AButtonWithoutACallbackIsStillReleased) {
    FrontCanvas::SetTutorialButton(*target, Position::Top);
    world.Tap(Centre(target));
    EXPECT_EQ(Layer().BoundCount(), 0);
    EXPECT_FALSE(Layer().TouchBlocker().ActiveSelf());
    EXPECT_FALSE(Layer().GuideImage().ActiveSelf());
    EXPECT_EQ(BackKeyList::IgnoreCount(), 0);
}

TEST_F(TutorialLayerTest, TheArrowStandsOnItsSideTurnedAndBobsAwayAndBack) {
    struct Case {
        Position position;
        engine::Vec2 offset;  // from the button's centre (160 x 80)
        float turn;
        engine::Vec2 move;
    };
    // Each offset is half the button plus 50: 40 + 50 = 90 above or below, 80 + 50 = 130 to either
    // side. The arrow is unturned on the right, and each move leads 30 units further from the
    // button.
    const Case cases[] = {
        {Position::Top, {0, 40 + 50}, 90, {0, 30}},
        {Position::Bottom, {0, -40 - 50}, 270, {0, -30}},
        {Position::Left, {-80 - 50, 0}, 180, {-30, 0}},
        {Position::Right, {80 + 50, 0}, 0, {30, 0}},
    };
    for (const Case& c : cases) {
        FrontCanvas::SetTutorialButton(*target, c.position);
        engine::RectTransform& guide = Layer().GuideImage().Transform();
        // Read after binding, because by then the button sits under the layer's root and its
        // centre can be compared with the arrow's local position.
        const engine::Vec2 centre = RectUtil::GetLocalCenterPos(target->Transform());
        const engine::Vec2 at = centre + c.offset;
        EXPECT_TRUE(Layer().GuideImage().ActiveSelf());
        EXPECT_FLOAT_EQ(guide.LocalRotation(), c.turn);
        EXPECT_NEAR(guide.LocalPosition().x, at.x, 0.01f);
        EXPECT_NEAR(guide.LocalPosition().y, at.y, 0.01f);
        // One bob takes a second: half of it out to the far end, the other half back.
        world.Seconds(0.5f);
        EXPECT_NEAR(guide.LocalPosition().x, at.x + c.move.x, 0.6f) << static_cast<int>(c.position);
        EXPECT_NEAR(guide.LocalPosition().y, at.y + c.move.y, 0.6f) << static_cast<int>(c.position);
        world.Seconds(0.5f);
        EXPECT_NEAR(guide.LocalPosition().x, at.x, 0.6f) << "back at the start";
        EXPECT_NEAR(guide.LocalPosition().y, at.y, 0.6f);
        // The tap releases the button, so the next case binds it afresh.
        world.Tap(Centre(target));
        ASSERT_EQ(Layer().BoundCount(), 0);
    }
}

TEST_F(TutorialLayerTest, TwoBoundButtonsKeepTheBlockerUntilBothAreReleased) {
    // Each binding adds one to the back key's ignore count, so two bindings need two releases
    // before the key works again.
    FrontCanvas::SetTutorialButton(*target, Position::Right);
    FrontCanvas::SetTutorialButton(*other, Position::Left);
    EXPECT_EQ(BackKeyList::IgnoreCount(), 2);
    world.Tap(Centre(target));
    EXPECT_TRUE(Layer().TouchBlocker().ActiveSelf()) << "one button is still bound";
    EXPECT_EQ(BackKeyList::IgnoreCount(), 1);
    world.Tap(Centre(other));
    EXPECT_FALSE(Layer().TouchBlocker().ActiveSelf());
    EXPECT_EQ(BackKeyList::IgnoreCount(), 0);
}

TEST_F(TutorialLayerTest, ABindingEndsWhenItsSceneUnloadsOrItsButtonDies) {
    // Opens on top of the home screen, which stays loaded and is the one left after the unload
    // below.
    world.Open("Popup", true);
    VnButton* lifted = target;  // the popup scene's button
    // The plain pointer must not be used once the button is gone; the handle can still be asked
    // whether it exists.
    const engine::Handle<engine::Component> liftedHandle(lifted);
    FrontCanvas::SetTutorialButton(*lifted, Position::Top);
    // Binding took the button out of its own screen's tree, yet unloading that scene has to take
    // the button along.
    SceneLoader::Instance().UnloadTopScene();
    // A few frames let the unload and the release finish before the state is read.
    world.Frames(3);
    EXPECT_FALSE(liftedHandle.Exists()) << "the button went with its scene";
    EXPECT_EQ(Layer().BoundCount(), 0);
    EXPECT_FALSE(Layer().TouchBlocker().ActiveSelf());
    EXPECT_FALSE(Layer().GuideImage().ActiveSelf());
    EXPECT_EQ(BackKeyList::IgnoreCount(), 0);
    world.Back();
    EXPECT_EQ(world.TopView()->backKeys, 1) << "the back key still works below";

    // The home screen's own button, destroyed while bound.
    engine::Object* homeOther = world.TopCanvas().Find("Holder/Other");
    ASSERT_NE(homeOther, nullptr);
    FrontCanvas::SetTutorialButton(*homeOther->GetComponent<VnButton>(), Position::None);
    engine::Object::Destroy(homeOther);
    world.Frames(2);
    EXPECT_EQ(Layer().BoundCount(), 0);
    EXPECT_FALSE(Layer().TouchBlocker().ActiveSelf());
    EXPECT_EQ(BackKeyList::IgnoreCount(), 0);
    // Neither way of ending a binding may raise an exception while the frames run.
    EXPECT_TRUE(world.exceptions.empty());
}

TEST(AdditionalTutorialTest, EachTypeNamesItsTipsPrefixAndOthersNone) {
    EXPECT_EQ(AdditionalTutorial::TutorialPrefixList().size(), 6u);
    EXPECT_EQ(AdditionalTutorial::TipsPrefix(AdditionalTutorial::Type::ChallengeTop),
              "ct_scene_tips");
    EXPECT_EQ(AdditionalTutorial::TipsPrefix(AdditionalTutorial::Type::ChallengeBattlePointRush),
              "cb_tips_rush");
    // A value outside the enum is answered with no prefix instead of an error.
    EXPECT_EQ(AdditionalTutorial::TipsPrefix(static_cast<AdditionalTutorial::Type>(9999)),
              std::nullopt);
}

}  // namespace
}  // namespace quorbit
