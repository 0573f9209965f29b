// A floating number or short word ("Miss!!") whose characters hop one after another: a
// high arc, then a low one, after which the object destroys itself. Only the glyphs of
// the one text move (character offsets); no object is made per character. The panels
// keep a hidden template and build each copy in place with Create, set its text and
// colour, show it and call PlayDamageAnimation.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace quorbit {

class DamageText : public engine::Component {
public:
    struct Settings {
        float characterInterval = 0.075f;  // between the starts of two characters
        float moveHigherDuration = 0.5f;
        float moveLowerDuration = 0.25f;
        float moveYHigherTop = 50.0f;
        float moveYLowerTop = 20.0f;
        float totalDuration = 1.0f;  // animation time at which the object goes
        float skipDuration = 0.3f;   // animation time at which playback starts
    };

    // A text object under parent carrying the widget, at the template's place, size and
    // style; shown.
    static DamageText* Create(engine::Object& parent, const std::string& name,
                              const engine::TextStyle& style, engine::Vec2 position,
                              engine::Vec2 size);
    static DamageText* Create(engine::Object& parent, const std::string& name,
                              const engine::TextStyle& style, engine::Vec2 position,
                              engine::Vec2 size, const Settings& settings);

    // Stops a running hop (nothing is destroyed) and starts again from the beginning.
    // An empty text ends at once and the object stays.
    void PlayDamageAnimation();

    // The lift of character `characterIndex` at animation time t (never negative).
    float GetCurrentDiffY(int characterIndex, float elapsedTime) const;
    static float CalcHeight(float elapsedTimeInPhase, float phaseDuration, float heightMax);

    void SetSettings(const Settings& settings) { _settings = settings; }
    const Settings& GetSettings() const { return _settings; }
    engine::Text* GetText() const { return _text; }
    bool IsPlaying() const { return _playing; }
    float ElapsedTime() const { return _elapsed; }

    std::string TypeName() const override { return "quorbit::DamageText"; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    // One step of the hop: destroys the object at the end, else moves the glyphs and adds
    // the frame's scaled time.
    void Step();

    engine::Text* _text = nullptr;
    Settings _settings;
    bool _playing = false;
    int _characterCount = 0;
    float _elapsed = 0;
    std::int64_t _startedFrame = -1;
};

}  // namespace quorbit
