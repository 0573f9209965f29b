// The script commands a battle run uses, run in process over a plain screen: a held
// button stays down, frames are counted, and the trace records the screens' events and
// the counts and scene each frame they change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/GameScriptCommands.h"
#include "app/ScriptTrace.h"
#include "engine/core/ScriptRunner.h"
#include "engine/ui/Text.h"
#include "engine/widgets/InputField.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/button/VnButton.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::testing {
namespace {

class ScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.RegisterScreen("Battle", [this](engine::Object& canvas) {
            engine::Object* o = engine::Object::Create("AttackButton", &canvas);
            o->Transform().AnchorAt({0, 0}, {120, 80});
            o->Transform().SetAnchoredPosition({200, 400});
            UiFactory::AddRect(*o, engine::Color::White(), true);
            button = o->AddComponent<VnButton>();
            button->SetOnPointerDownCallback([this](auto&) { log.push_back("down"); });
            button->SetOnPointerUpCallback([this](auto&) { log.push_back("up"); });
        });
        world.Open("Battle");
        GameScriptCommands::Register(script);
    }
    void TearDown() override { ScriptTrace::Stop(); }
    // Runs the script to its end, one command step before each frame; the frames taken.
    int Run(const std::string& text) {
        script.LoadText(text);
        int frames = 0;
        while (!script.IsFinished() && frames < 600) {
            script.Tick();
            world.Frame();
            ++frames;
        }
        return frames;
    }
    UiTestWorld world;
    engine::ScriptRunner script;
    VnButton* button = nullptr;
    std::vector<std::string> log;
};

TEST_F(ScriptCommandsTest, AHeldButtonStaysDownAndFramesAreCounted) {
    const int frames = Run("hold-button AttackButton\nwait-frames 30\n");
    EXPECT_EQ(log, (std::vector<std::string>{"down"})) << "no release";
    EXPECT_GE(frames, 31);
    EXPECT_LE(frames, 33);
    Run("release\n");
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
    EXPECT_THROW(Run("wait-frames x\n"), engine::ScriptFailure);
    EXPECT_THROW(Run("expect-battle-state Waiting\n"), engine::ScriptFailure) << "no battle on top";
}

// A '#' starts a comment only outside quotes: a quoted rich-text colour is an argument.
TEST_F(ScriptCommandsTest, AQuotedHashIsPartOfTheArgumentNotAComment) {
    engine::Object* label = engine::Object::Create("Label", &world.TopCanvas());
    UiFactory::AddLabel(*label, "<#5FFF97>1</color>/5", 20, engine::Color::White());
    EXPECT_NO_THROW(script.LoadText("expect-text Label \"<#5FFF97>1</color>/5\" # a comment\n"));
    EXPECT_NO_THROW(Run("expect-text Label \"<#5FFF97>1</color>/5\" # the colour is text\n"));
    EXPECT_TRUE(script.IsFinished());
    EXPECT_THROW(script.LoadText("expect-text Label # unquoted, the rest is a comment\n"),
                 engine::ScriptFailure);
}

// Game time runs as fast as frames go in a scripted run; a server's answer comes in real
// time. While a call's blocker holds the screen an expectation outwaits its game time; with
// nothing in flight it fails once that time is up.
TEST_F(ScriptCommandsTest, AnExpectationOutwaitsItsTimeOnlyWhileACallHoldsTheScreen) {
    engine::Object* label = engine::Object::Create("Label", &world.TopCanvas());
    engine::Text* text = UiFactory::AddLabel(*label, "sending", 20, engine::Color::White());
    FrontCanvas::AddBlocker();  // the call is out
    script.LoadText("expect-text Label received\n");
    for (int frame = 0; frame < 180; ++frame) {  // three seconds of game time
        ASSERT_NO_THROW(script.Tick());
        world.Frame();
    }
    EXPECT_FALSE(script.IsFinished());
    text->SetText("received");  // the answer
    FrontCanvas::ReduceBlocker();
    for (int frame = 0; frame < 5 && !script.IsFinished(); ++frame) {
        ASSERT_NO_THROW(script.Tick());
        world.Frame();
    }
    EXPECT_TRUE(script.IsFinished());
    EXPECT_THROW(Run("expect-text Label never\n"), engine::ScriptFailure);
}

TEST_F(ScriptCommandsTest, TheTraceRecordsEventsCountsAndTheSceneByFrame) {
    const auto path = world.folder / "trace.txt";
    Run("trace " + path.string() + "\nwait-frames 2\n");
    ASSERT_TRUE(ScriptTrace::IsRecording());
    FrontCanvas::AddBlocker();
    ScriptTrace::Record("OnFinishAppearMonster");
    world.Frame();
    FrontCanvas::ReduceBlocker();
    world.Frames(2);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, ScriptTrace::Lines()) << "flushed each frame";
    ASSERT_GE(lines.size(), 5u);
    EXPECT_NE(lines[0].find(": counts 0 0"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(": scene Battle"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(": OnFinishAppearMonster"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find(": counts 1 0"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[2].substr(0, lines[2].find(':')), lines[3].substr(0, lines[3].find(':')))
        << "the same frame";
    EXPECT_NE(lines.back().find(": counts 0 0"), std::string::npos) << lines.back();
    EXPECT_THROW(Run("trace /no/such/folder/trace.txt\n"), engine::ScriptFailure);
}

// A name field is tapped through its button and typed into as the keyboard would.
TEST_F(ScriptCommandsTest, TypedTextGoesToTheFocusedFieldAsWritten) {
    engine::Object* o = engine::Object::Create("NameInput", &world.TopCanvas());
    o->Transform().AnchorAt({0, 0}, {300, 60});
    o->Transform().SetAnchoredPosition({200, 200});
    UiFactory::AddRect(*o, engine::Color::White(), true);
    auto* field = o->AddComponent<engine::InputField>();
    field->SetFocusOnClick(false);
    field->SetCharacterLimit(15);
    auto* tap = o->AddComponent<VnButton>();
    tap->SetOnPointerClickCallback([field] { field->ActivateInputField(); });
    engine::Object* text = engine::Object::Create("Text", o);
    field->SetTextComponent(UiFactory::AddLabel(*text, "", 20, engine::Color::White()));

    EXPECT_THROW(Run("type-text Pip\n"), engine::ScriptFailure) << "no field has the focus";
    Run("tap-button NameInput\ntype-text \"<color=red>Pip</color> and co\"\n");
    world.Frame();
    EXPECT_EQ(field->GetText(), "<color=red>Pip<");
    EXPECT_TRUE(field->IsFocused());
}

}  // namespace
}  // namespace quorbit::testing
