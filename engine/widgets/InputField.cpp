/*
 * Edits one line of UTF-8 text: typing appends and backspace removes at the end. Incoming text
 * goes through Clean, then into _text or, while an input method composes, into _composition, and
 * Refresh shows both joined in the label. The text input handlers act only while _focused is set.
 * ActivateInputField claims the text focus from the event system, and losing it comes back through
 * OnTextFocusLost to EndEdit, which reports the result. _focusTime marks the start of the caret's
 * blink cycle, and edits by the user restart it.
 */
#include "engine/widgets/InputField.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The code point at `i` and its length in bytes; length 0 for an invalid sequence
// (a stray or overlong byte, a surrogate, a cut-off tail).
std::pair<char32_t, std::size_t> DecodeAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (i + length > text.size())
        return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {0, 0};
        // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC. The check against
        // least then turns down values that a shorter sequence could hold.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {0, 0};
    return {cp, length};
}

std::size_t UnitsOf(char32_t cp) {
    return cp >= 0x10000 ? 2 : 1;
}

}  // namespace

std::size_t InputField::Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto [cp, length] = DecodeAt(text, i);
        units += length ? UnitsOf(cp) : 1;
        i += length ? length : 1;
    }
    return units;
}

// usedUnits is what the field already holds, and a limit of 0 means none. Whatever is returned is
// valid UTF-8, which the backward step in OnTextBackspace relies on.
std::string InputField::Clean(std::string_view text, std::size_t usedUnits, std::size_t limit,
                              const std::function<bool(char32_t)>& filter) {
    std::string kept;
    std::size_t units = usedUnits;
    for (std::size_t i = 0; i < text.size();) {
        const auto [cp, length] = DecodeAt(text, i);
        if (!length) {
            ++i;
            continue;
        }
        const std::string_view bytes = text.substr(i, length);
        i += length;
        if (cp == '\n' || cp == '\r' || cp == '\t' || cp == 0 || (filter && !filter(cp)))
            continue;
        // Stops rather than skips, so no later character slips past one that did not fit. With a
        // limit of 5 and 4 units used, a two-unit character ends the text even if a one-unit one
        // follows.
        if (limit && units + UnitsOf(cp) > limit)
            break;
        units += UnitsOf(cp);
        kept += bytes;
    }
    return kept;
}

void InputField::SetText(std::string_view text) {
    Set(text, true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    Set(text, false);
}

// CharacterFilter is not applied here, only in Insert. Clean builds a new string, so the argument
// may be a view of _text itself, as in SetCharacterLimit.
void InputField::Set(std::string_view text, bool notify) {
    std::string cleaned = Clean(text, 0, _limit);
    if (cleaned == _text)
        return;
    _text = std::move(cleaned);
    Refresh();
    if (notify && OnValueChanged)
        OnValueChanged(_text);
}

void InputField::SetCharacterLimit(std::size_t units) {
    _limit = units;
    Set(_text, false);
}

void InputField::SetInteractable(bool value) {
    _interactable = value;
    if (!value)
        DeactivateInputField();
}

void InputField::SetTextComponent(Text* label) {
    _label = label;
    if (label) {
        TextStyle style = label->Style();
        // Typed tags are to show as plain characters, and PlaceCaret reckons with a single line.
        style.richText = false;
        style.wrap = false;
        label->SetStyle(style);
    }
    Refresh();
}

void InputField::SetPlaceholder(Object* placeholder) {
    _placeholder = placeholder;
    Refresh();
}

void InputField::SetCaret(Object* caret) {
    _caret = caret;
    Refresh();
}

void InputField::ActivateInputField() {
    if (!_interactable || !IsActiveAndEnabled())
        return;
    if (!_focused) {
        _focused = true;
        _focusTime = Time::UnscaledTime();
    }
    Runtime::Instance().Events().SetTextFocus(this);
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!_focused)
        return;
    auto& events = Runtime::Instance().Events();
    if (events.TextFocus() == this) {
        events.SetTextFocus(nullptr);  // comes back as OnTextFocusLost
    } else {
        EndEdit(true);
    }
}

void InputField::EndEdit(bool notify) {
    if (!_focused)
        return;
    // Cleared before the callback, so that a handler that deactivates the field again finds
    // nothing to end.
    _focused = false;
    _composition.clear();
    Refresh();
    if (notify && OnEndEdit)
        OnEndEdit(_text);
}

