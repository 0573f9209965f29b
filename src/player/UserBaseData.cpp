/*
 * Works out two player totals on demand: defeated monsters summed over the stored counts, and
 * saved playing time plus the running clock.
 */
#include "player/UserBaseData.h"

#include "core/CheckedMath.h"
#include "core/PlayingTimeRecorder.h"

namespace quorbit {

std::int64_t UserBaseData::TotalDefeatedMonsterCount() const {
    std::int64_t total = 0;
    for (const auto& [monsterId, count] : _defeatedMonsterCount)
        total = checked::Add(total, count);
    return total;
}

std::int64_t UserBaseData::TotalPlayingTime() const {
    const PlayingTimeRecorder* recorder = PlayingTimeRecorder::Instance();
    // With no recorder, the saved seconds alone make the total.
    const float elapsed = recorder ? recorder->ElapsedSec() : 0.0f;
    const float total = static_cast<float>(_savedPlayingSec) + elapsed;
    return TruncateToInt64(static_cast<double>(total));
}

}  // namespace quorbit
