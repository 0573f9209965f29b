/*
 * Settles what happens to a duplicate drop: a keep pays coins, a change writes the new piece into
 * the user's equipment, and both save before leaving for stage select. InitInfo must run first,
 * since the price and the piece come from it. _isDecided closes the choice for good, while
 * _isConfirming only covers the time the popup is up.
 */
#include "scenes/equipment/ChooseEquipmentModel.h"

#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentData.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit {

void ChooseEquipmentModel::InitInfo(const NewEquipmentData& newEquipmentData,
                                    std::int32_t stageId) {
    _newEquipmentData = newEquipmentData;
    _stageId = stageId;
}

std::int64_t ChooseEquipmentModel::DuplicatedEquipmentPrice() const {
    return MasterData::Instance().Stage().Get(_stageId).coin_price_for_duplicated_equipment;
}

void ChooseEquipmentModel::SellDuplicatedEquipment() {
    if (_isDecided)
        return;
    // Set before anything is paid, so a repeated call returns above.
    _isDecided = true;
    UserData& user = UserData::Instance();
    user.ChangeCoinCount(DuplicatedEquipmentPrice());
    user.Save();
    TransitionToStageSelect();
}

void ChooseEquipmentModel::OpenConfirmUpdateEquipment() {
    // Keeps a second tap from stacking another popup; OK and Cancel both clear _isConfirming.
    if (_isDecided || _isConfirming)
        return;
    _isConfirming = true;
    const LocalizedString& text = LocalizedString::Instance();
    FrontCanvas::OpenConfirmPopup(
        text.Get("ce_update_confirm_title"), text.Get("ce_update_confirm_body"), std::nullopt,
        std::nullopt, std::nullopt, {}, [this] { UpdateEquipment(); },
        [this] { _isConfirming = false; });
}

void ChooseEquipmentModel::UpdateEquipment() {
    _isConfirming = false;
    // Checked again because a keep looks only at _isDecided and may have settled the choice while
    // the popup was open.
    if (_isDecided)
        return;
    _isDecided = true;
    UserData& user = UserData::Instance();
    user.EquipmentData().AddOrUpdateEquipment(_newEquipmentData);
    user.Save();
    TransitionToStageSelect();
}

void ChooseEquipmentModel::ShowElementDetail(std::optional<ElementType> elementType,
                                             bool isAttached) {
    const bool isWeapon =
        EquipmentUtil::CalcPosition(_newEquipmentData.EquipmentId()) == EquipmentPosition::Weapon;
    ModelServices::ShowElementDetail(isWeapon, elementType, isAttached);
}

void ChooseEquipmentModel::TransitionToStageSelect() {
    SceneLoader::Instance().TransitionScene("StageSelect");
}

}  // namespace quorbit
