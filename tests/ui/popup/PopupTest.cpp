/*
 * Opens popups over a simulated screen, taps them or presses the back key, lets time pass, and
 * checks which callbacks ran and whether the popup is gone. Two things are shared beyond a single
 * popup: the count of touch blockers, which has to return to zero after closings and scene
 * unloads, and the frame capture function that supplies the blurred background. A popup can be
 * destroyed while frames run, so tests hold a handle beside the raw pointer and ask the handle
 * before trusting the pointer again.
 */
#include <gtest/gtest.h>

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/list/Scroller.h"
#include "engine/ui/FrameCapture.h"
#include "engine/ui/RichText.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/front/FrontCanvas.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/list/MultiCellScrollListParentCell.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/IconPopup.h"
#include "ui/popup/PopupFrame.h"
#include "ui/popup/QuitAppPopup.h"
#include "ui/popup/RewardListPopup.h"
#include "ui/popup/ScrollTextPopup.h"
#include "ui/popup/TipsPopup.h"
#include "ui/popup/TwoOptionPopup.h"

namespace quorbit {
namespace {

using testing::UiTestWorld;

// Home is opened as the base screen for each test. The Popup screen is only registered here; tests
// that unload a scene under a popup open it on top of Home themselves.
class PopupTest : public ::testing::Test {
protected:
    PopupTest() {
        world.RegisterScreen("Home");
        world.RegisterScreen("Popup");
        world.Open("Home");
    }
    // The capture function is installed globally and may refer to a test's locals, so it is
    // removed here. This body runs before the world member is destroyed, so the world is torn down
    // with no test function installed.
    ~PopupTest() override { engine::FrameCapture::Install(nullptr); }

    static engine::Vec2 CentreOf(const engine::Component& c) {
        return c.Transform().WorldRect().Center();
    }
    // The centre is read from the component's rectangle at the moment of the tap, so the popup
    // must still exist and should have finished moving.
    void Tap(const engine::Component* c) { world.Tap(CentreOf(*c)); }
    // A tap on the underlay, away from the panel.
    void TapUnderlay() { world.Tap({20, 20}); }
    // Gives the opening animation time to end. A blocker is still up four frames into it, so tests
    // that tap a popup run this first.
    void Open() { world.Seconds(0.3f); }
    // Whether a popup still exists (its memory may be gone: it is only read through a
    // handle).
    static bool Alive(const engine::Handle<engine::Component>& c) { return c.Exists(); }
    int PopupsOnTop() {
        int n = 0;
        for (const auto& child : world.TopCanvas().Children()) {
            if (child->GetComponent<PopupBase>() && !child->IsDestroyRequested())
                ++n;
        }
        return n;
    }

