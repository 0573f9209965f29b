/*
 * Turns elapsed time into a height for each character and writes it to the text while running.
 * OnEnable resets the clock and counts the characters, Update applies the offsets before advancing
 * the clock, and OnDisable clears them. The count is taken only on enabling.
 */
#include "ui/message/LoadingText.h"

#include <cmath>
#include <numbers>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/RichText.h"

namespace quorbit {

float LoadingText::HopOffset(float t, int index) {
    // Each hop is half a sine wave, zero at both ends, so the two join without a jump. Character 2
    // starts at 0.15 s, peaks at 50 at 0.4 s and at 20 at 0.775 s.
    const float start = CharacterInterval * static_cast<float>(index);
    const float pi = std::numbers::pi_v<float>;
    if (t < start)
        return 0;
    if (t < start + MoveHigherDuration)
        return std::sin((t - start) / MoveHigherDuration * pi) * MoveYHigherTop;
    if (t < start + MoveHigherDuration + MoveLowerDuration)
        return std::sin((t - start - MoveHigherDuration) / MoveLowerDuration * pi) * MoveYLowerTop;
    return 0;
}

void LoadingText::Awake() {
    _text = GetObject().GetComponent<engine::Text>();
}

void LoadingText::OnEnable() {
    _elapsed = 0;
    _running = false;
    if (!_text)
        return;
    _text->ClearCharacterOffsets();
    // Counted from the text itself, markup taken out, as the layout counts them.
    _characterCount = static_cast<int>(engine::RichText::Parse(_text->GetText()).characters.size());
    _running = _characterCount > 0;
}

void LoadingText::OnDisable() {
    _running = false;
    if (_text)
        _text->ClearCharacterOffsets();
}

void LoadingText::Update() {
    if (!_running)
        return;
    for (int i = 0; i < _characterCount; ++i)
        _text->SetCharacterOffset(i, {0, HopOffset(_elapsed, i)});
    // Scaled game time; the wave starts again once it reaches its full length.
    _elapsed += engine::Time::DeltaTime();
    // A hop fits whole up to index 23, which lands at 2.475 s.
    if (_elapsed >= TotalDuration)
        _elapsed = 0;
}

}  // namespace quorbit
