/*
 * Builds the popup for an empty crystal slot on the shared frame, with a translucent grey square
 * in the icon's place. It creates only a close button, so the base's OK and Cancel pointers stay
 * null and its set-up skips them.
 */
#include "ui/popup/EmptyCrystalDetailPopup.h"

#include "ui/UiFactory.h"

namespace quorbit {

EmptyCrystalDetailPopup* EmptyCrystalDetailPopup::Create(engine::Object& parent) {
    const PopupFrame frame =
        PopupFrame::Build(parent, "EmptyCrystalDetailPopup", {460, 400}, false);
    auto* popup = frame.root->AddComponent<EmptyCrystalDetailPopup>();
    frame.root->AddComponent<BackKeyActionRegister>();
    popup->AdoptFrame(frame);
    engine::Object& panel = *frame.panel;
    engine::Object* slot = UiFactory::Centered(panel, "EmptyCrystal", {100, 100}, {0, 115});
    UiFactory::AddRect(*slot, engine::Color(0.5f, 0.5f, 0.5f, 0.35f));
    popup->_bodyText =
        PopupFrame::AddText(panel, "BodyText", {0, -5}, {410, 110}, 22, UiPalette::BodyText);
    popup->_noticeText =
        PopupFrame::AddText(panel, "NoticeText", {0, -88}, {410, 44}, 19, UiPalette::NoticeText);
    popup->_closeButton = PopupFrame::AddButton(panel, "CloseButton", {0, -152}, {200, 64},
                                                UiPalette::CloseButton, &popup->_closeButtonText);
    // Only the sound is a cancel's: the base sends a click on close down the OK path, with its
    // check and callback.
    popup->_closeButton->ChangeSe(VnButton::SeType::Cancel);
    return popup;
}

}  // namespace quorbit
