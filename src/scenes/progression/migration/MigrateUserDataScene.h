// The popup of a new device that takes a player's data from another: the transfer id
// and the password (ASCII letters and digits, 16 at most: the server's alphabet) and the
// transfer button, grey and inert until both are filled. A received save is written as
// this device's and the game asks for a restart; a refusal or a broken answer leaves the
// popup open for another try and writes nothing. The close button, the underlay and
// the back key close it with the popup animation.
#pragma once

#include <functional>
#include <string>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/widgets/InputField.h"
#include "ui/button/VnButton.h"

namespace quorbit {

class MigrateUserDataModel : public Model {
public:
    static constexpr const char* SceneName = "MigrateUserData";
    static constexpr std::size_t FieldLimit = 16;

    void Init() override {}
    // Sends the id and password (fire and forget); one request at a time.
    void SendApiMigrateUserData(const std::string& migrationId,
                                const std::string& migrationPassword);
    // Writes a received transfer as the save, or explains that it cannot be read.
    static void ApplyReceivedUserData(const std::string& encryptedUserData);

    // What a field keeps of typed or pasted text.
    static bool IsFieldCharacter(char32_t codePoint);

    bool IsSending() const { return _isSending; }

    std::string TypeName() const override { return "quorbit::MigrateUserDataModel"; }

private:
    bool _isSending = false;
};

class MigrateUserDataView : public View {
public:
    static constexpr engine::Color EnabledColor = engine::Color(1, 1, 1, 1);
    static constexpr engine::Color DisabledColor = engine::Color(0.5f, 0.5f, 0.5f, 1);

    void Init() override;
    void SetEnabledMigrateButton();
    void PlayCloseAnimation();

    VnButton* _migrateButton = nullptr;
    engine::Image* _migrateButtonImage = nullptr;
    engine::InputField* _migrationIdInputField = nullptr;
    engine::InputField* _migrationPasswordInputField = nullptr;
    engine::CanvasGroup* _popupRoot = nullptr;
    VnButton* _closeButton = nullptr;
    VnButton* _closeUnderlayButton = nullptr;

    std::function<void(const std::string& id, const std::string& password)>
        OnClickMigrateButtonCallback;
    std::function<void()> OnFinishCloseAnimation;

    std::string TypeName() const override { return "quorbit::MigrateUserDataView"; }

private:
    bool _isClosing = false;
};

class MigrateUserDataPresenter : public Presenter<MigrateUserDataModel, MigrateUserDataView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override;
};

namespace MigrateUserDataScene {
void Build(engine::Scene& scene);
}

}  // namespace quorbit
