// Renders voices into a mono float buffer: band-limited enough for chiptune sounds,
// deterministic (the noise comes from a fixed-seed generator), and able to wrap the
// tails of notes around the end of the buffer so that a music loop joins seamlessly.
#pragma once

#include <cstdint>
#include <vector>

#include "SoundRecipe.h"

namespace quorbit::sound {

class Synthesizer {
public:
    explicit Synthesizer(int sampleRate, std::uint32_t seed = 1)
        : _rate(sampleRate), _noise(seed ? seed : 1) {}

    static double MidiToHz(int note);

    // Adds one voice (every note of it) into the buffer, which grows to fit unless wrap
    // is set, in which case samples past the end are added at the start.
    void Render(const Voice& voice, std::vector<float>& buffer, bool wrap = false);
    // Scales the buffer so that its peak is the given level (a silent buffer stays).
    static void Normalize(std::vector<float>& buffer, float peak);
    // Ramps the first and last milliseconds, so an effect starts and ends without a click.
    void FadeEdges(std::vector<float>& buffer, double seconds) const;

    int SampleRate() const { return _rate; }

private:
    void RenderNote(const Voice& voice, double start, double from, double to,
                    std::vector<float>& buffer, bool wrap);
    float NextNoise();

    int _rate;
    std::uint32_t _noise;
};

}  // namespace quorbit::sound