    UiTestWorld world;
};

TEST_F(PopupTest, AConfirmWhosePreCheckSaysNoStaysOpenAndUsable) {
    int checks = 0, oks = 0, cancels = 0;
    bool answer = false;
    // The check answers one frame after it is asked, so the popup really has to wait. It reads
    // answer by reference, which lets the test change the reply between the two taps.
    auto pre = [&]() -> engine::Task<bool> {
        ++checks;
        co_await engine::NextFrame{};
        co_return answer;
    };
    CommonPopup* popup = FrontCanvas::OpenConfirmPopup(
        "t", "b", {}, {}, {}, pre, [&] { ++oks; }, [&] { ++cancels; });
    const engine::Handle<engine::Component> popupHandle(popup);
    Open();
    Tap(popup->OkButton());
    world.Seconds(0.3f);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(Alive(popupHandle));
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0) << "no blocker left up";
    // The same popup is tapped again after a refusal. The second count of checks shows that the
    // earlier no was not remembered, and the OK callback runs only this time.
    answer = true;
    Tap(popup->OkButton());
    world.Seconds(0.3f);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(Alive(popupHandle));
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

TEST_F(PopupTest, TheUnderlayAndTheBackKeyFollowThePopupType) {
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    // Both ways of closing go through the same loop body, so a tap outside the panel and the back
    // key are held to the same results: cancel for a popup with two buttons, OK for a popup with
    // one.
    const Case ways[] = {{"underlay", [&] { TapUnderlay(); }}, {"back", [&] { world.Back(); }}};
    for (const auto& way : ways) {
        int oks = 0, cancels = 0;
        FrontCanvas::OpenConfirmPopup(
            "t", "b", {}, {}, {}, {}, [&] { ++oks; }, [&] { ++cancels; });
        // The confirm popup must be fully closed before the message popup opens below, or the next
        // tap or back key could reach the wrong one.
        Open();
        way.close();
        world.Seconds(0.3f);
        EXPECT_EQ(cancels, 1) << way.name << ": OK and Cancel closes the Cancel way";
        EXPECT_EQ(oks, 0);

        int closes = 0;
        CommonPopup* message = FrontCanvas::OpenMessagePopup("t", "b", {}, {}, [&] { ++closes; });
        const engine::Handle<engine::Component> messageHandle(message);
        Open();
        way.close();
        world.Seconds(0.3f);
        EXPECT_EQ(closes, 1) << way.name << ": OK only closes the OK way";
        EXPECT_FALSE(Alive(messageHandle));
    }
}

TEST_F(PopupTest, AnUnderlayThatMayNotCloseDoesNothingButTheBackKeyStillCloses) {
    int oks = 0;
    // The last argument, false, is what forbids closing by the underlay. The type is OkOnly, so
    // the back key that still works counts as OK and raises oks to 1.
    TipsPopup* popup = FrontCanvas::OpenTipsPopup(
        "tip", PopupType::OkOnly, {}, {}, [&] { ++oks; }, {}, false);
    const engine::Handle<engine::Component> popupHandle(popup);
    Open();
    TapUnderlay();
    world.Seconds(0.3f);
    EXPECT_TRUE(Alive(popupHandle));
    EXPECT_EQ(oks, 0);
    world.Back();
    world.Seconds(0.3f);
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(Alive(popupHandle));
}

TEST_F(PopupTest, ButtonsShowByTypeWithDefaultOrGivenLabelsAndALoneOkInTheMiddle) {
    // This popup is left open under the ones that follow, so its buttons can still be read further
    // down.
    CommonPopup* message = FrontCanvas::OpenMessagePopup("t", "b");
    const engine::Handle<engine::Component> messageHandle(message);
    EXPECT_TRUE(message->OkButton()->GetObject().ActiveSelf());
    EXPECT_FALSE(message->CancelButton()->GetObject().ActiveSelf());
    EXPECT_FALSE(message->CloseButton()->GetObject().ActiveSelf());
    // A lone OK button sits at x = 0, while beside a Cancel button it moves to the right, which
    // the x > 0 check on the confirm popup shows.
    EXPECT_FLOAT_EQ(message->OkButton()->Transform().LocalPosition().x, 0);
    // The labels are optional values: leaving one out gives the localized default, while an empty
    // string that is passed replaces it. Hence OK reads as empty here and Cancel as No.
    CommonPopup* confirm =
        FrontCanvas::OpenConfirmPopup("t", "b", {}, std::string(""), std::string("No"));
    EXPECT_TRUE(confirm->CancelButton()->GetObject().ActiveSelf());
    EXPECT_GT(confirm->OkButton()->Transform().LocalPosition().x, 0);
    auto label = [](VnButton* b) {
        return b->GetObject().Find("Text")->GetComponent<engine::Text>()->GetText();
    };
    EXPECT_EQ(label(message->OkButton()), LocalizedString::Instance().Get("co_ok"));
    EXPECT_EQ(label(confirm->OkButton()), "") << "an empty text counts as a text";
    EXPECT_EQ(label(confirm->CancelButton()), "No");
    IconPopup* icon =
        FrontCanvas::OpenIconPopup(GlobalRewardType::Item, 20001, std::string("desc"));
    EXPECT_TRUE(icon->CloseButton()->GetObject().ActiveSelf());
    EXPECT_EQ(label(icon->CloseButton()), LocalizedString::Instance().Get("co_close"));
}

TEST_F(PopupTest, WithoutANoticeTheBodyMovesToItsNoNoticePlace) {
    // An absent notice and an empty one must lay out alike, with the body on the marker. Only the
    // third case, which has text, keeps the body away from it.
    for (const std::optional<std::string>& notice :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"careful"}}) {
        CommonPopup* popup = FrontCanvas::OpenMessagePopup("t", "b", notice);
        const engine::Handle<engine::Component> popupHandle(popup);
        const float bodyY = popup->BodyText()->Transform().LocalPosition().y;
        const float markerY = popup->BodyTextPosWithoutNotice()->LocalPosition().y;
        if (notice && !notice->empty()) {
            EXPECT_NE(bodyY, markerY);
        } else {
            EXPECT_FLOAT_EQ(bodyY, markerY);
        }
    }
}

