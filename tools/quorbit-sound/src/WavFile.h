// Writes a mono 16-bit PCM WAV file.
#pragma once

#include <string>
#include <vector>

namespace quorbit::sound {

class WavFile {
public:
    // Samples in [-1, 1] (clipped beyond). Writes a temporary file and renames it, so a
    // failed build never leaves half a file; throws std::runtime_error on failure.
    static void Write(const std::string& path, const std::vector<float>& samples, int sampleRate);
};

}  // namespace quorbit::sound