void InputField::OnDisable() {
    // A field that goes away ends its editing silently: its owner may be going too.
    if (!_focused)
        return;
    // Cleared before the focus is given up: the OnTextFocusLost that follows then returns early in
    // EndEdit, and OnEndEdit is not called.
    _focused = false;
    _composition.clear();
    auto& events = Runtime::Instance().Events();
    if (events.TextFocus() == this)
        events.SetTextFocus(nullptr);
    Refresh();
}

void InputField::OnPointerClick(PointerEventData&) {
    if (_focusOnClick)
        ActivateInputField();
}

void InputField::Insert(std::string_view text) {
    const std::string kept = Clean(text, Utf16Length(_text), _limit, CharacterFilter);
    if (kept.empty())
        return;
    _text += kept;
    _focusTime = Time::UnscaledTime();
    Refresh();
    if (OnValueChanged)
        OnValueChanged(_text);
}

void InputField::OnTextInput(const std::string& text) {
    if (!_focused)
        return;
    // An input method's result replaces what it was composing.
    _composition.clear();
    Insert(text);
    // Insert returns without a refresh when nothing is kept, and the dropped composition must
    // still leave the label.
    Refresh();
}

void InputField::OnTextComposition(const std::string& text) {
    if (!_focused)
        return;
    // Neither limit nor filter applies to a composition; both are checked when the final text is
    // inserted.
    _composition = Clean(text, 0, 0);
    Refresh();
}

void InputField::OnTextBackspace() {
    // While the input method composes, the key is its own.
    if (!_focused || !_composition.empty() || _text.empty())
        return;
    // Steps back over continuation bytes to remove a whole code point: with the bytes 61 E2 82 AC
    // it moves from index 3 to 1 and leaves 61.
    std::size_t start = _text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(_text[start]) & 0xC0) == 0x80)
        --start;
    _text.erase(start);
    _focusTime = Time::UnscaledTime();
    Refresh();
    if (OnValueChanged)
        OnValueChanged(_text);
}

void InputField::OnTextSubmit() {
    if (!_focused || !_composition.empty())
        return;
    // OnSubmit fires before OnEndEdit, which follows from giving up the focus.
    if (OnSubmit)
        OnSubmit(_text);
    DeactivateInputField();
}

void InputField::OnTextFocusLost() {
    EndEdit(true);
}

void InputField::Refresh() {
    const bool empty = _text.empty() && _composition.empty();
    if (Text* label = _label.Get())
        label->SetText(_text + _composition);
    if (Object* placeholder = _placeholder.Get())
        placeholder->SetActive(empty);
    PlaceCaret();
}

void InputField::LateUpdate() {
    if (_focused)
        PlaceCaret();
}

void InputField::PlaceCaret() {
    Object* caret = _caret.Get();
    if (!caret)
        return;
    // The caret shows in the first half of each cycle, so resetting _focusTime makes it visible at
    // once.
    const double phase = std::fmod(Time::UnscaledTime() - _focusTime, 2 * CaretBlinkSeconds);
    const bool shown = _focused && phase < CaretBlinkSeconds;
    if (caret->ActiveSelf() != shown)
        caret->SetActive(shown);
    Text* label = _label.Get();
    if (!shown || !label)
        return;
    // After the last character of a single line: the text's width from where its
    // alignment puts it.
    const Rect box = label->Transform().WorldRect();
    const float width = label->PreferredSize().x;
    float x = box.x;
    switch (label->Style().align) {
        case TextAlign::UpperCenter:
        case TextAlign::MiddleCenter:
        case TextAlign::LowerCenter:
            // For a box at 100 that is 200 wide and text 80 wide, the text runs from 160 to 240,
            // and 100 + (200 + 80) * 0.5 gives that 240.
            x = box.x + (box.width + width) * 0.5f;
            break;
        case TextAlign::UpperRight:
        case TextAlign::MiddleRight:
        case TextAlign::LowerRight:
            x = box.x + box.width;
            break;
        default:
            x = box.x + width;
            break;
    }
    const Vec2 at = caret->Transform().WorldPosition();
    caret->Transform().SetWorldPosition({x, at.y});
}

}  // namespace engine
