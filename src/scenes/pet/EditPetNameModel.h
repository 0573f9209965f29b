// The rename popup's rule: the name typed for the pet of one slot, cut to the name
// limit, is stored as it is (an empty name gives the pet its monster's name again) and
// saved; a pending exploration notice is scheduled again with the new name, and the
// pet screen below refreshes the slot.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/SceneBases.h"

namespace quorbit {
class UserPetUnitData;
}

namespace quorbit::PetScene {

class EditPetNameModel : public Model {
public:
    static constexpr const char* SceneName = "EditPetName";

    // Called by the pet screen before Init.
    void InitInfo(std::int32_t slotIndex) { _targetPetSlotIndex = slotIndex; }
    void Init() override {}

    std::int32_t TargetPetSlotIndex() const { return _targetPetSlotIndex; }
    // The pet in the slot, or null.
    const UserPetUnitData* TargetPet() const;

    void EditPetName(const std::string& name);

    // The confirmation was dismissed: the popup closes.
    std::function<void()> OnFinishEditName;

    std::string TypeName() const override { return "quorbit::PetScene::EditPetNameModel"; }

private:
    std::int32_t _targetPetSlotIndex = 0;
    bool _stored = false;
};

}  // namespace quorbit::PetScene
