// A single-line text field. A tap focuses it: the platform's text input starts (the
// on-screen keyboard, the input method) and typed text, an input method's composition,
// pastes and backspaces edit the text at its end, where the caret blinks. A press
// elsewhere, the submit key or DeactivateInputField ends the editing.
//
// The text is kept valid UTF-8 on one line: invalid bytes, line breaks and tabs of
// typed or pasted text are dropped, and a character filter may refuse more. A limit
// counts UTF-16 code units and never lets a surrogate pair in by half: a character that
// does not fit whole is left out. Backspace removes one code point. The label shows the
// text as typed (markup is not interpreted), followed by the composition while one is
// under way; the placeholder shows while both are empty.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Object;
class Text;

class InputField : public Component, public IPointerClickHandler, public ITextInputHandler {
public:
    const std::string& GetText() const { return _text; }
    // Sets the text (cleaned and cut to the limit as typed text is); raises
    // OnValueChanged when it changes. SetTextWithoutNotify does not.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    // The most UTF-16 code units the text may hold; 0 for no limit. Lowering it cuts the
    // text silently.
    std::size_t CharacterLimit() const { return _limit; }
    void SetCharacterLimit(std::size_t units);

    // Decides, per code point, whether typed or pasted text may keep it (none: all).
    std::function<bool(char32_t codePoint)> CharacterFilter;

    bool Interactable() const { return _interactable; }
    // A field made not interactable loses the focus.
    void SetInteractable(bool value);

    // The label that shows the text (its rich text is switched off), the placeholder
    // object shown while the field is empty, and the caret placed after the text.
    void SetTextComponent(Text* label);
    Text* TextComponent() const { return _label.Get(); }
    void SetPlaceholder(Object* placeholder);
    void SetCaret(Object* caret);

    // Whether a tap on the field focuses it (on by default); a game whose own button
    // decides which taps count turns it off and calls ActivateInputField itself.
    void SetFocusOnClick(bool value) { _focusOnClick = value; }

    bool IsFocused() const { return _focused; }
    const std::string& Composition() const { return _composition; }
    // Takes the text focus (as a tap does) and gives it up (raising OnEndEdit).
    void ActivateInputField();
    void DeactivateInputField();

    // The caret blinks with this half period, in unscaled seconds.
    static constexpr double CaretBlinkSeconds = 0.5;

    std::function<void(const std::string& text)> OnValueChanged;
    // The submit key was pressed (the editing ends right after, raising OnEndEdit).
    std::function<void(const std::string& text)> OnSubmit;
    // The editing ended: submit, a press elsewhere, another field or deactivation.
    std::function<void(const std::string& text)> OnEndEdit;

    void OnPointerClick(PointerEventData& e) override;
    void OnTextInput(const std::string& text) override;
    void OnTextComposition(const std::string& text) override;
    void OnTextBackspace() override;
    void OnTextSubmit() override;
    void OnTextFocusLost() override;

    // `text` without invalid bytes, line breaks and tabs, refused code points and what
    // does not fit in `limit` UTF-16 units (0: no limit) after `usedUnits`.
    static std::string Clean(std::string_view text, std::size_t usedUnits, std::size_t limit,
                             const std::function<bool(char32_t)>& filter = {});
    // UTF-16 code units of a valid UTF-8 text.
    static std::size_t Utf16Length(std::string_view text);

    std::string TypeName() const override { return "engine::InputField"; }

protected:
    void OnEnable() override { Refresh(); }
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Set(std::string_view text, bool notify);
    void Insert(std::string_view text);
    void EndEdit(bool notify);
    void Refresh();
    void PlaceCaret();

    std::string _text;
    std::string _composition;
    std::size_t _limit = 0;
    bool _interactable = true;
    bool _focusOnClick = true;
    bool _focused = false;
    double _focusTime = 0;
    Handle<Text> _label;
    Handle<Object> _placeholder;
    Handle<Object> _caret;
};

}  // namespace engine
