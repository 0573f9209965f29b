/*
 * Tests the button by sending presses, moves and releases at screen positions and comparing what
 * comes out: callbacks, sounds, swipes, long presses, toasts and scale. The fixture installs a
 * recording audio device and opens a screen with two free buttons and a third inside a scroll
 * area. Callbacks append tagged words to one shared log, so a test can check their order as well
 * as their number, while sounds are read from the device's event list. Both lists are cleared
 * wherever a test needs to see one gesture alone. The audio device, the platform and the tutorial
 * binding are set through static calls and put back after use.
 */
#include "ui/button/VnButton.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "services/audio/AudioManager.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/message/MessageUi.h"

namespace quorbit {
namespace {

using testing::UiTestWorld;

// Stands in for a scroll view by counting the drags that reach it, so a test can tell whether the
// list or the button inside it took a gesture.
class Scroll : public engine::Component,
               public engine::IBeginDragHandler,
               public engine::IDragHandler {
public:
    void OnBeginDrag(engine::PointerEventData&) override { ++begins; }
    void OnDrag(engine::PointerEventData&) override { ++drags; }
    int begins = 0;
    int drags = 0;
};

class VnButtonTest : public ::testing::Test {
protected:
    VnButtonTest() {
        // The recording device is installed before the AudioManager is created, and the test keeps
        // a shared pointer to it to read the events afterwards.
        device = std::make_shared<engine::RecordingAudioDevice>();
        engine::AudioDevice::Install(device);
        AudioManager::Create(*engine::Object::CreateRoot(
                                 "AudioManager", engine::Runtime::Instance().Scenes().Persistent()),
                             std::string(QUORBIT_DATA_OUT) + "/audio");
        world.RegisterScreen("Screen", [this](engine::Object& canvas) {
            button = MakeButton(canvas, "Button", {100, 100});
            other = MakeButton(canvas, "Other", {400, 100});
            // A list in the upper half holds a third button.
            scroll = engine::Object::Create("Scroll", &canvas);
            scroll->Transform().AnchorAt({0, 0}, {540, 400});
            scroll->Transform().SetAnchoredPosition({270, 700});
            UiFactory::AddRect(*scroll, engine::Color::Clear(), true);
            scrollView = scroll->AddComponent<Scroll>();
            // The list is 400 high and centred on y = 700, so its lower edge is at 500 and this
            // button's centre is at {270, 700} on the screen.
            listed = MakeButton(*scroll, "Listed", {270, 200});
        });
        world.Open("Screen");
        // Drops whatever was recorded while the screen was being set up, so that tests can compare
        // the whole event list.
        device->events.clear();
    }
    // This body runs before the members are destroyed, so the binding and the device are released
    // while the world still exists and do not reach the next test in the same process.
    ~VnButtonTest() override {
        VnButton::BindTutorialButton(nullptr);
        engine::AudioDevice::Install(nullptr);
    }
    static VnButton* MakeButton(engine::Object& parent, const std::string& name,
                                engine::Vec2 centre) {
        engine::Object* o = engine::Object::Create(name, &parent);
        o->Transform().AnchorAt({0, 0}, {120, 80});
        o->Transform().SetAnchoredPosition(centre);
        UiFactory::AddRect(*o, engine::Color::White(), true);
        auto* b = o->AddComponent<VnButton>();
        b->ChangeSe(VnButton::SeType::Common);
        return b;
    }
    // The setters replace the earlier callback, so calling this again for the same button in a
    // loop does not double the entries.
    void Record(VnButton* b, const std::string& tag) {
        b->SetOnPointerDownCallback([this, tag](auto&) { log.push_back(tag + ":down"); });
        b->SetOnPointerUpCallback([this, tag](auto&) { log.push_back(tag + ":up"); });
        b->SetOnPointerEnterCallback([this, tag](auto&) { log.push_back(tag + ":enter"); });
        b->SetOnPointerExitCallback([this, tag](auto&) { log.push_back(tag + ":exit"); });
        b->SetOnPointerClickCallback([this, tag](auto&) { log.push_back(tag + ":click"); });
    }
    int Toasts() {
        int n = 0;
        // Held in a std::function because the lambda has to call itself for the children. Toasts
        // already marked for destruction are left out, though they may still be in the tree.
        std::function<void(const engine::Object&)> count = [&](const engine::Object& o) {
            if (o.GetComponent<MessageUi>() && !o.IsDestroyRequested())
                ++n;
            for (const auto& c : o.Children())
                count(*c);
        };
        count(FrontCanvas::Instance()->GetObject());
        return n;
    }

