// The story's typewriter at fixed frames of 1/60 s: the pace, line feeds, the speed and
// tap-completion tags, completing early and the end marker.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/message/MessageController.h"

namespace quorbit::test {
namespace {

using quorbit::testing::UiTestWorld;

// Drives one controller on bare labels over a headless screen, so each test can compare what the
// controller reports with what the label and the end marker show. Time passes only through
// world.Frames. At the default interval of 0.05 s one step takes three frames.
class MessageControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.RegisterScreen("Window");
        world.Open("Window");
        engine::Object& canvas = world.TopCanvas();
        // The speaker label is a child of speakerRoot, while the end marker is an object of its
        // own. Tests can therefore check the name box and the marker as separate switches.
        speakerRoot = UiFactory::Centered(canvas, "_speakerRoot", {200, 40});
        speaker = UiFactory::AddLabel(*speakerRoot, "", 20, engine::Color::White());
        engine::Object* body = UiFactory::Centered(canvas, "_messageText", {400, 200});
        message = UiFactory::AddLabel(*body, "", 20, engine::Color::White());
        endImage = UiFactory::Centered(canvas, "_messageEndImage", {20, 20});
        controller = canvas.AddComponent<MessageController>();
        // Setup hands over the objects by reference before any frame runs, so the first frame
        // already finds its labels.
        controller->Setup(*speakerRoot, *speaker, *message, *endImage);
        world.Frame();  // the controller's first frame
    }
    // Despite its name this value is used as a count: it reads 1 once the first character shows
    // and 10 for a full ten-character message.
    int Shown() const { return controller->DisplayedCharIndex(); }
    bool MarkerShown() const { return endImage->ActiveSelf(); }

    UiTestWorld world;
    engine::Object* speakerRoot = nullptr;
    engine::Text* speaker = nullptr;
    engine::Text* message = nullptr;
    engine::Object* endImage = nullptr;
    MessageController* controller = nullptr;
};

// The first character shows inside BeginDisplayMessage, so ten characters need nine intervals: 9 x
// 3 = 27 frames. One more interval passes before the message counts as finished, at frame 30.
TEST_F(MessageControllerTest, TenCharactersTakeNineWaitsAndFinishAfterOneMore) {
    controller->BeginDisplayMessage("abcdefghij", "Mio");
    struct Step {
        // Counted from the start of the message, not from the previous row, so the rows must stay
        // in ascending order.
        int frame;  // frames since the message began
        int shown;
        bool finished;
    };
    // The rows come in pairs around each change, the last frame before it and the frame of the
    // change, so a shift of a single frame fails.
    const Step steps[] = {
        {0, 1, false},   {2, 1, false},   {3, 2, false},
        {26, 9, false},  {27, 10, false},  // the tenth at 0.45 s
        {29, 10, false}, {30, 10, true},   // finished at 0.5 s
    };
    int frame = 0;
    for (const auto& s : steps) {
        // Only the difference is advanced: going from row 3 to row 26 runs 23 frames, and the
        // first row runs none.
        world.Frames(s.frame - frame);
        frame = s.frame;
        EXPECT_EQ(Shown(), s.shown) << "frame " << s.frame;
        EXPECT_EQ(message->MaxVisibleCharacters(), s.shown) << "the label reveals from 0";
        EXPECT_EQ(controller->HasFinished(), s.finished) << "frame " << s.frame;
        EXPECT_EQ(MarkerShown(), s.finished) << "frame " << s.frame;
    }
    EXPECT_TRUE(speakerRoot->ActiveSelf());
    EXPECT_EQ(speaker->GetText(), "Mio");
}

TEST_F(MessageControllerTest, ATapInTheLastWaitCompletesAtOnce) {
    controller->BeginDisplayMessage("abcdefghij", "");
    // At frame 28 the tenth character has been visible since frame 27, but the message would
    // finish by itself only at frame 30. The tap lands between the two.
    world.Frames(28);
    ASSERT_FALSE(controller->HasFinished());
    controller->ShowMessageAtOnce();
    EXPECT_TRUE(controller->HasFinished());
    EXPECT_TRUE(MarkerShown());
    EXPECT_FALSE(speakerRoot->ActiveSelf()) << "no speaker, no name box";
}

TEST_F(MessageControllerTest, ALineFeedAppearsWithTheCharacterBeforeIt) {
    // The line feed counts as a character but gets no wait of its own. The count goes from 1 to 3
    // at frame 3 and reaches 4 at frame 6.
    controller->BeginDisplayMessage("ab\ncd", "");
    EXPECT_EQ(Shown(), 1);
    world.Frames(3);
    EXPECT_EQ(Shown(), 3) << "b and the line feed together";
    world.Frames(2);
    EXPECT_EQ(Shown(), 3);
    world.Frames(1);
    EXPECT_EQ(Shown(), 4) << "one interval later, c";
}

TEST_F(MessageControllerTest, AnEmptyMessageFinishesAtOnce) {
    // No frame is run before the checks, so finishing has to happen within the call itself.
    controller->BeginDisplayMessage("", "");
    EXPECT_TRUE(controller->HasFinished());
    EXPECT_TRUE(MarkerShown());
    EXPECT_EQ(controller->CharacterCount(), 0);
}

