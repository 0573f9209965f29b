// The enhancement confirmation: the player picks how many levels to add to the base level
// or an attached element of one piece (1 up to what the coins and items pay for), sees
// the cost and confirms once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/SceneBases.h"
#include "player/equipment/EnhancementInfo.h"
#include "player/equipment/EnhancementTargetData.h"

namespace quorbit {
class UserEquipmentBaseData;
}

namespace quorbit::EnhanceConfirmation {

class EnhanceConfirmationModel : public Model {
public:
    static constexpr const char* SceneName = "EnhanceConfirmation";

    // Called by the enhancement popup before Init.
    void InitInfo(std::shared_ptr<const EnhancementTargetData> target, std::int64_t beforeLevel,
                  std::int64_t enhanceLevelDiffMax);
    void Init() override {}

    void InitEnhanceLevel() { SetEnhanceLevelDiff(EnhanceLevelDiffMin); }
    void ChangeEnhanceLevelDiffToMin() { SetEnhanceLevelDiff(EnhanceLevelDiffMin); }
    void ChangeEnhanceLevelDiffToMax() { SetEnhanceLevelDiff(_enhanceLevelDiffMax); }
    void IncrementEnhanceLevelDiff();
    void DecrementEnhanceLevelDiff();
    // The slider's value; a value that is not finite is ignored.
    void OnChangeEnhanceLevelDiffWithSlider(float inaccurateCount);
    // Enhances by the current plan, once: later clicks (and every other control) do
    // nothing, so a double tap never applies a plan whose level before is stale.
    void OnClickEnhanceButton();

    std::int64_t EnhanceLevelDiffMax() const { return _enhanceLevelDiffMax; }
    const EnhancementTargetData& TargetData() const { return *_target; }
    // Set from the presenter's initialisation on.
    const std::optional<EnhancementInfo>& CurrentEnhancementInfo() const { return _current; }
    bool HasDecided() const { return _isDecided; }

    // The slider's value as a level difference in [1, max] (max below 1 counts as 1);
    // none for a value that is not finite. Clamped in double before the conversion.
    static std::optional<std::int64_t> LevelDiffOfSliderValue(double value, std::int64_t max);

    std::function<void()> OnFinishEnhance;
    std::function<void()> OnChangeEnhanceLevelDiff;

    static constexpr std::int64_t EnhanceLevelDiffMin = 1;

    std::string TypeName() const override { return "quorbit::EnhanceConfirmationModel"; }

private:
    UserEquipmentBaseData& EquipmentBaseData() const;
    void SetEnhanceLevelDiff(std::int64_t desiredEnhanceLevelDiff);
    void Enhance(const EnhancementInfo& info);

    std::shared_ptr<const EnhancementTargetData> _target;
    std::int64_t _beforeLevel = 0;
    std::int64_t _enhanceLevelDiffMax = 1;
    std::optional<EnhancementInfo> _current;
    bool _isDecided = false;
};

}  // namespace quorbit::EnhanceConfirmation
