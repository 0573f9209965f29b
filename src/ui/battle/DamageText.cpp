/*
 * Lifts the glyphs of one text along two half-sine arcs per character and destroys the object when
 * the time runs out. PlayDamageAnimation counts the characters and takes the first step itself,
 * then Update takes one step in each later frame. A step places the glyphs by the elapsed time and
 * only then adds the frame's delta. Disabling the object during the hop destroys it too, so a
 * caller must not keep the pointer past the animation.
 */
#include "ui/battle/DamageText.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/RichText.h"

namespace quorbit {

DamageText* DamageText::Create(engine::Object& parent, const std::string& name,
                               const engine::TextStyle& style, engine::Vec2 position,
                               engine::Vec2 size, const Settings& settings) {
    engine::Object* object = engine::Object::Create(name, &parent);
    object->Transform().SetAnchoredPosition(position);
    object->Transform().SetSizeDelta(size);
    auto* text = object->AddComponent<engine::Text>();
    text->SetStyle(style);
    text->SetRaycastTarget(false);
    auto* widget = object->AddComponent<DamageText>();
    widget->_text = text;
    widget->_settings = settings;
    return widget;
}

DamageText* DamageText::Create(engine::Object& parent, const std::string& name,
                               const engine::TextStyle& style, engine::Vec2 position,
                               engine::Vec2 size) {
    return Create(parent, name, style, position, size, Settings());
}

float DamageText::CalcHeight(float elapsedTimeInPhase, float phaseDuration, float heightMax) {
    constexpr float pi = 3.1415927f;
    return std::sin(elapsedTimeInPhase / phaseDuration * pi) * heightMax;
}

float DamageText::GetCurrentDiffY(int characterIndex, float elapsedTime) const {
    // With the default settings character 2 starts at 0.15, peaks at 50 at 0.40, touches down at
    // 0.65, peaks at 20 at 0.775 and rests from 0.90.
    const float start = _settings.characterInterval * static_cast<float>(characterIndex);
    const float higherEnd = start + _settings.moveHigherDuration;
    if (elapsedTime < start || elapsedTime >= higherEnd + _settings.moveLowerDuration)
        return 0;
    if (elapsedTime < higherEnd)
        return CalcHeight(elapsedTime - start, _settings.moveHigherDuration,
                          _settings.moveYHigherTop);
    return CalcHeight(elapsedTime - higherEnd, _settings.moveLowerDuration,
                      _settings.moveYLowerTop);
}

void DamageText::Awake() {
    if (!_text)
        _text = GetObject().GetComponent<engine::Text>();
}

void DamageText::PlayDamageAnimation() {
    _playing = false;
    if (!_text)
        return;
    // Back to the resting places first.
    _text->ClearCharacterOffsets();
    _characterCount = static_cast<int>(engine::RichText::Parse(_text->GetText()).characters.size());
    if (_characterCount == 0)
        return;
    _playing = true;
    // With the defaults playback enters at 0.3, when characters 0 to 3 are already in the air, and
    // the object lasts about 0.7 s.
    _elapsed = _settings.skipDuration;
    _startedFrame = engine::Time::FrameCount();
    Step();
}

void DamageText::Update() {
    // The frame that started the hop has already taken its step.
    if (_playing && engine::Time::FrameCount() != _startedFrame)
        Step();
}

void DamageText::Step() {
    if (_elapsed >= _settings.totalDuration) {
        // Cleared before the destruction, so an OnDisable that follows from it returns early.
        _playing = false;
        engine::Object::Destroy(&GetObject());
        return;
    }
    for (int i = 0; i < _characterCount; ++i)
        _text->SetCharacterOffset(i, {0, GetCurrentDiffY(i, _elapsed)});
    _elapsed += engine::Time::DeltaTime();
}

void DamageText::OnDisable() {
    if (!_playing)
        return;
    _playing = false;
    engine::Object::Destroy(&GetObject());
}

}  // namespace quorbit
