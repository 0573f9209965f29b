// One planned enhancement: its target, the level before, the number of levels to add and
// what they cost. EquipmentUtil::CreateEnhanceInfo builds it; the confirmation screen
// checks it with CheckOldLogicEnhancementInfo and applies it with
// UserEquipmentBaseData::Enhance.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "core/CheckedMath.h"
#include "player/equipment/EnhancementTargetData.h"
#include "player/reward/RequiredResourceInfo.h"

namespace quorbit {

class EnhancementInfo {
public:
    // The target is shared: plans are copied between the screens and never change it.
    EnhancementInfo(std::shared_ptr<const quorbit::EnhancementTargetData> target,
                    std::int64_t beforeLevel, std::int64_t enhancedLevelDiff,
                    quorbit::RequiredResourceInfo requiredResourceInfo)
        : _target(std::move(target)),
          _beforeLevel(beforeLevel),
          _enhancedLevelDiff(enhancedLevelDiff),
          _requiredResourceInfo(requiredResourceInfo) {}

    // Never null when built by EquipmentUtil::CreateEnhanceInfo.
    const quorbit::EnhancementTargetData* EnhancementTargetData() const { return _target.get(); }
    const std::shared_ptr<const quorbit::EnhancementTargetData>& SharedTarget() const {
        return _target;
    }
    std::int64_t BeforeLevel() const { return _beforeLevel; }
    std::int64_t EnhancedLevelDiff() const { return _enhancedLevelDiff; }
    std::int64_t AfterLevel() const { return checked::Add(_beforeLevel, _enhancedLevelDiff); }
    const quorbit::RequiredResourceInfo& RequiredResourceInfo() const {
        return _requiredResourceInfo;
    }

private:
    std::shared_ptr<const quorbit::EnhancementTargetData> _target;
    std::int64_t _beforeLevel;
    std::int64_t _enhancedLevelDiff;
    quorbit::RequiredResourceInfo _requiredResourceInfo;
};

}  // namespace quorbit
