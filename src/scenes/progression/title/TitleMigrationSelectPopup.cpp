/*
 * Builds the popup for moving data and connects its buttons. Create lays out the frame and fills
 * the button pointers but connects nothing, so Show has to follow it. The close button, the
 * underlay and the back key all lead to PlayHideAnimation, which ends by destroying the popup's
 * object, so a pointer to the popup must not be kept past that.
 */
#include "scenes/progression/title/TitleMigrationSelectPopup.h"

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "player/UserData.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/PopupFrame.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::TitleScene {

TitleMigrationSelectPopup* TitleMigrationSelectPopup::Create(engine::Object& parent) {
    const engine::Vec2 panelSize{470, 420};
    PopupFrame frame = PopupFrame::Build(parent, "TitleMigrationSelectPopup", panelSize, true);
    frame.blur->GetObject().SetActive(false);
    auto* popup = frame.root->AddComponent<TitleMigrationSelectPopup>();
    popup->_backKeyActionRegister = frame.root->AddComponent<BackKeyActionRegister>();
    popup->_popupAnimationRoot = frame.animationRoot;
    popup->_closeUnderlayButton = frame.underlay;
    LocalizedText::Attach(frame.title->GetObject(), "ti_migration_select_title");
    engine::Object& panel = *frame.panel;
    // Set in from the panel's top right corner: 470 / 2 - 36 = 199 and 420 / 2 - 32 = 178 from its
    // centre.
    popup->_closeButton = ScreenParts::Button(
        panel, "_closeButton", {56, 56}, {panelSize.x / 2 - 36, panelSize.y / 2 - 32}, "close", "");
    popup->_issueMigrationPasswordButton =
        ScreenParts::Button(panel, "_issueMigrationPasswordButton", {380, 80}, {0, 50}, "blue",
                            "ti_migration_issue_button", 24);
    popup->_migrateUserDataButton =
        ScreenParts::Button(panel, "_migrateUserDataButton", {380, 80}, {0, -90}, "green",
                            "ti_migration_migrate_button", 24);
    return popup;
}

void TitleMigrationSelectPopup::Show(std::function<void()> issueAction,
                                     std::function<void()> migrateAction) {
    _backKeyActionRegister->OnBack = [this] { PlayHideAnimation(); };
    _closeButton->SetOnPointerClickCallback([this] { PlayHideAnimation(); });
    _closeUnderlayButton->SetOnPointerClickCallback([this] { PlayHideAnimation(); });
    // The action is captured by value, since the tap comes after Show has returned. An empty
    // action makes the button do nothing.
    _migrateUserDataButton->SetOnPointerClickCallback([migrateAction] {
        if (migrateAction)
            migrateAction();
    });
    _issueMigrationPasswordButton->SetOnPointerClickCallback([issueAction] {
        // A save exists only after the first tutorial: before it there is nothing to move.
        if (!UserData::Instance().HasFinishedInitialTutorial()) {
            FrontCanvas::SpawnMessageUi(LocalizedString::Instance().Get("tu_unavailable"));
            return;
        }
        if (issueAction)
            issueAction();
    });
    AnimationUtil::PlayPopupShowAnimation(*this, *_popupAnimationRoot, nullptr);
}

void TitleMigrationSelectPopup::PlayHideAnimation(std::function<void()> callback) {
    if (_isHiding)
        return;
    // Never reset, because the object is destroyed when the animation ends. A second close during
    // the animation returns above, and its callback is dropped.
    _isHiding = true;
    AnimationUtil::PlayPopupHideAnimation(*this, *_popupAnimationRoot,
                                          [this, callback = std::move(callback)] {
                                              // The callback runs while the popup still exists;
                                              // the object is destroyed only afterwards.
                                              if (callback)
                                                  callback();
                                              engine::Object::Destroy(&GetObject());
                                          });
}

}  // namespace quorbit::TitleScene
