// The wave row of the battle: one mark per wave (the last one a boss mark), only the
// current wave's lit, and in the infinite trial the score beneath it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "scenes/battle/WaveProgressData.h"

namespace quorbit::BattleScene {

class ProgressPoint : public engine::Component {
public:
    void Init(bool isLastMark);
    // Shows exactly one of the four pictures.
    void UpdateMark(bool isLastMark, bool isOn);

    engine::Object* _mobMarkOff = nullptr;
    engine::Object* _mobMarkOn = nullptr;
    engine::Object* _bossMarkOff = nullptr;
    engine::Object* _bossMarkOn = nullptr;
    // The mark's width in the row; the last one takes none.
    float preferredWidth = 0;

    std::string TypeName() const override { return "quorbit::BattleScene::ProgressPoint"; }
};

class ProgressUi : public engine::Component {
public:
    using PointFactory = std::function<ProgressPoint*(engine::Object& row)>;
    static constexpr float MarkSpacing = 24.0f;

    void Init(std::int32_t stageId);
    void OnChangeWave(const WaveProgressData& data);

    engine::Object* _progressPointRoot = nullptr;
    engine::Object* _progressPointTemplate = nullptr;
    engine::Text* _infiniteTrialScoreText = nullptr;
    PointFactory _makePoint;
    std::vector<ProgressPoint*> _battleProgressPointList;

    std::string TypeName() const override { return "quorbit::BattleScene::ProgressUi"; }

private:
    // Lays the marks out side by side, centred, by their widths.
    void LayOut();
};

}  // namespace quorbit::BattleScene