TEST_F(PopupTest, ContinuousTipsShowOneAfterAnotherThenFinish) {
    // Replaces the loaded texts with three numbered tips, so the test does not depend on how many
    // the game ships. The table is emptied again at the end.
    LocalizedString::Instance().Init({{"tips", R"([
        {"key":"pet_scene_tips_1","ja":"1","en":"one"},
        {"key":"pet_scene_tips_2","ja":"2","en":"two"},
        {"key":"pet_scene_tips_3","ja":"3","en":"three"}])"}});
    int finished = 0;
    FrontCanvas::OpenContinuousTipsPopup("pet_scene_tips", [&] { ++finished; });
    std::vector<std::string> shown;
    // The limit is one more than the number of tips. A chain that failed to end would add a fourth
    // entry to shown and fail the comparison instead of looping forever.
    for (int i = 0; i < 4 && finished == 0; ++i) {
        Open();
        TipsPopup* tips = nullptr;
        for (const auto& child : world.TopCanvas().Children()) {
            // A tip that was just closed may still be among the children, so those with a destroy
            // request are passed over to find the one now showing.
            if (auto* t = child->GetComponent<TipsPopup>(); t && !child->IsDestroyRequested())
                tips = t;
        }
        ASSERT_NE(tips, nullptr);
        shown.push_back(tips->TipsText()->GetText());
        Tap(tips->OkButton());
        world.Seconds(0.3f);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(finished, 1);
    // No frame is run before the check, so the callback has to come from inside the call itself,
    // raising the count from 1 to 2.
    FrontCanvas::OpenContinuousTipsPopup("no_such_tips", [&] { ++finished; });
    EXPECT_EQ(finished, 2) << "no text for 1: the finish runs at once";
    LocalizedString::Instance().Init(std::vector<LocalizedString::TextFile>{});
}

TEST_F(PopupTest, TwelveRewardsFillThreeRowsOfFiveAndTheLastRowShowsTwo) {
    std::vector<GlobalRewardData> rewards;
    for (int i = 0; i < 12; ++i)
        rewards.emplace_back(GlobalRewardType::Item, 20001 + i, i + 1);
    RewardListPopup* popup = FrontCanvas::OpenObtainedRewardPopup(rewards);
    engine::Scroller& list = popup->Scroller()->Scroller();
    // 12 rewards at five to a row make 5 + 5 + 2, so the list counts three rows rather than twelve
    // cells. The last row has data index 2.
    EXPECT_EQ(list.NumberOfCells(), 3);
    auto* last = static_cast<MultiCellScrollListParentCell*>(list.GetCellViewAtDataIndex(2));
    ASSERT_NE(last, nullptr);
    int visible = 0;
    // The row keeps its sub-cells and deactivates the ones with no reward, so the active ones are
    // counted, not the size of the list.
    for (auto* cell : last->SubCellList())
        visible += cell->GetObject().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(visible, 2);
    EXPECT_EQ(popup->CellDataList().size(), 12u);
    EXPECT_FALSE(popup->CellDataList()[0].isBoosted);
    EXPECT_FALSE(popup->BoostedSourceItemMessageUi()->GetObject().ActiveSelf());
}

TEST_F(PopupTest, ABoostedListMarksEveryCellAndShowsTheStripOnceOpen) {
    // Passing the source item id is what makes the list boosted. The cells carry the mark as soon
    // as the popup is created, but the strip stays inactive until the opening is over.
    RewardListPopup* popup =
        FrontCanvas::OpenObtainedRewardPopup({GlobalRewardData(GlobalRewardType::Coin, 0, 50)},
                                             ItemMessageUi::EnhanceExplorationRewardItemId);
    EXPECT_TRUE(popup->CellDataList()[0].isBoosted);
    EXPECT_FALSE(popup->BoostedSourceItemMessageUi()->GetObject().ActiveSelf());
    Open();
    EXPECT_TRUE(popup->BoostedSourceItemMessageUi()->GetObject().ActiveSelf());
    EXPECT_EQ(popup->BoostedSourceItemMessageUi()->MessageText()->GetText(),
              LocalizedString::Instance().Get("co_boost_exploration"));
}

TEST_F(PopupTest, TheBackKeyClosesTheNewestPopupFirstAndNothingAtTheBase) {
    std::vector<std::string> closed;
    FrontCanvas::OpenMessagePopup("first", {}, {}, {}, [&] { closed.push_back("first"); });
    Open();
    FrontCanvas::OpenMessagePopup("second", {}, {}, {}, [&] { closed.push_back("second"); });
    Open();
    // With two popups open, one back key must close only the second. The list of names records the
    // order as well as the count, so closing both at once would fail here.
    world.Back();
    world.Seconds(0.3f);
    EXPECT_EQ(closed, (std::vector<std::string>{"second"}));
    world.Back();
    world.Seconds(0.3f);
    EXPECT_EQ(closed, (std::vector<std::string>{"second", "first"}));
    world.Back();
    // The count is 1 after three back keys, which shows that the popups consumed the first two and
    // did not pass them on to the screen.
    EXPECT_EQ(world.TopView()->backKeys, 1) << "then the screen's own action";
}

TEST_F(PopupTest, OkTappedTwiceInOneFrameClosesOnce) {
    int oks = 0;
    CommonPopup* popup = FrontCanvas::OpenMessagePopup("t", "b", {}, {}, [&] { ++oks; });
    const engine::Handle<engine::Component> popupHandle(popup);
    Open();
    auto& events = engine::Runtime::Instance().Events();
    const engine::Vec2 ok = CentreOf(*popup->OkButton());
    // Both taps are queued before a frame runs, so the second press and release are already
    // waiting when the first one starts the closing. The callback must still run only once and no
    // blocker may be left counted.
    for (int i = 0; i < 2; ++i) {
        events.Enqueue({engine::InputEventType::PointerDown, ok});
        events.Enqueue({engine::InputEventType::PointerUp, ok});
    }
    world.Seconds(0.5f);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

TEST_F(PopupTest, APopupWhoseSceneUnloadsMidAnimationLeavesTheBlockerAtZeroThatFrame) {
    world.Open("Popup", true);
    int closes = 0;
    FrontCanvas::OpenMessagePopup("t", "b", {}, {}, [&] { ++closes; });
    // Four frames are about 0.07 s, short enough to catch the popup while its opening still holds
    // a blocker, as the next check confirms.
    world.Frames(4);  // mid-opening
    EXPECT_GT(TouchBlockerCounter::BlockingCount(), 0);
    SceneLoader::Instance().UnloadTopScene();
    world.Frames(3);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_EQ(closes, 0) << "no callback of a popup that died with its scene";
    EXPECT_TRUE(world.exceptions.empty());

    // The same while it closes.
    world.Open("Popup", true);
    CommonPopup* popup = FrontCanvas::OpenMessagePopup("t", "b", {}, {}, [&] { ++closes; });
    const engine::Handle<engine::Component> popupHandle(popup);
    Open();
    Tap(popup->OkButton());
    // Two frames after the tap the closing has begun but its callback has not run. Unloading now
    // must drop that callback, so closes, shared by both halves of the test, stays at 0.
    world.Frames(2);
    SceneLoader::Instance().UnloadTopScene();
    world.Frames(3);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(PopupTest, APopupGoneWhileItsPreCheckIsAwaitedIsNotTouched) {
    world.Open("Popup", true);
    // Completed by hand, so the test decides when the check is answered. The popup keeps waiting
    // through the unload and gets its answer only once it no longer exists.
    engine::CompletionSource<bool> answer;
    auto pre = [&]() -> engine::Task<bool> { co_return co_await answer; };
    int oks = 0;
    CommonPopup* popup = FrontCanvas::OpenConfirmPopup("t", "b", {}, {}, {}, pre, [&] { ++oks; });
    const engine::Handle<engine::Component> popupHandle(popup);
    Open();
    Tap(popup->OkButton());
    // The check's blocker is up; the scene is popped from code meanwhile.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 1);
    SceneLoader::Instance().UnloadTopScene();
    world.Frames(3);
    // The answer is yes, the case that would normally run OK and close the popup. The half second
    // of frames afterwards gives any late continuation the chance to run and be noticed.
    answer.SetResult(true);
    world.Frames(30);
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(PopupTest, TheBlurReadsTheFrameOnceWhenThePopupOpens) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "blurred";
    engine::FrameCapture::Install([sprite](const engine::BlurSettings&) { return sprite; });
    // The counter is global and may already hold captures from earlier tests, so only the
    // difference from this value is checked.
    const int before = engine::FrameCapture::CaptureCount();
    CommonPopup* popup = FrontCanvas::OpenMessagePopup("t", "b");
    const engine::Handle<engine::Component> popupHandle(popup);
    // A full second is about 60 frames. A blur that read the screen on each of them would raise
    // the count far beyond the single capture allowed.
    world.Seconds(1);
    EXPECT_EQ(engine::FrameCapture::CaptureCount(), before + 1) << "never per frame";
    EXPECT_TRUE(popup->BlurEffect()->ActiveSelf());
    EXPECT_EQ(popup->BlurEffect()->GetComponent<engine::Image>()->GetSprite(), sprite);
    IconPopup* noBlur = FrontCanvas::OpenIconPopup(GlobalRewardType::Gem, 0, std::string("x"));
    EXPECT_TRUE(noBlur->BlurEffect()->ActiveSelf()) << "the icon popup blurs too";
}

// The underlay's dim is laid into the blur where the capture can do that with the bytes the
// dim would be drawn with: the capture is asked for it in the dim's colour, and the dim then
// draws nothing but still takes the taps around the panel. A capture that could not lay it
// leaves the dim to be drawn as before.
TEST_F(PopupTest, TheUnderlaysDimIsLaidIntoTheBlurWhereTheCaptureCanLayIt) {
    for (const bool laid : {true, false}) {
        // Filled in by the capture function through a reference, so it holds the settings the
        // popup asked for. It lives for one pass only; the next pass installs a new function, and
        // the fixture's destructor removes the last.
        engine::BlurSettings asked;
        auto sprite = std::make_shared<engine::Sprite>();
        // Tells the popup whether the returned picture already contains the dim. The two passes
        // use the same request and differ only in this reply.
        sprite->overlayBlended = laid;
        engine::FrameCapture::Install([&asked, sprite](const engine::BlurSettings& settings) {
            asked = settings;
            return sprite;
        });
        int oks = 0, cancels = 0;
        FrontCanvas::OpenConfirmPopup(
            "t", "b", {}, {}, {}, {}, [&] { ++oks; }, [&] { ++cancels; });
        Open();
        PopupBase* popup = nullptr;
        for (const auto& child : world.TopCanvas().Children()) {
            if (auto* p = child->GetComponent<PopupBase>(); p && !child->IsDestroyRequested())
                popup = p;
        }
        ASSERT_NE(popup, nullptr);
        // The underlay button's target graphic is the image that draws the dim, so its draw colour
        // shows whether the dim is painted a second time on top of the blur.
        auto* underlay =
            dynamic_cast<engine::Image*>(popup->CloseUnderlayButton()->TargetGraphic());
        ASSERT_NE(underlay, nullptr);
        const engine::Color dim = UiPalette::Underlay;
        // The settings carry the dim as 8-bit channels, so the palette colour is converted to
        // bytes before comparing.
        EXPECT_EQ(asked.overlayAlpha, dim.A8()) << laid;
        EXPECT_EQ(asked.overlay[0], dim.R8());
        EXPECT_EQ(asked.overlay[1], dim.G8());
        EXPECT_EQ(asked.overlay[2], dim.B8());
        // When the dim is in the blur, the image must draw with alpha 0 or the background would be
        // darkened twice. Otherwise it keeps the palette's alpha.
        EXPECT_EQ(underlay->DrawColor().a, laid ? 0.0f : dim.a) << laid;
        TapUnderlay();
        world.Seconds(0.3f);
        EXPECT_EQ(cancels, 1) << "the underlay takes the tap, laid or not (" << laid << ")";
        EXPECT_EQ(oks, 0);
    }
}

// A popup scene builds the frame itself, with no popup template to read the screen back:
// the frame's blur does it once on its first update, instead of staying an opaque dim.
TEST_F(PopupTest, APopupScenesOwnFrameBlursTheScreenItOpensOverOnce) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "blurred";
    engine::FrameCapture::Install([sprite](const engine::BlurSettings&) { return sprite; });
    const int before = engine::FrameCapture::CaptureCount();
    const PopupFrame frame = PopupFrame::Build(world.TopCanvas(), "ScenePopup", {400, 300}, true);
    world.Seconds(1);
    EXPECT_EQ(engine::FrameCapture::CaptureCount(), before + 1) << "once, never per frame";
    EXPECT_EQ(frame.blur->GetSprite(), sprite);
    EXPECT_EQ(frame.blur->GetColor(), engine::Color::White());

    // A template that read the screen back itself is not read again.
    CommonPopup* popup = FrontCanvas::OpenMessagePopup("t", "b");
    const engine::Handle<engine::Component> popupHandle(popup);
    world.Seconds(1);
    // One capture for the frame built above and one for this popup's template. A third would mean
    // that the popup's frame had read the screen again.
    EXPECT_EQ(engine::FrameCapture::CaptureCount(), before + 2);
}

TEST_F(PopupTest, PlayerTextWithMarkupShowsLiterallyOnceEscaped) {
    const std::string petName = "<color=red>Mimi</color>";
    CommonPopup* popup = FrontCanvas::OpenMessagePopup(
        {}, "Name: " + engine::RichText::Escape(petName) + " <color=#5BCB3D>ok</color>");
    const engine::Handle<engine::Component> popupHandle(popup);
    const auto parsed = engine::RichText::Parse(popup->BodyText()->GetText());
    std::u32string visible;
    for (const auto& c : parsed.characters)
        visible.push_back(c.codepoint);
    EXPECT_EQ(visible, U"Name: <color=red>Mimi</color> ok");
    // The prefix "Name: " takes indices 0 to 5 and the literal "<" index 6, so index 7 is the "c"
    // of the player's tag. It would be red, or missing, if the tag had been obeyed.
    EXPECT_EQ(parsed.characters[7].color, engine::Color::White())
        << "the name keeps the label colour";
}

TEST_F(PopupTest, ALongScrollTextGrowsItsContent) {
    std::string text;
    // Two hundred lines, each with its own number, so a text that was cut or reordered would not
    // match in the whole-string comparison below.
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    ScrollTextPopup* popup = FrontCanvas::OpenScrollTextPopup(text);
    const engine::Handle<engine::Component> popupHandle(popup);
    EXPECT_EQ(popup->Text()->GetText(), text);
    EXPECT_TRUE(popup->CloseButton()->GetObject().ActiveSelf());
    Open();
    Tap(popup->CloseButton());
    world.Seconds(0.3f);
    EXPECT_FALSE(Alive(popupHandle));
}

TEST_F(PopupTest, TwoOptionsLeaveThePopupOpenAndTheBackKeyClosesIt) {
    TwoOptionPopup* popup =
        FrontCanvas::AddObjectToForefrontInScene<TwoOptionPopup>(&TwoOptionPopup::Create);
    const engine::Handle<engine::Component> popupHandle(popup);
    int one = 0, two = 0;
    // The popup is created through its factory and gets its texts and callbacks only here, so Init
    // has to come before the taps on its options.
    popup->Init(
        "t", "b", {}, "A", "B", [&] { ++one; }, [&] { ++two; });
    Open();
    // The third button closes; it says so (the suspend question showed a blank red bar).
    ASSERT_NE(popup->CloseButtonText(), nullptr);
    EXPECT_EQ(popup->CloseButtonText()->GetText(), LocalizedString::Instance().Get("co_close"));
    Tap(popup->Option1Button());
    Tap(popup->Option2Button());
    EXPECT_EQ(one, 1);
    EXPECT_EQ(two, 1);
    // Each option has run its callback once, yet neither tap closes the popup. Closing is left to
    // the third button or, as here, the back key.
    EXPECT_TRUE(Alive(popupHandle));
    world.Back();
    world.Seconds(0.3f);
    EXPECT_FALSE(Alive(popupHandle));
}

}  // namespace
}  // namespace quorbit
