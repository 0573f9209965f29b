/*
 * Holds one pending enhancement as a plan that is rebuilt on every accepted change and applied at
 * most once. InitInfo comes first, because the plan is computed from the target, level and maximum
 * it stores. The buttons and the slider then meet in SetEnhanceLevelDiff, which clamps the
 * request, replaces _current and notifies the view. OnClickEnhanceButton sets _isDecided, which
 * freezes the plan, applies it through Enhance, lets the equipment screens refresh and opens the
 * completion message, whose callback reports the finish.
 */
#include "scenes/equipment/EnhanceConfirmationModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/master/MasterDataEnums.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentBaseData.h"
#include "scenes/equipment/EnhancementModel.h"
#include "scenes/equipment/EquipmentModel.h"
#include "services/audio/AudioManager.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::EnhanceConfirmation {

void EnhanceConfirmationModel::InitInfo(std::shared_ptr<const EnhancementTargetData> target,
                                        std::int64_t beforeLevel,
                                        std::int64_t enhanceLevelDiffMax) {
    if (!target)
        throw engine::InvalidOperationException("An enhancement confirmation needs a target");
    _target = std::move(target);
    _beforeLevel = beforeLevel;
    _enhanceLevelDiffMax = enhanceLevelDiffMax;
}

// Looks the piece up anew at each call and throws when it is not owned, so Enhance stops here
// before it has changed or saved anything.
UserEquipmentBaseData& EnhanceConfirmationModel::EquipmentBaseData() const {
    UserEquipmentBaseData* base =
        UserData::Instance().EquipmentData().GetEquipmentBase(_target->TargetEquipmentId());
    if (!base) {
        throw engine::InvalidOperationException(
            "Equipment " + std::to_string(_target->TargetEquipmentId()) + " is not owned");
    }
    return *base;
}

void EnhanceConfirmationModel::IncrementEnhanceLevelDiff() {
    const std::int64_t current = _current ? _current->EnhancedLevelDiff() : EnhanceLevelDiffMin;
    // The test keeps current + 1 from overflowing. The real ceiling is applied by the setter: with
    // a maximum of 5, a click at 5 asks for 6 and stays at 5.
    if (current < std::numeric_limits<std::int64_t>::max())
        SetEnhanceLevelDiff(current + 1);
}

void EnhanceConfirmationModel::DecrementEnhanceLevelDiff() {
    const std::int64_t current = _current ? _current->EnhancedLevelDiff() : EnhanceLevelDiffMin;
    // No lower test is needed: at 1 this asks for 0, which the setter raises back to 1.
    SetEnhanceLevelDiff(current - 1);
}

std::optional<std::int64_t> EnhanceConfirmationModel::LevelDiffOfSliderValue(double value,
                                                                             std::int64_t max) {
    if (!std::isfinite(value))
        return std::nullopt;
    // A max of 0 gives an upper bound of 1, so the range keeps at least one value.
    const std::int64_t upper = std::max<std::int64_t>(EnhanceLevelDiffMin, max);
    // Clamp in double first: the conversion of a value outside the 64-bit range is
    // undefined. 2^63 as a double is above every int64, so the top is compared with it.
    const double truncated = std::trunc(value);
    // 0.4 truncates to 0 and -3.0 stays below the minimum; both give 1.
    if (truncated <= static_cast<double>(EnhanceLevelDiffMin))
        return EnhanceLevelDiffMin;
    if (truncated >= 9223372036854775808.0)
        return upper;
    // With max 10, a value of 3.9 gives 3 and 12.0 gives 10.
    return std::min(upper, static_cast<std::int64_t>(truncated));
}

void EnhanceConfirmationModel::OnChangeEnhanceLevelDiffWithSlider(float inaccurateCount) {
    if (const auto diff = LevelDiffOfSliderValue(inaccurateCount, _enhanceLevelDiffMax))
        SetEnhanceLevelDiff(*diff);
}

void EnhanceConfirmationModel::SetEnhanceLevelDiff(std::int64_t desiredEnhanceLevelDiff) {
    if (_isDecided)
        return;
    // The upper bound is applied first and the minimum last, so the result is at least 1 even if
    // the stored maximum is 0. With a maximum of 5, 9 becomes 5 and 0 becomes 1.
    const std::int64_t diff =
        std::max(EnhanceLevelDiffMin, std::min(_enhanceLevelDiffMax, desiredEnhanceLevelDiff));
    const UserData& user = UserData::Instance();
    _current = EquipmentUtil::CreateEnhanceInfo(
        _target, _beforeLevel, diff, user.Coin(),
        user.ItemData().GetItemCount(_target->RequiredItemIdToEnhance()));
    if (OnChangeEnhanceLevelDiff)
        OnChangeEnhanceLevelDiff();
}

void EnhanceConfirmationModel::OnClickEnhanceButton() {
    if (_isDecided || !_current)
        return;
    // Set before the work starts: from here on SetEnhanceLevelDiff returns early, so _current,
    // which Enhance reads by reference, is not replaced underneath it.
    _isDecided = true;
    Enhance(*_current);
    SceneLoader::Instance().InvokeAllSceneModelCallback([](Model& model) {
        if (auto* enhancement = dynamic_cast<EnhancementScene::EnhancementModel*>(&model)) {
            if (enhancement->OnReloadEquipmentFromAnotherScene)
                enhancement->OnReloadEquipmentFromAnotherScene();
        }
        if (auto* equipment = dynamic_cast<EquipmentScene::EquipmentModel*>(&model)) {
            if (equipment->OnChangeEquipmentParameterFromAnotherScene)
                equipment->OnChangeEquipmentParameterFromAnotherScene();
        }
    });
    // The finish is reported from the popup's callback, not right after the save, so this model
    // has to outlive the message.
    FrontCanvas::OpenMessagePopup(std::nullopt, LocalizedString::Instance().Get("ec_complete"),
                                  std::nullopt, std::nullopt, [this] {
                                      if (OnFinishEnhance)
                                          OnFinishEnhance();
                                  });
}

void EnhanceConfirmationModel::Enhance(const EnhancementInfo& info) {
    // Every check comes before the first change (the piece's own Enhance tests the target,
    // the attachment and both counts before it pays); the sound follows the save, so a
    // refusal plays nothing.
    UserEquipmentBaseData& base = EquipmentBaseData();
    EquipmentUtil::CheckOldLogicEnhancementInfo(base, info);
    base.Enhance(info);
    UserData& user = UserData::Instance();
    // Progress grows by levels, not by clicks: a plan of 5 levels passes 5.
    user.MissionData().AddProgress(MissionType::EnhanceAnyEquipment, info.EnhancedLevelDiff(), 0,
                                   true);
    user.Save();
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayEnhanceSe();
}

}  // namespace quorbit::EnhanceConfirmation
