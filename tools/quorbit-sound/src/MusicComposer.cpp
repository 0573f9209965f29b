/*
 * Turns a track's chord degrees, style and seed into the samples of one loop. Compose draws the
 * melody of the first half up front, then goes bar by bar, filling in a Voice for each pad, bass,
 * lead and drum sound and letting the Synthesizer add it to one shared buffer. StyleOf picks the
 * parts that play, and ScaleNote maps scale steps to MIDI notes. The melody comes from one Random
 * whose draws follow a fixed order, so an added, dropped or moved draw changes the tunes of
 * existing seeds. The volumes of the parts matter only relative to each other, as the last step
 * scales the whole mix.
 */
#include "MusicComposer.h"

#include <array>
#include <cmath>

namespace quorbit::sound {
namespace {

// Semitones above the root for each of the seven scale steps.
constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

// A small xorshift generator with its own state, apart from the synthesizer's noise, so changing
// the drums leaves the melody as it was.
class Random {
public:
    // Seed 0 starts at state 1. A state of 0 would stay 0 for ever.
    explicit Random(std::uint32_t seed) : _s(seed * 2654435761u + 1u) {}
    std::uint32_t Next() {
        _s ^= _s << 13;
        _s ^= _s >> 17;
        _s ^= _s << 5;
        return _s;
    }
    // Gives 0 to n - 1; n must be above 0.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint32_t _s;
};

// The MIDI note of a scale step (0-based, may run past an octave) above the root.
int ScaleNote(const Music& m, int step) {
    const auto& scale = m.minor ? kMinor : kMajor;
    // Rounds down for negative steps too, which keeps the index in 0..6. In C major from 60, step
    // 9 is octave 1, index 2: 60 + 12 + 4 = 76. Step -1 is octave -1, index 6: 60 - 12 + 11 = 59.
    const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    const int index = step - octave * 7;
    return m.root + octave * 12 + scale[static_cast<std::size_t>(index)];
}

struct Style {
    Wave lead = Wave::Square;
    double leadDuty = 0.5;
    int leadDensity = 55;  // percent of eighths that start a note
    bool kickEveryBeat = false;
    bool snare = false;
    bool hats = false;
    bool eighthBass = false;
    double detune = 1.0;  // the lead's pitch ratio ("bug" plays slightly off)
};

// A name without a branch here silently gets the defaults of Style, so a new style needs a branch
// as well as an entry in the recipe parser's list.
Style StyleOf(const std::string& name) {
    Style s;
    if (name == "calm") {
        s.lead = Wave::Triangle;
        s.leadDensity = 35;
    } else if (name == "lively") {
        s.leadDuty = 0.25;
        s.snare = true;
        s.hats = true;
    } else if (name == "battle") {
        s.leadDuty = 0.25;
        s.leadDensity = 65;
        s.kickEveryBeat = true;
        s.snare = true;
        s.hats = true;
        s.eighthBass = true;
    } else if (name == "tense") {
        s.lead = Wave::Saw;
        s.leadDensity = 40;
        s.kickEveryBeat = true;
        s.eighthBass = true;
    } else if (name == "bug") {
        s.lead = Wave::Saw;
        s.leadDuty = 0.125;
        s.leadDensity = 60;
        s.snare = true;
        s.hats = true;
        // Used as a sweep ratio: each lead note starts on pitch and ends about half a semitone
        // sharp.
        s.detune = 1.03;
    }
    return s;
}

}  // namespace

std::vector<float> MusicComposer::Compose(const Music& m) const {
    const double beat = 60.0 / m.tempo;
    const double bar = beat * 4;
    // The buffer gets its final size here, since wrapped rendering doesn't grow it. 8 bars at
    // tempo 100 last 19.2 s, which is 423360 samples at 22050 Hz.
    const auto total = static_cast<std::size_t>(std::llround(LoopLength(m) * _rate));
    std::vector<float> out(total, 0.0f);
    Synthesizer synth(_rate, m.seed);
    const Style style = StyleOf(m.style);
    Random random(m.seed);

    // The melody of the first half, reused by the second half with new endings.
    const int half = std::max(1, m.bars / 2);
    std::vector<std::array<int, 8>> phrase(static_cast<std::size_t>(half));
    // Each bar holds eight eighths: -1 is a rest, 0 to 7 is a pick that becomes a pitch only once
    // the bar's chord is known.
    for (auto& notes : phrase) {
        for (int& n : notes)
            n = random.Chance(style.leadDensity) ? random.Below(8) : -1;
    }

    for (int b = 0; b < m.bars; ++b) {
        // The recipe counts degrees from 1, ScaleNote from 0. The chord list must not be empty,
        // because its size is the divisor; the parser refuses an empty one.
        const int degree = m.chords[static_cast<std::size_t>(b) % m.chords.size()] - 1;
        const double t0 = b * bar;
        // Every other scale step makes the triad: degree 0 in C major from 60 gives 60, 64, 67.
        const int chord[3] = {ScaleNote(m, degree), ScaleNote(m, degree + 2),
                              ScaleNote(m, degree + 4)};

        // Pad: the chord, softly, the whole bar.
        for (int note : chord) {
            Voice pad;
            pad.wave = Wave::Triangle;
            pad.notes = {note};
            pad.start = t0;
            pad.length = bar;
            pad.attack = 0.08;
            pad.release = 0.15;
            pad.volume = 0.07;
            synth.Render(pad, out, true);
        }

        // Bass: the root two octaves down.
        const int root = chord[0] - 24;
        const int hits = style.eighthBass ? 8 : 2;
        for (int i = 0; i < hits; ++i) {
            Voice bass;
            bass.wave = Wave::Triangle;
            // With two hits a bar, the second is a fifth higher, for example 36 then 43. Eighth
            // basses stay on the root.
            bass.notes = {root + ((!style.eighthBass && i == 1) ? 7 : 0)};
            bass.start = t0 + i * (bar / hits);
            // The missing tenth leaves a gap, so repeated notes are heard apart.
            bass.length = bar / hits * 0.9;
            bass.attack = 0.005;
            bass.release = 0.04;
            bass.volume = 0.28;
            synth.Render(bass, out, true);
        }

        // Lead: eighths drawn from the chord (and its neighbours), an octave up.
        const auto& notes = phrase[static_cast<std::size_t>(b % half)];
        for (int i = 0; i < 8; ++i) {
            int pick = notes[static_cast<std::size_t>(i)];
            // From the second half on, the last two eighths are drawn anew, at an even chance of a
            // note whatever the style's density.
            if (b >= half && i >= 6)
                pick = random.Chance(50) ? random.Below(8) : -1;  // the answer
            if (pick < 0)
                continue;
            // Picks 0, 1, 2 are the chord's tones (steps 0, 2, 4) and 3 is the neighbour one step
            // above its root; 4 to 7 repeat them an octave up. Pick 5 gives 2 + 7 = 9 and pick 7
            // gives 7 + 1 = 8, both added to the degree.
            const int step =
                degree + (pick % 4 == 3 ? pick / 4 * 7 + 1 : (pick % 4) * 2 + pick / 4 * 7);
            Voice lead;
            lead.wave = style.lead;
            lead.duty = style.leadDuty;
            lead.notes = {ScaleNote(m, step) + 12};
            // As notes are set, only the ratio of to and from counts; the 440 cancels out.
            lead.from = lead.to = 440;
            lead.to = lead.from * style.detune;
            lead.start = t0 + i * beat / 2;
            // The long form rings into the next eighth, and at the end of the last bar into the
            // loop's start. This draw is made only for sounding notes, so a rest shifts the draws
            // that follow.
            lead.length = beat / 2 * (random.Chance(30) ? 1.8 : 0.85);
            lead.attack = 0.004;
            lead.release = 0.05;
            lead.volume = style.lead == Wave::Triangle ? 0.16 : 0.09;
            synth.Render(lead, out, true);
        }

        // Drums.
        for (int i = 0; i < 4; ++i) {
            const double t = t0 + i * beat;
            // Beats 1 and 3, or all four when the style asks for it.
            if (i % 2 == 0 || style.kickEveryBeat) {
                // The wave stays the default sine, falling from 140 to 45 Hz.
                Voice kick;
                kick.from = 140;
                kick.to = 45;
                kick.start = t;
                kick.length = 0.14;
                kick.attack = 0.001;
                kick.release = 0.03;
                kick.decay = 18;
                kick.volume = m.style == "calm" ? 0.18 : 0.42;
                synth.Render(kick, out, true);
            }
            if (style.snare && i % 2 == 1) {
                Voice snare;
                snare.wave = Wave::Noise;
                snare.tone = 0.55;
                snare.start = t;
                snare.length = 0.12;
                snare.attack = 0.001;
                snare.decay = 25;
                snare.volume = 0.22;
                synth.Render(snare, out, true);
            }
            if (style.hats) {
                // Two hats a beat, so they fall on the eighths.
                for (int h = 0; h < 2; ++h) {
                    Voice hat;
                    hat.wave = Wave::Noise;
                    hat.tone = 1.0;
                    hat.start = t + h * beat / 2;
                    hat.length = 0.03;
                    hat.attack = 0.001;
                    hat.release = 0.02;
                    hat.volume = 0.06;
                    synth.Render(hat, out, true);
                }
            }
        }
    }
    // The summed parts can go beyond full scale, so the peak is set only now: a track volume of
    // 0.8 gives a peak of 0.72.
    Synthesizer::Normalize(out, static_cast<float>(0.9 * m.volume));
    return out;
}

}  // namespace quorbit::sound
