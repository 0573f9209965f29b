// The confirmation's screen: the level-difference picker (minus, slider, plus, max), the
// cost widget and the enhance button on a popup.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "scenes/equipment/EnhanceConfirmationModel.h"
#include "scenes/equipment/common/ElementButtonUi.h"
#include "ui/front/PopupView.h"
#include "ui/widgets/ResponsiveSlider.h"

namespace quorbit::EnhanceConfirmation {

// The level picker. It keeps no count of its own: slider moves go out through a callback, and the
// number shown is the one handed back to OnChangeEnhanceLevelDiff.
class EnhanceLevelDiffUi : public engine::Component {
public:
    // "<#5FFF97>{diff}</color>/{max}".
    static std::string LevelDiffText(std::int64_t enhanceLevelDiff,
                                     std::int64_t enhanceLevelDiffMax);

    // Needs the slider assigned beforehand; without it this returns with no range and no handler
    // set.
    void Init(std::int64_t maxLevel);
    void OnChangeEnhanceLevelDiff(std::int64_t enhanceLevelDiff, std::int64_t enhanceLevelDiffMax);

    // The presenter wires the three buttons without a null test, so they must be set before it
    // subscribes; the slider and the text may be null.
    VnButton* SetEnhanceLevelDiffMaxButton = nullptr;
    VnButton* AddEnhanceLevelDiffButton = nullptr;
    VnButton* ReduceEnhanceLevelDiffButton = nullptr;
    ResponsiveSlider* _enhanceLevelDiffSlider = nullptr;
    engine::Text* _enhanceLevelDiffText = nullptr;
    std::function<void(float)> OnChangeEnhanceLevelDiffSliderValue;

    std::string TypeName() const override { return "quorbit::EnhanceLevelDiffUi"; }
};

class EnhanceConfirmationView : public PopupView {
public:
    void Init() override { PopupView::Init(); }
    // For the first display: title, slider range, then the plan. Later changes need
    // ApplyEnhanceInfo alone.
    void OnInitEquipmentInfo(const EnhancementInfo& enhancementInfo,
                             std::int64_t enhanceLevelDiffMax);
    void ApplyEnhanceInfo(const EnhancementInfo& enhancementInfo, std::int64_t enhanceLevelDiffMax);

    EnhanceLevelDiffUi* LevelDiffUi = nullptr;
    VnButton* EnhanceButton = nullptr;
    engine::Text* _titleText = nullptr;
    // Dereferenced on every refresh, so it must be set before the first plan is applied.
    Common::RequiredInfoUi* _requiredUi = nullptr;

    std::string TypeName() const override { return "quorbit::EnhanceConfirmationView"; }
};

// Connects the two sides by callbacks and stores no state itself; the plan stays in the model.
class EnhanceConfirmationPresenter
    : public Presenter<EnhanceConfirmationModel, EnhanceConfirmationView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::EnhanceConfirmation
