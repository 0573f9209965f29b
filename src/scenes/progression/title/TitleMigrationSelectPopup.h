// The title's popup that chooses between the two ways of moving data: issuing a code on
// this device (only once the first tutorial is done) or entering a code from another
// device. It stays open while the chosen step runs; its close button, underlay and the
// back key close it without doing anything.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "ui/button/VnButton.h"
#include "ui/front/BackKeyActionRegister.h"

namespace quorbit::TitleScene {

class TitleMigrationSelectPopup : public engine::Component {
public:
    // The popup over the whole parent, hidden behind nothing; Show starts it.
    static TitleMigrationSelectPopup* Create(engine::Object& parent);

    void Show(std::function<void()> issueAction, std::function<void()> migrateAction);
    // The hide animation, then the callback (if any) and the popup's end; once.
    void PlayHideAnimation(std::function<void()> callback = {});

    engine::CanvasGroup* _popupAnimationRoot = nullptr;
    VnButton* _issueMigrationPasswordButton = nullptr;
    VnButton* _migrateUserDataButton = nullptr;
    VnButton* _closeButton = nullptr;
    VnButton* _closeUnderlayButton = nullptr;
    BackKeyActionRegister* _backKeyActionRegister = nullptr;

    std::string TypeName() const override {
        return "quorbit::TitleScene::TitleMigrationSelectPopup";
    }

private:
    bool _isHiding = false;
};

}  // namespace quorbit::TitleScene
