// Writes a music loop from a recipe: a pad on each bar's chord, a bass line, a lead
// melody drawn from the chord and the scale by a seeded generator (the second half of
// the loop answers the first), and drums by style. Notes that ring past the end of the
// loop are wrapped to its start, so the loop has no seam.
#pragma once

#include <cstdint>
#include <vector>

#include "SoundRecipe.h"
#include "Synthesizer.h"

namespace quorbit::sound {

class MusicComposer {
public:
    explicit MusicComposer(int sampleRate) : _rate(sampleRate) {}
    std::vector<float> Compose(const Music& music) const;
    // Seconds of one loop.
    static double LoopLength(const Music& music) { return music.bars * 4 * 60.0 / music.tempo; }

private:
    int _rate;
};

}  // namespace quorbit::sound
