// The player-name dialog over the settings: a field holding the current name (spaces,
// digits and letters of any script, 12 at most), OK that stores a valid name and says so
// (the dialog stays open), and Cancel, or the back key, that closes it.
#pragma once

#include <string>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/widgets/InputField.h"
#include "ui/button/VnButton.h"

namespace quorbit {

class ChangeNameModel : public Model {
public:
    static constexpr const char* SceneName = "ChangeName";
    static constexpr std::size_t NameLimit = 12;

    void Init() override {}
    // Stores and saves a valid name (toast "cn_saved"); refuses any other (toast
    // "cn_invalid"), the stored name unchanged.
    void OnChangeName(const std::string& name);
    void OnCancel() { UnloadScene(); }

    std::string TypeName() const override { return "quorbit::ChangeNameModel"; }
};

class ChangeNameView : public View {
public:
    void Init() override;
    // The typing filter: what InputUtil::ValidateUserInput accepts.
    static bool OnValidateInput(char32_t character);

    engine::InputField* NameInputField = nullptr;
    VnButton* OkButton = nullptr;
    VnButton* CancelButton = nullptr;
    engine::CanvasGroup* _popupRoot = nullptr;

    std::string TypeName() const override { return "quorbit::ChangeNameView"; }
};

class ChangeNamePresenter : public Presenter<ChangeNameModel, ChangeNameView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override;
};

namespace ChangeNameScene {
void Build(engine::Scene& scene);
}

}  // namespace quorbit
