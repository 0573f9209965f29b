// The screen of a device whose data was handed over: the issued id and password, a copy
// button for each, and the deletion of the local data. It cannot be closed (the back key
// does nothing) and takes every tap, so nothing of the title below reacts; it stays until
// the data is deleted or the game is closed.
#pragma once

#include <string>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"

namespace quorbit::IssuedMigrationInfoScene {

class IssuedMigrationInfoModel : public Model {
public:
    static constexpr const char* SceneName = "IssuedMigrationInfo";

    // Called by the title before Init with the stored id and password.
    void InitInfo(std::string issuedMigrationId, std::string issuedMigrationPassword) {
        _issuedMigrationId = std::move(issuedMigrationId);
        _issuedMigrationPassword = std::move(issuedMigrationPassword);
    }
    void Init() override {}
    // Each puts its text (the empty text when there is none) on the clipboard and says
    // whether that worked.
    void CopyIdToClipboard() const { Copy(_issuedMigrationId); }
    void CopyPasswordToClipboard() const { Copy(_issuedMigrationPassword); }
    // Asks first; OK deletes the save file and asks for a restart.
    void DeleteUserData();
    void OnPushBackKey() {}

    const std::string& IssuedMigrationId() const { return _issuedMigrationId; }
    const std::string& IssuedMigrationPassword() const { return _issuedMigrationPassword; }

    std::string TypeName() const override {
        return "quorbit::IssuedMigrationInfoScene::IssuedMigrationInfoModel";
    }

private:
    static void Copy(const std::string& text);

    std::string _issuedMigrationId;
    std::string _issuedMigrationPassword;
};

class IssuedMigrationInfoView : public View {
public:
    void Init() override;
    void OnUpdateIssuedInfo(const std::string& id, const std::string& password);

    VnButton* CopyIdToClipboardButton = nullptr;
    VnButton* CopyPasswordToClipboardButton = nullptr;
    VnButton* DeleteUserDataButton = nullptr;
    engine::Text* _issuedMigrationIdText = nullptr;
    engine::Text* _issuedMigrationPasswordText = nullptr;
    engine::CanvasGroup* _popupRoot = nullptr;

    std::string TypeName() const override {
        return "quorbit::IssuedMigrationInfoScene::IssuedMigrationInfoView";
    }
};

class IssuedMigrationInfoPresenter
    : public Presenter<IssuedMigrationInfoModel, IssuedMigrationInfoView> {
protected:
    void Init() override;
    void SubscribeModel() override {}
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::IssuedMigrationInfoScene