    UiTestWorld world;
    std::shared_ptr<engine::RecordingAudioDevice> device;
    engine::Object* scroll = nullptr;
    Scroll* scrollView = nullptr;
    VnButton* button = nullptr;
    VnButton* other = nullptr;
    VnButton* listed = nullptr;
    std::vector<std::string> log;
    const engine::Vec2 at{100, 100};
};

TEST_F(VnButtonTest, AClickRunsTheCallbackThenTheSoundOfItsType) {
    struct Case {
        VnButton::SeType type;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {{VnButton::SeType::Common, {"shot SE tap_se"}},
                          {VnButton::SeType::Ok, {"shot SE tap_se"}},
                          {VnButton::SeType::Cancel, {"shot SE cancel_se"}},
                          {VnButton::SeType::None, {}}};
    for (const auto& c : cases) {
        device->events.clear();
        log.clear();
        Record(button, "b");
        button->ChangeSe(c.type);
        world.Tap(at);
        EXPECT_EQ(log, (std::vector<std::string>{"b:down", "b:up", "b:click"}));
        EXPECT_EQ(device->events, c.sounds);
    }
    // The loop left the type at None, which is silent, so the sound heard here can come only from
    // the overriding clip.
    button->SetOverwrittenOnClickAudioClip(AudioManager::Instance()->FindClip("enhance_se"));
    device->events.clear();
    world.Tap(at);
    EXPECT_EQ(device->events, (std::vector<std::string>{"shot SE enhance_se"}));
}

TEST_F(VnButtonTest, AButtonThatIsNotInteractableGivesNoCallbackAndNoSound) {
    Record(button, "b");
    button->SetInteractable(false);
    world.Tap(at);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(device->events.empty());
}

TEST_F(VnButtonTest, WithoutALongPressCallbackAHoldStillClicks) {
    Record(button, "b");
    world.Press(at);
    // Far longer than the hold that fires a long press when a callback is set, so the click shows
    // that time alone does not consume the touch.
    world.Seconds(2);
    world.Release(at);
    EXPECT_EQ(log, (std::vector<std::string>{"b:down", "b:up", "b:click"}));
}

TEST_F(VnButtonTest, ALongPressFiresOnceAndConsumesTheTouch) {
    Record(button, "b");
    int longPresses = 0;
    button->SetOnLongPressCallback([&] { ++longPresses; });
    world.Press(at);
    // The two checks bracket the delay: nothing at 0.25 s, fired by 0.35 s. A change of the delay
    // has to stay between them or move both.
    world.Seconds(0.25f);
    EXPECT_EQ(longPresses, 0);
    world.Seconds(0.1f);
    EXPECT_EQ(longPresses, 1);
    world.Seconds(1);
    world.Release(at);
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"b:down"})) << "no up, no click";
    EXPECT_TRUE(device->events.empty()) << "no click sound";
    EXPECT_FALSE(button->IsPointerDown()) << "the pressed look ends with the touch";
}

TEST_F(VnButtonTest, LeavingAndComingBackDoesNotRestartTheLongPressTimer) {
    Record(button, "b");
    int longPresses = 0;
    button->SetOnLongPressCallback([&] { ++longPresses; });
    world.Press(at);
    world.Seconds(0.1f);
    // This point is outside the button. Leaving gives up the long press for this touch, so the 0.5
    // s after the return fires nothing, yet the release on the button still clicks.
    world.Move({100, 300});
    world.Move(at);
    world.Seconds(0.5f);
    EXPECT_EQ(longPresses, 0);
    world.Release(at);
    EXPECT_EQ(log, (std::vector<std::string>{"b:down", "b:exit", "b:enter", "b:up", "b:click"}));
}

TEST_F(VnButtonTest, ALongPressLeavesTheScrollViewBehind) {
    const engine::Vec2 inList{270, 700};
    Record(listed, "l");
    int longPresses = 0;
    listed->SetOnLongPressCallback([&] { ++longPresses; });
    world.Press(inList);
    // Long enough for the long press to fire first; the moves of 60 and 120 that follow would
    // otherwise start a drag in the list.
    world.Seconds(0.35f);
    world.Move({270, 760});
    world.Move({270, 820});
    world.Release({270, 820});
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(scrollView->begins, 0);
    EXPECT_EQ(scrollView->drags, 0);
    // Without the long press, the list takes the drag and the press ends without a click.
    listed->SetOnLongPressCallback(nullptr);
    log.clear();
    world.Press(inList);
    world.Move({270, 760});
    world.Release({270, 760});
    EXPECT_EQ(scrollView->begins, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"l:down", "l:exit", "l:up"}));
}

