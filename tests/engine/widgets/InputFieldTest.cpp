/*
 * Drives a text field with queued pointer and text events, and checks the text it stores, the text
 * its label shows and the callbacks it fires. The fixture builds the field with its label,
 * placeholder and caret, plus a second box that is tapped to take the focus away. Callbacks and
 * text-input switches are appended to vectors, so the tests can assert order and count together. A
 * test has to focus the field before it types, because text sent without a focused field is
 * dropped.
 */
#include "engine/widgets/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetSceneTest.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

class InputFieldTest : public WidgetSceneTest {
protected:
    void SetUp() override {
        WidgetSceneTest::SetUp();
        // The lambda captures this fixture, so it must not stay installed beyond the fixture's
        // life; TearDown replaces it with nullptr.
        EventSystem::InstallTextInputSwitch([this](bool active) { switches.push_back(active); });
        Object* o = Box(canvas, "NameInput", {70, 400, 400, 60});
        field = o->AddComponent<InputField>();
        Object* labelObject = Object::Create("Text", o);
        label = labelObject->AddComponent<Text>();
        placeholder = Object::Create("Placeholder", o);
        caret = Object::Create("Caret", o);
        field->SetTextComponent(label);
        field->SetPlaceholder(placeholder);
        field->SetCaret(caret);
        field->OnValueChanged = [this](const std::string& t) { changes.push_back(t); };
        field->OnEndEdit = [this](const std::string& t) { ends.push_back(t); };
        field->OnSubmit = [this](const std::string& t) { submits.push_back(t); };
        Box(canvas, "Elsewhere", {70, 100, 400, 60});
        Frames(1);
    }
    void TearDown() override {
        // The base resets the runtime while the switch is still installed, so a switch call made
        // during that reset still finds a live vector.
        WidgetSceneTest::TearDown();
        EventSystem::InstallTextInputSwitch(nullptr);
    }
    void Send(InputEventType type, std::string text = {}) {
        Runtime::Instance().Events().Enqueue({type, {}, std::move(text)});
        // The frame lets the queued event be handled before Send returns, so a test can assert
        // straight after it.
        Frames(1);
    }
    void Type(const std::string& text) { Send(InputEventType::TextInput, text); }
    // The point is the centre of the NameInput box, which spans x 70 to 470 and y 400 to 460.
    void Focus() { Tap({270, 430}); }

    InputField* field = nullptr;
    Text* label = nullptr;
    Object* placeholder = nullptr;
    Object* caret = nullptr;
    std::vector<bool> switches;
    std::vector<std::string> changes, ends, submits;
};

