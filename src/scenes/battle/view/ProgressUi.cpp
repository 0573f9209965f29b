/*
 * Builds a row of wave marks for a stage and afterwards only repaints it. Init makes the marks,
 * gives each its width and lays them out; OnChangeWave later walks the same list and sets every
 * mark afresh.
 */
#include "scenes/battle/view/ProgressUi.h"

#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizedString.h"

namespace quorbit::BattleScene {

void ProgressPoint::Init(bool isLastMark) {
    if (isLastMark)
        preferredWidth = 0;
}

void ProgressPoint::UpdateMark(bool isLastMark, bool isOn) {
    _mobMarkOff->SetActive(!isLastMark && !isOn);
    _mobMarkOn->SetActive(!isLastMark && isOn);
    _bossMarkOff->SetActive(isLastMark && !isOn);
    _bossMarkOn->SetActive(isLastMark && isOn);
}

void ProgressUi::Init(std::int32_t stageId) {
    _progressPointTemplate->SetActive(false);
    const StageSettingData& stage = MasterData::Instance().Stage().Get(stageId);
    for (std::int32_t i = 0; i < stage.wave_count; ++i) {
        ProgressPoint* point = _makePoint(*_progressPointRoot);
        point->GetObject().SetActive(true);
        // The width is set before point->Init, which turns it to 0 for the last mark; LayOut needs
        // the final widths.
        point->preferredWidth = MarkSpacing;
        const bool last = i + 1 == stage.wave_count;
        point->Init(last);
        point->UpdateMark(last, false);
        _battleProgressPointList.push_back(point);
    }
    LayOut();
    _infiniteTrialScoreText->GetObject().SetActive(SettingDataUtil::CalcStageType(stageId) ==
                                                   StageType::InfiniteTrial);
}

// Three waves have widths 24, 24 and 0: the total is 48, x starts at -24, and the marks land at
// -12, 12 and 36.
void ProgressUi::LayOut() {
    float total = 0;
    for (const ProgressPoint* point : _battleProgressPointList)
        total += point->preferredWidth;
    float x = -total / 2;
    for (ProgressPoint* point : _battleProgressPointList) {
        point->GetObject().Transform().SetAnchoredPosition({x + MarkSpacing / 2, 0});
        x += point->preferredWidth;
    }
}

void ProgressUi::OnChangeWave(const WaveProgressData& data) {
    for (std::size_t i = 0; i < _battleProgressPointList.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        // CurrentWaveIndex counts from 0: with index 4 of 5 waves, the last mark is lit, as a
        // boss.
        _battleProgressPointList[i]->UpdateMark(data.TotalWaveCount == index + 1,
                                                index == data.CurrentWaveIndex);
    }
    // Without a score the text keeps what it last showed.
    if (data.CurrentInfiniteTrialScore) {
        _infiniteTrialScoreText->SetText(LocalizedString::Instance().ReplaceWithKey(
            "battle_infinite_trial", "score", *data.CurrentInfiniteTrialScore));
    }
}

}  // namespace quorbit::BattleScene