TEST(VnButtonThreshold, SwipeThresholdFollowsTheDpi) {
    // The values fit dpi * 30 / 160 with the fraction dropped and a floor of 30: 250 gives 46.875,
    // so 46, while 100 gives 18.75 and is raised to 30.
    EXPECT_FLOAT_EQ(VnButton::SwipeThreshold(480), 90);
    EXPECT_FLOAT_EQ(VnButton::SwipeThreshold(160), 30);
    EXPECT_FLOAT_EQ(VnButton::SwipeThreshold(100), 30);
    EXPECT_FLOAT_EQ(VnButton::SwipeThreshold(0), 30);
    EXPECT_FLOAT_EQ(VnButton::SwipeThreshold(250), 46);
}

TEST_F(VnButtonTest, ASwipeGivesOneDirectionAndDiagonalsCountAsVertical) {
    struct Case {
        engine::Vec2 to;
        std::optional<Direction> direction;
    };
    // The moves by 25 on both axes are about 35 long and count as swipes, with the tie going to
    // the vertical axis; the move by 10 on both is about 14 long and gives none.
    const Case cases[] = {
        {{140, 100}, Direction::Right}, {{60, 100}, Direction::Left}, {{100, 140}, Direction::Up},
        {{100, 60}, Direction::Down},   {{125, 125}, Direction::Up},  {{75, 75}, Direction::Down},
        {{110, 110}, std::nullopt},
    };
    for (const auto& c : cases) {
        log.clear();
        Record(button, "b");
        std::vector<Direction> swipes;
        // The callback refers to this pass's vector, so it has to be set anew before the next
        // press.
        button->SetOnDragCallback([&](Direction d) { swipes.push_back(d); });
        world.Press(at);
        world.Move(c.to);
        world.Frame();
        world.Release(c.to);
        if (c.direction) {
            ASSERT_EQ(swipes.size(), 1u) << c.to.x << "," << c.to.y;
            EXPECT_EQ(swipes[0], *c.direction);
        } else {
            EXPECT_TRUE(swipes.empty());
        }
    }
}

TEST_F(VnButtonTest, WhileAnotherButtonIsBoundEveryOtherPressOnlyShowsTheToast) {
    Record(button, "b");
    Record(other, "o");
    VnButton::BindTutorialButton(other);
    world.Tap(at);
    world.Tap(at);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Toasts(), 2);
    EXPECT_TRUE(device->events.empty());
    world.Tap({400, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"o:down", "o:up", "o:click"}));
    // The binding is not cleared by hand here: destroying the bound button must be enough to free
    // the others, or every later press would end in a toast.
    engine::Object::Destroy(&other->GetObject());
    world.Frame();
    EXPECT_EQ(VnButton::TutorialBoundButton(), nullptr) << "a destroyed button counts as none";
    log.clear();
    world.Tap(at);
    EXPECT_EQ(log, (std::vector<std::string>{"b:down", "b:up", "b:click"}));
}

TEST_F(VnButtonTest, AChildThatCatchesHitsMakesThePressFail) {
    Record(button, "b");
    // The badge is stretched over the whole button, so it takes the hit at the centre until its
    // raycast target is switched off.
    engine::Object* badge = UiFactory::Stretched(button->GetObject(), "Badge");
    UiFactory::AddRect(*badge, engine::Color::White(), true);
    world.Tap(at);
    EXPECT_TRUE(log.empty());
    badge->GetComponent<engine::Image>()->SetRaycastTarget(false);
    world.Tap(at);
    EXPECT_EQ(log, (std::vector<std::string>{"b:down", "b:up", "b:click"}));
}

TEST_F(VnButtonTest, TheShrinkGoesTo90PercentAndAReleaseMidWayEndsAtFullSize) {
    button->SetAnimationType(VnButton::AnimationType::Shrink);
    button->SetAnimationTarget(&button->Transform());
    world.Press(at);
    world.Seconds(0.25f);
    EXPECT_FLOAT_EQ(button->Transform().LocalScale().x, 0.9f);
    world.Release(at);
    // The second press comes before the button has had time to grow back, and its release follows
    // after only 3 frames. Code that took the scale at the press as full size would end below 1.
    world.Press(at);
    world.Frames(3);
    world.Release(at);
    world.Seconds(0.3f);
    EXPECT_FLOAT_EQ(button->Transform().LocalScale().x, 1.0f);
}

TEST_F(VnButtonTest, OnAPhoneASingleNewTouchIsAccepted) {
    auto platform = std::make_shared<engine::TestPlatform>();
    platform->mobile = true;
    engine::Platform::Install(platform);
    Record(button, "b");
    world.Tap(at);
    EXPECT_EQ(log, (std::vector<std::string>{"b:down", "b:up", "b:click"}));
    // The checks above are EXPECTs, which do not leave the function on failure, so the default
    // platform is put back either way.
    engine::Platform::Install(nullptr);
}

}  // namespace
}  // namespace quorbit