TEST_F(InputFieldTest, ATapStartsTextInputAndAPressElsewhereEndsTheEditing) {
    Type("ignored");  // no field has the focus yet
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(switches.empty());

    Focus();
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(switches, (std::vector<bool>{true}));
    Type("Pip");
    Type("!");
    // Each callback carries the whole text after the change, not just the piece that was typed.
    EXPECT_EQ(changes, (std::vector<std::string>{"Pip", "Pip!"}));
    EXPECT_FALSE(placeholder->ActiveSelf());

    Tap({270, 130});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(switches, (std::vector<bool>{true, false}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Pip!"}));
    Type("more");  // after the editing: nowhere
    EXPECT_EQ(field->GetText(), "Pip!");
}

TEST_F(InputFieldTest, TypedAndPastedTextKeepsOneValidLineWithinTheLimitInUtf16Units) {
    // Each row starts from `before` and types `typed`. The limit counts UTF-16 units and a
    // surrogate pair is kept or dropped whole: 14 letters plus an emoji need 16 units, so at limit
    // 15 the emoji goes; 13 letters plus the emoji make exactly 15, so only the z goes. A limit of
    // 0 means no limit.
    const struct {
        std::size_t limit;
        std::string before;
        std::string typed;
        std::string stored;
    } cases[] = {
        {15, "", "abcdefghijklmnop", "abcdefghijklmno"},               // 16 typed, 15 kept
        {15, "abcdefghijklmn", "\xF0\x9F\x98\x80", "abcdefghijklmn"},  // a pair at unit 15
        {15, "abcdefghijklm", "\xF0\x9F\x98\x80z", "abcdefghijklm\xF0\x9F\x98\x80"},
        {0, "", "a\nb\tc\r\n", "abc"},    // a pasted block
        {0, "", "x\xFFy\xC3", "xy"},      // invalid bytes
        {0, "", "\xED\xA0\x80ok", "ok"},  // an encoded surrogate
        {4, "", "\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xAF\xE3\x81\xAA\xE3\x81\x97",
         "\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xAF\xE3\x81\xAA"},         // 4 kana/kanji
        {0, "", "<color=red>Pip</color>", "<color=red>Pip</color>"},  // as typed
    };
    Focus();
    for (const auto& c : cases) {
        field->SetCharacterLimit(c.limit);
        field->SetTextWithoutNotify(c.before);
        Type(c.typed);
        EXPECT_EQ(field->GetText(), c.stored) << c.typed;
        EXPECT_EQ(label->GetText(), c.stored) << c.typed;
    }
    // With rich text off, the label shows the colour tags of the last row as plain characters.
    EXPECT_FALSE(label->Style().richText);
    // Lowering the limit cuts the text silently.
    field->SetCharacterLimit(3);
    EXPECT_EQ(field->GetText(), "<co");
}

TEST_F(InputFieldTest, BackspaceRemovesOneCodePointAndLeavesAComposingInputMethodAlone) {
    Focus();
    // The three characters take 1, 2 and 4 bytes, so the first backspace must remove four bytes
    // and the second two.
    Type("a\xC3\xA9\xF0\x9F\x98\x80");  // a, é, an emoji
    Send(InputEventType::TextBackspace);
    EXPECT_EQ(field->GetText(), "a\xC3\xA9");
    Send(InputEventType::TextBackspace);
    EXPECT_EQ(field->GetText(), "a");

    // Composition shows after the text but is not the text until committed.
    Send(InputEventType::TextComposition, "\xE3\x81\xB4");  // ぴ
    EXPECT_EQ(field->GetText(), "a");
    EXPECT_EQ(label->GetText(), "a\xE3\x81\xB4");
    // While a composition is showing, backspace and submit belong to the input method, so the
    // field neither deletes its "a" nor ends the editing.
    Send(InputEventType::TextBackspace);  // the input method's
    Send(InputEventType::TextSubmit);     // likewise
    EXPECT_EQ(field->GetText(), "a");
    EXPECT_TRUE(field->IsFocused());
    Type("\xE3\x83\x94");  // committed as ピ
    EXPECT_EQ(field->Composition(), "");
    EXPECT_EQ(label->GetText(), "a\xE3\x83\x94");

    Send(InputEventType::TextBackspace);
    Send(InputEventType::TextBackspace);
    Send(InputEventType::TextBackspace);  // nothing left: no change
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(placeholder->ActiveSelf());
    // The six are the typed text, two backspaces, the commit and two more backspaces. The
    // composition and the backspace on empty text report nothing.
    EXPECT_EQ(changes.size(), 6u);
}

TEST_F(InputFieldTest, SubmitReportsOnceAndEndsTheEditing) {
    Focus();
    Type("Pip");
    Send(InputEventType::TextSubmit);
    // The first submit already ended the editing, so this one finds no focused field and neither
    // callback fires again.
    Send(InputEventType::TextSubmit);
    EXPECT_EQ(submits, (std::vector<std::string>{"Pip"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Pip"}));
    EXPECT_FALSE(Runtime::Instance().Events().IsTextInputActive());
}

TEST_F(InputFieldTest, AFieldThatGoesAwayStopsTextInputWithoutCallingItsOwner) {
    Focus();
    field->GetObject().SetActive(false);
    EXPECT_FALSE(Runtime::Instance().Events().IsTextInputActive());
    field->GetObject().SetActive(true);
    Focus();
    // The field is destroyed while it has the focus. The text typed afterwards must not reach it,
    // and text input must be switched off a second time.
    Object::Destroy(&field->GetObject());
    Frames(1);
    Type("late");
    EXPECT_EQ(switches, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(exceptions.empty());
}

TEST_F(InputFieldTest, AFieldNotInteractableTakesNoFocusAndGivesUpItsOwn) {
    Focus();
    field->SetInteractable(false);
    EXPECT_FALSE(field->IsFocused());
    // Losing interactability ends the editing with a report to the owner, unlike deactivating or
    // destroying the object, which stays silent.
    EXPECT_EQ(ends.size(), 1u);
    Focus();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(switches, (std::vector<bool>{true, false}));
}

TEST_F(InputFieldTest, AFieldLeftToItsOwnersButtonIgnoresTaps) {
    field->SetFocusOnClick(false);
    Focus();
    EXPECT_FALSE(field->IsFocused());
    // Only the tap is disabled; code can still give the field the focus, and it takes effect
    // without a frame in between.
    field->ActivateInputField();
    EXPECT_TRUE(field->IsFocused());
}

TEST_F(InputFieldTest, TheCaretBlinksOnlyWhileFocused) {
    EXPECT_FALSE(caret->ActiveSelf());
    Focus();
    EXPECT_TRUE(caret->ActiveSelf());
    Frames(30);  // half a second
    EXPECT_FALSE(caret->ActiveSelf());
    Frames(30);
    EXPECT_TRUE(caret->ActiveSelf());
    Frames(25);
    Type("a");  // typing shows it again at once
    EXPECT_TRUE(caret->ActiveSelf());
    Tap({270, 130});
    EXPECT_FALSE(caret->ActiveSelf());
}

}  // namespace
}  // namespace engine::testing
