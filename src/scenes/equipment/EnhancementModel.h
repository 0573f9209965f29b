// The enhancement popup of one owned piece: plans a base-level or element enhancement
// (the confirmation when at least one level is affordable, else the popup that shows the
// cost of one), withdraws what was invested, and opens the tips and element details.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/SceneBases.h"
#include "data/master/MasterDataEnums.h"
#include "player/equipment/EnhancementTargetData.h"
#include "services_ui/model/EnhancementSceneTarget.h"

namespace quorbit::EnhancementScene {

class EnhancementModel : public Model, public EnhancementSceneTarget {
public:
    static constexpr const char* SceneName = "Enhancement";

    void SetTargetEquipmentId(std::int32_t equipmentId) override {
        _targetEquipmentId = equipmentId;
    }
    std::int32_t TargetEquipmentId() const { return _targetEquipmentId; }
    void Init() override {}

    void OpenBaseLevelTips();
    void OpenElementTips();
    void EnhanceBaseLevel();
    // A given, attached element goes on to the plan; anything else shows the refusal toast.
    void EnhanceElementLevel(std::optional<ElementType> elementType, bool isAttached);
    void ShowElementDetail(std::optional<ElementType> elementType, bool isAttached);
    void OpenConfirmWithdraw();

    std::function<void()> OnWithdrawEquipment;
    std::function<void()> OnFailEnhanceElementLevel;
    // Invoked by the confirmation after an enhancement.
    std::function<void()> OnReloadEquipmentFromAnotherScene;

    std::string TypeName() const override { return "quorbit::EnhancementModel"; }

private:
    bool IsTargetEquipmentWeapon() const;
    void AddEnhanceConfirmScene(std::shared_ptr<const EnhancementTargetData> targetData);
    void WithdrawEquipment();

    std::int32_t _targetEquipmentId = 0;
    bool _isConfirmingWithdraw = false;
};

}  // namespace quorbit::EnhancementScene
