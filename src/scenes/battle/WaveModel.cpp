/*
 * Walks a battle through its waves and picks the monster for each one. Init has to run first,
 * since it stores the parent and builds the monster index that the rest reads; BeginFirstWave then
 * opens the battle and TransitionToNextWave moves it on. Both choose a monster through
 * RaffleMonsterId, which depends on the current wave index, and hand it to the unit model. The
 * optional trial point doubles as the mode flag: while it is empty, no score, round or high score
 * is produced.
 */
#include "scenes/battle/WaveModel.h"

#include <algorithm>
#include <string>

#include "core/CheckedMath.h"
#include "data/DataUtil.h"
#include "data/master/SettingDataUtil.h"
#include "engine/core/Exception.h"
#include "scenes/battle/BattleEvent.h"
#include "scenes/battle/BattleLogicUtil.h"
#include "scenes/battle/BattleModel.h"

namespace quorbit::BattleScene {
namespace {

bool Contains(const std::vector<std::int32_t>& list, std::int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::int32_t WaveModel::AlignToRoundStart(std::int32_t point, std::int32_t waveCount) {
    if (waveCount <= 0)
        throw engine::InvalidOperationException("wave_count must be at least 1");
    const std::int32_t atLeastOne = std::max(point, 1);
    // Integer division drops the position within the round: with 10 waves, point 27 gives 26 / 10
    // = 2, then 2 * 10 + 1 = 21, while point 20 gives 11. Points below 1 were raised to 1 above
    // and stay there.
    return checked::Add(checked::Mul((atLeastOne - 1) / waveCount, waveCount), 1);
}

void WaveModel::Init(BattleModel& parent) {
    _parentModel = &parent;
    const StageSettingData& stage = parent.StageData();
    // Checked before anything else because later methods divide by wave_count or take a remainder
    // with it.
    if (stage.wave_count <= 0) {
        throw engine::InvalidOperationException("Stage " + std::to_string(stage.id) +
                                                " has a wave_count below 1");
    }
    _monsters = StageMonsterIndex(parent.Master(), stage.id, stage.wave_count);
    // Other stages leave here without assigning either trial point.
    if (SettingDataUtil::CalcStageType(stage.id) != StageType::InfiniteTrial)
        return;
    const UserData& user = parent.User();
    const std::int32_t max = user.ResumableInfiniteTrialPointMax();
    // Without a chosen point the battle resumes from the best one. With a maximum of 35 and 10
    // waves, a choice of 38 is cut to 35 and then aligned to 31.
    const std::int32_t chosen = std::min(max, user.InfiniteTrialResumePoint().value_or(max));
    const std::int32_t start = AlignToRoundStart(chosen, stage.wave_count);
    _resumedInfiniteTrialPoint = start;
    _currentInfiniteTrialPoint = start;
}

std::optional<std::int32_t> WaveModel::CurrentInfiniteTrialRound() const {
    if (!_currentInfiniteTrialPoint)
        return std::nullopt;
    // The round counts from 0: with 10 waves, points 1 to 10 give 0 and point 11 gives 1.
    return (*_currentInfiniteTrialPoint - 1) / _parentModel->StageData().wave_count;
}

bool WaveModel::IsLastMonster() const {
    // The index counts from 0, so a stage with a single wave is on its last monster from the
    // start.
    return _currentWaveIndex >= _parentModel->StageData().wave_count - 1;
}

void WaveModel::RaiseWaveProgress() {
    std::optional<std::int64_t> score;
    if (_currentInfiniteTrialPoint)
        score = *_currentInfiniteTrialPoint;
    RaiseEvent(OnChangeWaveProgress, "OnChangeWaveProgress",
               WaveProgressData{.CurrentWaveIndex = _currentWaveIndex,
                                .TotalWaveCount = _parentModel->StageData().wave_count,
                                .CurrentInfiniteTrialScore = score});
}

void WaveModel::BeginFirstWave() {
    RaiseWaveProgress();
    _parentModel->GetUnitModel().InitMonster(RaffleMonsterId());
    // Saved at the start as well, so the starting point counts before any monster is beaten.
    if (_currentInfiniteTrialPoint)
        _parentModel->User().SaveInfiniteTrialHighScore(*_currentInfiniteTrialPoint);
}

void WaveModel::TransitionToNextWave() {
    if (IsLastMonster() && !_parentModel->IsContinuousBattle()) {
        _parentModel->GetStateModel().ClearStage();
        return;
    }
    // The step comes before the raffle and InitMonster, because the raffle reads the new wave
    // index and the monster's HP depends on the current round.
    ProceedWave();
    _parentModel->GetUnitModel().InitMonster(RaffleMonsterId());
}

void WaveModel::ProceedWave() {
    const std::int32_t old = _currentWaveIndex;
    // The remainder wraps the index after the last wave: with 3 waves it runs 0, 1, 2, 0. A drop
    // below the old index marks that wrap, and the level-up event is raised before the trial point
    // advances.
    _currentWaveIndex = (old + 1) % _parentModel->StageData().wave_count;
    if (_currentWaveIndex < old)
        RaiseEvent(OnMonsterLevelUp, "OnMonsterLevelUp");
    if (_currentInfiniteTrialPoint) {
        _currentInfiniteTrialPoint = checked::Add(*_currentInfiniteTrialPoint, 1);
        _parentModel->User().SaveInfiniteTrialHighScore(*_currentInfiniteTrialPoint);
    }
    // Raised last so that the record carries both the new index and the new point.
    RaiseWaveProgress();
}

std::int32_t WaveModel::RaffleMonsterId() {
    const std::int32_t stageId = _parentModel->StageId();
    // The rare boss is tried first, as it replaces the ordinary boss. A won draw implies that
    // FirstRareBoss is not null, because RareBossPercent gives no percent without one; the rare
    // mob below relies on the same rule.
    if (RaffleIsRareBossAppeared()) {
        _parentModel->GetStateModel().SetRareBossAppeared();
        return _monsters.FirstRareBoss()->id;
    }
    if (!IsLastMonster()) {
        if (RaffleIsRareMobAppeared())
            return _monsters.FirstRareMob()->id;
        const auto& mobs = _monsters.MobsOfWave(_currentWaveIndex);
        if (mobs.empty()) {
            throw engine::InvalidOperationException("Stage " + std::to_string(stageId) +
                                                    " has no Mob monster for wave index " +
                                                    std::to_string(_currentWaveIndex));
        }
        return DataUtil::GetRandomElement(mobs)->id;
    }
    if (!_monsters.FirstBoss())
        throw engine::InvalidOperationException("Stage " + std::to_string(stageId) +
                                                " has no Boss monster");
    return _monsters.FirstBoss()->id;
}

std::optional<std::int32_t> WaveModel::RareBossPercent() const {
    const UserData& user = _parentModel->User();
    const std::int32_t stageId = _parentModel->StageId();
    // Every condition must hold, including an earlier clear of this stage. Nothing is drawn here,
    // so the chance can be read without affecting the battle.
    if (!IsLastMonster() || !user.IsRareBossAppearable() || !user.HasFinishedInitialTutorial() ||
        !_monsters.FirstRareBoss() || !user.StageData().IsStageCleared(stageId)) {
        return std::nullopt;
    }
    return BattleLogicUtil::CalcRareBossPercent(user.InfiniteTrialScore(),
                                                SettingDataUtil::CalcStageType(stageId));
}

std::optional<std::int32_t> WaveModel::RareMobPercent() const {
    const UserData& user = _parentModel->User();
    const MonsterSettingData* rareMob = _monsters.FirstRareMob();
    if (!user.HasFinishedInitialTutorial() || !rareMob ||
        !Contains(rareMob->appear_wave_index_list, _currentWaveIndex)) {
        return std::nullopt;
    }
    // Starts at 1 percent, and the stage boost and the interior effect double it independently,
    // giving 1, 2 or 4.
    std::int32_t percent = 1;
    if (_parentModel->StageData().rare_mob_appearance_rate_boost_flag == 1)
        percent *= 2;
    if (user.InteriorData().IsEffectedStage(_parentModel->StageId()))
        percent *= 2;
    return percent;
}

bool WaveModel::RaffleIsRareBossAppeared() {
    const auto percent = RareBossPercent();
    // An absent percent ends the expression before any lot is drawn.
    return percent && DataUtil::DrawLotByPercent(*percent);
}

bool WaveModel::RaffleIsRareMobAppeared() {
    const auto percent = RareMobPercent();
    return percent && DataUtil::DrawLotByPercent(*percent);
}

}  // namespace quorbit::BattleScene
