// The rename popup of the pet screen: one text field holding the pet's custom name, the
// notice of the name limit, OK, and the close button, underlay and back key that close
// it without a change.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/widgets/InputField.h"
#include "scenes/pet/EditPetNameModel.h"
#include "ui/front/PopupView.h"

namespace quorbit::PetScene {

class EditPetNameView : public PopupView {
public:
    void Init() override;
    // Puts the pet's current custom name into the field (empty for a pet never named).
    void FillPetCustomName(const UserPetUnitData* pet);

    std::function<void(const std::string& name)> OnClickOkButton;

    VnButton* _okButton = nullptr;
    engine::InputField* _nameInputField = nullptr;
    engine::Text* _noticeText = nullptr;
    engine::Text* _placeholderText = nullptr;

    std::string TypeName() const override { return "quorbit::PetScene::EditPetNameView"; }
};

class EditPetNamePresenter : public Presenter<EditPetNameModel, EditPetNameView> {
protected:
    void Init() override { GetView().FillPetCustomName(GetModel().TargetPet()); }
    void SubscribeModel() override {
        GetModel().OnFinishEditName = [this] { GetView().PlayCloseAnimation(); };
    }
    void SubscribeView() override {
        GetView().OnClickOkButton = [this](const std::string& name) {
            GetModel().EditPetName(name);
        };
        GetView().SetOnClosePopup([this] { GetModel().UnloadScene(); });
    }
};

void BuildEditPetName(engine::Scene& scene);

}  // namespace quorbit::PetScene
