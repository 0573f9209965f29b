/*
 * Stores a new name for the pet in one slot and brings everything that shows it up to date.
 * EditPetName changes the record and saves first, then renews the exploration notice, tells the
 * loaded pet screens, and opens a confirmation whose dismissal fires OnFinishEditName.
 */
#include "scenes/pet/EditPetNameModel.h"

#include "app/SceneLoader.h"
#include "core/Constant.h"
#include "core/StringUtil.h"
#include "data/text/LocalizedString.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/pet/PetModel.h"
#include "services/LocalNotificationUtil.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::PetScene {

const UserPetUnitData* EditPetNameModel::TargetPet() const {
    return UserData::Instance().PetData().GetPetBySlotIndex(_targetPetSlotIndex);
}

void EditPetNameModel::EditPetName(const std::string& name) {
    // One name per popup: the OK of a double tap stores it once.
    if (_stored)
        return;
    UserData& user = UserData::Instance();
    UserPetUnitData* pet = user.PetData().GetPetBySlotIndex(_targetPetSlotIndex);
    if (!pet)
        return;
    // Set only once a pet was found, so an empty slot does not use up the single try.
    _stored = true;
    pet->SetCustomName(StringUtil::Truncate(name, Constant::Pet::CustomNameMaxLength));
    user.Save();
    if (pet->PetId()) {
        // This is the exploration slot, a different index from the pet slot; a pet that is not
        // exploring has none.
        if (const auto slot = user.ExplorationData().GetSlotIndexByPetId(*pet->PetId()))
            LocalNotificationUtil::ReregisterExplorationFinished(
                ServerTime::Instance().ServerUnixTime(), *slot);
    }
    const std::int32_t slotIndex = _targetPetSlotIndex;
    // The callback sees the loaded models of other scenes too, so the cast picks out the pet
    // screens.
    SceneLoader::Instance().InvokeAllSceneModelCallback([slotIndex](Model& model) {
        if (auto* petModel = dynamic_cast<PetModel*>(&model))
            petModel->OnEditPetName(slotIndex);
    });
    engine::Handle<EditPetNameModel> self(this);
    FrontCanvas::OpenMessagePopup(
        {}, LocalizedString::Instance().Get("epn_complete_body"), {}, {}, [self] {
            if (EditPetNameModel* model = self.GetIfExists(); model && model->OnFinishEditName)
                model->OnFinishEditName();
        });
}

}  // namespace quorbit::PetScene
