/*
 * Builds the message popup on the shared frame and fills its texts. Create makes all three
 * standard buttons and stores them in the base's fields; the base's Init then shows those that fit
 * the popup type. PlaceBodyWithoutNotice stands outside the class because IconPopup uses it too.
 */
#include "ui/popup/CommonPopup.h"

#include "ui/UiFactory.h"
#include "ui/util/TextUtil.h"

namespace quorbit {

void PlaceBodyWithoutNotice(engine::Text* body, const engine::RectTransform* marker,
                            const std::optional<std::string>& notice) {
    // An empty notice counts as a missing one, so both let the body move.
    if (!body || !marker || (notice && !notice->empty()))
        return;
    engine::RectTransform& t = body->Transform();
    // The marker's local height is copied as it stands, which fits only while body and marker
    // share a parent.
    t.SetLocalPosition({t.LocalPosition().x, marker->LocalPosition().y});
}

CommonPopup* CommonPopup::Create(engine::Object& parent) {
    const PopupFrame frame = PopupFrame::Build(parent, "CommonPopup", {460, 380}, true);
    auto* popup = frame.root->AddComponent<CommonPopup>();
    // The base's Init looks this component up on the root, so it must be there before Init runs;
    // without it the back key stays unwired.
    frame.root->AddComponent<BackKeyActionRegister>();
    popup->AdoptFrame(frame);
    popup->_titleText = frame.title;
    engine::Object& panel = *frame.panel;
    popup->_bodyText =
        PopupFrame::AddText(panel, "BodyText", {0, 40}, {410, 150}, 24, UiPalette::BodyText);
    popup->_noticeText =
        PopupFrame::AddText(panel, "NoticeText", {0, -58}, {410, 48}, 20, UiPalette::NoticeText);
    // The marker draws nothing and only holds a place: without a notice the body drops from y 40
    // to 10.
    engine::Object* marker =
        UiFactory::Centered(panel, "BodyTextPosWithoutNotice", {10, 10}, {0, 10});
    popup->_bodyTextPosWithoutNotice = &marker->Transform();
    // OK and Cancel stand 110 to either side of the centre. For an OkOnly popup the base moves OK
    // to x 0.
    popup->_okButton = PopupFrame::AddButton(panel, "OkButton", {110, -142}, {180, 64},
                                             UiPalette::OkButton, &popup->_okButtonText);
    popup->_okButton->ChangeSe(VnButton::SeType::Ok);
    popup->_cancelButton =
        PopupFrame::AddButton(panel, "CancelButton", {-110, -142}, {180, 64},
                              UiPalette::CancelButton, &popup->_cancelButtonText);
    popup->_cancelButton->ChangeSe(VnButton::SeType::Cancel);
    popup->_closeButton = PopupFrame::AddButton(panel, "CloseButton", {0, -142}, {200, 64},
                                                UiPalette::CloseButton, &popup->_closeButtonText);
    popup->_closeButton->ChangeSe(VnButton::SeType::Cancel);
    return popup;
}

void CommonPopup::Init(PopupBaseData popupBaseData, const std::optional<std::string>& title,
                       const std::optional<std::string>& body,
                       const std::optional<std::string>& notice) {
    PopupBase::Init(std::move(popupBaseData));
    TextUtil::SetTextIfExists(_titleText, title, "");
    TextUtil::SetTextIfExists(_bodyText, body, "");
    TextUtil::SetTextIfExists(_noticeText, notice, "");
    PlaceBodyWithoutNotice(_bodyText, _bodyTextPosWithoutNotice, notice);
}

}  // namespace quorbit
