/*
 * Renders voices as samples and adds them to a buffer the caller owns, so sounds layer by repeated
 * calls. Render splits a voice into its notes, and RenderNote makes the wave, shapes it with the
 * envelope and mixes it in. Nothing is clipped on the way: callers add all voices first, then call
 * Normalize, and FadeEdges last if the clip needs quiet ends. The noise state lives in the object
 * and moves on with each noise sample, so the order of calls affects the result.
 */
#include "Synthesizer.h"

#include <algorithm>
#include <cmath>

namespace quorbit::sound {
namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

// Note 69 is 440 Hz and each 12 notes double it: 81 gives 880 Hz.
double Synthesizer::MidiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

float Synthesizer::NextNoise() {
    // xorshift32: the same noise on every build.
    _noise ^= _noise << 13;
    _noise ^= _noise >> 17;
    _noise ^= _noise << 5;
    // Dividing by 2^31 maps the 32 bits to 0..2, and taking 1 off centres them on zero.
    return static_cast<float>(_noise) / 2147483648.0f - 1.0f;
}

void Synthesizer::Render(const Voice& voice, std::vector<float>& buffer, bool wrap) {
    if (voice.notes.empty()) {
        RenderNote(voice, voice.start, voice.from, voice.to, buffer, wrap);
        return;
    }
    for (std::size_t i = 0; i < voice.notes.size(); ++i) {
        const double hz = MidiToHz(voice.notes[i]);
        // With from 440 and to 880 each note slides up an octave from its own pitch.
        const double ratio = voice.to / voice.from;  // a sweep applies to every note alike
        RenderNote(voice, voice.start + voice.step * static_cast<double>(i), hz, hz * ratio, buffer,
                   wrap);
    }
}

void Synthesizer::RenderNote(const Voice& v, double start, double from, double to,
                             std::vector<float>& buffer, bool wrap) {
    const auto first = static_cast<std::size_t>(std::llround(start * _rate));
    const auto count = static_cast<std::size_t>(std::llround(v.length * _rate));
    // A wrapped buffer keeps its size, since that size is the loop length.
    if (!wrap && buffer.size() < first + count)
        buffer.resize(first + count, 0.0f);
    // Also keeps the remainder below from dividing by zero.
    if (buffer.empty())
        return;
    double phase = 0;
    float low = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / _rate;
        const double k = t / v.length;
        const double hz = from * std::pow(to / from, k);
        // Adding up the phase keeps the wave unbroken while the pitch changes; only its fraction
        // is kept, in 0..1.
        phase += hz / _rate;
        phase -= std::floor(phase);
        double s = 0;
        switch (v.wave) {
            case Wave::Sine:
                s = std::sin(kTwoPi * phase);
                break;
            case Wave::Square:
                s = phase < v.duty ? 1.0 : -1.0;
                break;
            case Wave::Triangle:
                s = 4.0 * std::abs(phase - 0.5) - 1.0;
                break;
            case Wave::Saw:
                s = 2.0 * phase - 1.0;
                break;
            case Wave::Noise: {
                const float n = NextNoise();
                // At tone 1 the noise passes unchanged; lower values follow it more slowly and
                // sound duller.
                low += static_cast<float>(std::clamp(v.tone, 0.01, 1.0)) * (n - low);
                s = low;
                break;
            }
        }
        double env = 1.0;
        if (v.attack > 0 && t < v.attack)
            env = t / v.attack;
        const double untilEnd = v.length - t;
        // In a note too short for both ramps, the lower of the two wins.
        if (v.release > 0 && untilEnd < v.release)
            env = std::min(env, untilEnd / v.release);
        if (v.decay > 0)
            env *= std::exp(-v.decay * t);
        const float value = static_cast<float>(s * env * v.volume);
        std::size_t at = first + i;
        if (wrap)
            at %= buffer.size();
        buffer[at] += value;
    }
}

void Synthesizer::Normalize(std::vector<float>& buffer, float peak) {
    float max = 0;
    for (float s : buffer)
        max = std::max(max, std::abs(s));
    // Leaves a silent buffer alone instead of dividing by zero.
    if (max <= 1e-6f)
        return;
    // Quiet sound is raised as well: a maximum of 0.4 with peak 0.8 doubles every sample.
    const float k = peak / max;
    for (float& s : buffer)
        s *= k;
}

void Synthesizer::FadeEdges(std::vector<float>& buffer, double seconds) const {
    // Limited to half the buffer so the two fades can't overlap. The outermost samples become 0,
    // and with n at 0 the loop, and its division, is skipped.
    const auto n = std::min(buffer.size() / 2, static_cast<std::size_t>(seconds * _rate));
    for (std::size_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        buffer[i] *= k;
        buffer[buffer.size() - 1 - i] *= k;
    }
}

}  // namespace quorbit::sound