TEST_F(MessageControllerTest, ForbiddenCompletionHoldsIntoLaterMessagesUntilATrueTag) {
    // The tag covers the first character, which shows during the call, so completion is already
    // forbidden when the next line asks for it. Four characters then need 4 x 3 = 12 frames to
    // finish.
    controller->BeginDisplayMessage("<link=#false>ab</link>cd", "");
    controller->ShowMessageAtOnce();
    EXPECT_FALSE(controller->HasFinished()) << "the tag forbids completing early";
    world.Frames(12);
    ASSERT_TRUE(controller->HasFinished());

    // This text has no tag, so a refusal here can only come from the state the previous message
    // left. Three characters finish after 9 frames.
    controller->BeginDisplayMessage("xyz", "");
    controller->ShowMessageAtOnce();
    EXPECT_FALSE(controller->HasFinished()) << "no tag allowed it again";
    world.Frames(9);
    ASSERT_TRUE(controller->HasFinished());

    // Only a is visible at first, so the earlier ban still holds. The tag is written in capitals,
    // so this also covers the reading of the value without regard to case.
    controller->BeginDisplayMessage("a<link=#TRUE>b</link>cdef", "");
    controller->ShowMessageAtOnce();
    EXPECT_FALSE(controller->HasFinished());
    world.Frames(3);  // b, with its tag, shows
    controller->ShowMessageAtOnce();
    EXPECT_TRUE(controller->HasFinished());
    // Six counts a to f alone; the markup around b is not part of it.
    EXPECT_EQ(Shown(), 6);
}

TEST_F(MessageControllerTest, CompletingEarlyStillAppliesTheTagsItPasses) {
    // The tag sits on the third character and only a is showing, so completion is still allowed
    // when it is asked for. Jumping to the end passes c, and the ban it carries is in force
    // afterwards.
    controller->BeginDisplayMessage("ab<link=#false>c</link>d", "");
    controller->ShowMessageAtOnce();
    ASSERT_TRUE(controller->HasFinished());
    EXPECT_FALSE(controller->IsSkippable()) << "the passed tag took effect";
}

TEST_F(MessageControllerTest, SpeedTagsChangeThePaceFromTheirFirstCharacter) {
    struct Case {
        const char* text;
        int frames;
        int shown;
        bool finished;
    };
    // In the first two rows a waits the default three frames and b is then reached. The first row
    // runs to its end in that frame; the second stops at d, whose 0.1 s holds back e. The last row
    // shows b at frame 12 and c at 24.
    const Case cases[] = {
        // A zero interval reveals the rest in the frame it is reached.
        {"a<link=$0>bcd</link>", 3, 4, true},
        {"a<link=$0>bc</link><link=$0.1>de</link>", 3, 4, false},
        // Three dots at 0.2 s each: the second dot 12 frames after the first.
        {"<link=$0.2>...</link>", 11, 1, false},
        {"<link=$0.2>...</link>", 12, 2, false},
        // The end of the link's text does not restore the pace.
        {"<link=$0.2>a</link>bc", 24, 3, false},
    };
    for (const auto& c : cases) {
        controller->BeginDisplayMessage(c.text, "");
        world.Frames(c.frames);
        EXPECT_EQ(Shown(), c.shown) << c.text << " after " << c.frames;
        EXPECT_EQ(controller->HasFinished(), c.finished) << c.text;
        // Runs the current text to its end before the next case. The slowest one needs three waits
        // of 12 frames, so 200 leaves ample room.
        world.Frames(200);
    }
}

TEST_F(MessageControllerTest, TheNextMessageStartsAtTheScenesPace) {
    controller->BeginDisplayMessage("<link=$0.2>abc</link>", "");
    world.Frames(1);
    // Ends the slow message while its 0.2 s interval is still in force, which is the value that
    // must not leak into the next one.
    controller->ShowMessageAtOnce();
    controller->BeginDisplayMessage("abc", "");
    EXPECT_FLOAT_EQ(controller->IntervalForCharDisplay(), 0.05f);
    // Three frames are enough for a second character at 0.05 s; at 0.2 s only one would be
    // showing.
    world.Frames(3);
    EXPECT_EQ(Shown(), 2);
}

TEST_F(MessageControllerTest, TagsWithoutTextOrBooleanSteerNothingAndEachMessageIsParsedOnce) {
    const int before = controller->ParsedMessageCount();
    // A link opened inside another leaves the outer one without text.
    controller->BeginDisplayMessage("<link=#false><link=$0.1>a</link></link>bc", "");
    EXPECT_TRUE(controller->IsSkippable());
    world.Frames(30);
    // One tag has text but a value that is neither true nor false, the other has a proper value
    // but no text to take effect on. Either one alone would have to be ignored for the tap to
    // complete the message.
    controller->BeginDisplayMessage("<link=#maybe>a</link><link=#false></link>b", "");
    controller->ShowMessageAtOnce();
    EXPECT_TRUE(controller->HasFinished()) << "neither tag forbids completing";
    // Two messages, two parses: the 30 frames and the early completion in between add none.
    EXPECT_EQ(controller->ParsedMessageCount(), before + 2);
}

}  // namespace
}  // namespace quorbit::test
