// The waves of a stage: the index of the current wave, the monster of each (an ordinary
// or rare monster, the boss or a rare boss on the last), the step to the next wave and,
// in a continuous stage, the start over after the last. In the infinite trial it counts
// the point (the waves reached, the player's score), derives the round by which the
// monsters grow, decides where the battle resumes and records the best point.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/master/MonsterSettingData.h"
#include "scenes/battle/StageMonsterIndex.h"
#include "scenes/battle/WaveProgressData.h"

namespace quorbit::BattleScene {

class BattleModel;

class WaveModel {
public:
    // Called from InitStageInfo: indexes the stage's monsters and, in the infinite trial,
    // takes the start point. The point chosen on stage select is kept within the best
    // round reached, and a point that is not the first of a round (an edited or old save)
    // is moved down to the first point of its round, at least 1: a battle always begins
    // with the first wave of a round.
    void Init(BattleModel& parent);
    // The first wave: its progress event, its monster, and the best point saved.
    void BeginFirstWave();
    // After the last wave of a stage that is not continuous, the stage clear; otherwise
    // the next wave and its monster.
    void TransitionToNextWave();
    std::int32_t RaffleMonsterId();

    std::int32_t CurrentWaveIndex() const { return _currentWaveIndex; }
    const std::optional<std::int32_t>& ResumedInfiniteTrialPoint() const {
        return _resumedInfiniteTrialPoint;
    }
    const std::optional<std::int32_t>& CurrentInfiniteTrialPoint() const {
        return _currentInfiniteTrialPoint;
    }
    // (point - 1) / wave_count; absent outside the infinite trial.
    std::optional<std::int32_t> CurrentInfiniteTrialRound() const;
    bool IsLastMonster() const;
    const StageMonsterIndex& Monsters() const { return _monsters; }

    // The first point of the round the point lies in (at least 1).
    static std::int32_t AlignToRoundStart(std::int32_t point, std::int32_t waveCount);
    // The percent of the rare boss and rare monster draws for the current wave, or none
    // when no draw would be made.
    std::optional<std::int32_t> RareBossPercent() const;
    std::optional<std::int32_t> RareMobPercent() const;

    std::function<void(const WaveProgressData&)> OnChangeWaveProgress;
    std::function<void()> OnMonsterLevelUp;

private:
    void ProceedWave();
    bool RaffleIsRareBossAppeared();
    bool RaffleIsRareMobAppeared();
    void RaiseWaveProgress();

    BattleModel* _parentModel = nullptr;
    std::int32_t _currentWaveIndex = 0;
    std::optional<std::int32_t> _resumedInfiniteTrialPoint;
    std::optional<std::int32_t> _currentInfiniteTrialPoint;
    StageMonsterIndex _monsters;
};

}  // namespace quorbit::BattleScene
