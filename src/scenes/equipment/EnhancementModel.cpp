/*
 * Starts the two operations on one owned piece: enhancing it and withdrawing it. An enhancement
 * changes nothing here: the target and its current level are handed to a further scene, the
 * confirmation when at least one level is affordable and the cost popup otherwise. A withdrawal is
 * confirmed, checked, applied and saved here, and then this screen and the equipment screen are
 * told to refresh. The piece is looked up by _targetEquipmentId each time it is needed, so no
 * reference to it is kept between calls.
 */
#include "scenes/equipment/EnhancementModel.h"

#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/equipment/EnhancementTargetBaseLevelData.h"
#include "player/equipment/EnhancementTargetElementLevelData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentBaseData.h"
#include "scenes/equipment/EnhanceConfirmationModel.h"
#include "scenes/equipment/EnhanceUnavailableModel.h"
#include "scenes/equipment/EquipmentModel.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::EnhancementScene {
namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Turns a missing piece into an exception, so callers can use the reference without a null test.
UserEquipmentBaseData& Owned(std::int32_t equipmentId) {
    UserEquipmentBaseData* base =
        UserData::Instance().EquipmentData().GetEquipmentBase(equipmentId);
    if (!base)
        throw engine::InvalidOperationException("Equipment " + std::to_string(equipmentId) +
                                                " is not owned");
    return *base;
}

}  // namespace

bool EnhancementModel::IsTargetEquipmentWeapon() const {
    return EquipmentUtil::CalcPosition(_targetEquipmentId) == EquipmentPosition::Weapon;
}

void EnhancementModel::OpenBaseLevelTips() {
    FrontCanvas::OpenTipsPopup(Text("co_base_level_tips"));
}

void EnhancementModel::OpenElementTips() {
    FrontCanvas::OpenTipsPopup(Text("co_element_tips"));
}

void EnhancementModel::EnhanceBaseLevel() {
    AddEnhanceConfirmScene(std::make_shared<EnhancementTargetBaseLevelData>(_targetEquipmentId));
}

// An enhancement needs both a chosen element and its attachment; if either is missing, no scene
// opens and the failure callback runs instead.
void EnhancementModel::EnhanceElementLevel(std::optional<ElementType> elementType,
                                           bool isAttached) {
    if (elementType && isAttached) {
        AddEnhanceConfirmScene(
            std::make_shared<EnhancementTargetElementLevelData>(_targetEquipmentId, *elementType));
        return;
    }
    if (OnFailEnhanceElementLevel)
        OnFailEnhanceElementLevel();
}

void EnhancementModel::ShowElementDetail(std::optional<ElementType> elementType, bool isAttached) {
    ModelServices::ShowElementDetail(IsTargetEquipmentWeapon(), elementType, isAttached);
}

void EnhancementModel::AddEnhanceConfirmScene(
    std::shared_ptr<const EnhancementTargetData> targetData) {
    // The level is read once and decides both the affordable maximum and the level before in the
    // next popup, so the two agree.
    const std::int64_t currentLevel = Owned(_targetEquipmentId).GetCurrentLevel(targetData.get());
    const std::int64_t max = EquipmentUtil::CalcMaxEnhanceableLevelDiff(*targetData, currentLevel);
    // A maximum of 4 opens the confirmation with 1 to 4 to pick from; 0 leads to the cost popup
    // below.
    if (max > 0) {
        SceneLoader::Instance().AddScene(
            EnhanceConfirmation::EnhanceConfirmationModel::SceneName,
            [targetData, currentLevel, max](Model& model) {
                auto* confirmation =
                    dynamic_cast<EnhanceConfirmation::EnhanceConfirmationModel*>(&model);
                if (!confirmation)
                    throw engine::InvalidOperationException(
                        "EnhanceConfirmation has an unexpected model");
                confirmation->InitInfo(targetData, currentLevel, max);
            });
        return;
    }
    SceneLoader::Instance().AddScene(
        EnhanceUnavailableScene::EnhanceUnavailableModel::SceneName,
        [targetData, currentLevel](Model& model) {
            auto* unavailable =
                dynamic_cast<EnhanceUnavailableScene::EnhanceUnavailableModel*>(&model);
            if (!unavailable)
                throw engine::InvalidOperationException(
                    "EnhanceUnavailable has an unexpected model");
            unavailable->InitInfo(targetData, currentLevel);
        });
}

void EnhancementModel::OpenConfirmWithdraw() {
    // A double tap opens one confirmation.
    if (_isConfirmingWithdraw)
        return;
    _isConfirmingWithdraw = true;
    // A weapon gets an empty notice; the extra text is for protectors.
    const std::string notice =
        IsTargetEquipmentWeapon() ? std::string() : Text("eh_withdraw_notice_protector");
    FrontCanvas::OpenConfirmPopup(
        Text("eh_withdraw_title"), Text("eh_withdraw_body"), notice, std::nullopt, std::nullopt, {},
        [this] {
            // Cleared before the withdrawal, so the player can try again after a refusal. The last
            // callback clears it too; otherwise the next tap would be ignored.
            _isConfirmingWithdraw = false;
            WithdrawEquipment();
        },
        [this] { _isConfirmingWithdraw = false; });
}

void EnhancementModel::WithdrawEquipment() {
    UserEquipmentBaseData& base = Owned(_targetEquipmentId);
    // An item above its possession limit could not come back: nothing changes, nothing
    // is saved and no sound plays; the player is told which item is full.
    if (const auto check = base.CanWithdraw(); !check) {
        // The blocking item is read only on this path, where the check has failed.
        FrontCanvas::OpenMessagePopup(
            std::nullopt,
            LocalizeUtil::ReplaceItemName(Text("eh_withdraw_refused"), *check.BlockingItemId()));
        return;
    }
    // The piece changes first, then the save, then the callbacks, so screens that refresh read the
    // new state.
    base.Withdraw();
    UserData::Instance().Save();
    if (OnWithdrawEquipment)
        OnWithdrawEquipment();
    // The equipment screen is reached through the loaded models; other models fail the cast and
    // are skipped. This model's own screen was already told by OnWithdrawEquipment.
    SceneLoader::Instance().InvokeAllSceneModelCallback([](Model& model) {
        if (auto* equipment = dynamic_cast<EquipmentScene::EquipmentModel*>(&model)) {
            if (equipment->OnChangeEquipmentParameterFromAnotherScene)
                equipment->OnChangeEquipmentParameterFromAnotherScene();
        }
    });
    FrontCanvas::OpenMessagePopup(Text("eh_withdraw_success_title"),
                                  Text("eh_withdraw_success_body"));
}

}  // namespace quorbit::EnhancementScene
