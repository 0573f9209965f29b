// The wave the battle is in, for the progress bar and the infinite-trial score.
#pragma once

#include <cstdint>
#include <optional>

namespace quorbit::BattleScene {

struct WaveProgressData {
    // From 0.
    const std::int32_t CurrentWaveIndex = 0;
    // The stage's wave_count.
    const std::int32_t TotalWaveCount = 0;
    // The current infinite-trial point; absent outside the infinite trial.
    const std::optional<std::int64_t> CurrentInfiniteTrialScore;
};

}  // namespace quorbit::BattleScene
