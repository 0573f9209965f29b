/*
 * Shows a tip under a small TIPS mark, with buttons that PopupBase runs. Create makes all three
 * buttons whatever the type; Init passes the popup's data to PopupBase and then sets the text.
 */
#include "ui/popup/TipsPopup.h"

#include "ui/UiFactory.h"

namespace quorbit {

TipsPopup* TipsPopup::Create(engine::Object& parent) {
    const PopupFrame frame = PopupFrame::Build(parent, "TipsPopup", {480, 520}, false);
    auto* popup = frame.root->AddComponent<TipsPopup>();
    frame.root->AddComponent<BackKeyActionRegister>();
    popup->AdoptFrame(frame);
    engine::Object& panel = *frame.panel;
    engine::Object* mark = UiFactory::Centered(panel, "TipsMark", {120, 36}, {0, 220});
    UiFactory::AddRect(*mark, UiPalette::TitleBand);
    UiFactory::AddLabel(*mark, "TIPS", 22, engine::Color::White());
    popup->_tipsText =
        PopupFrame::AddText(panel, "TipsText", {0, 30}, {430, 330}, 24, UiPalette::BodyText);
    // OK and Cancel share a row with Close and overlap it: OK spans x 20 to 200, Cancel -200 to
    // -20 and Close -100 to 100. They are meant as alternatives, the pair or Close alone.
    popup->_okButton = PopupFrame::AddButton(panel, "OkButton", {110, -212}, {180, 64},
                                             UiPalette::OkButton, &popup->_okButtonText);
    popup->_okButton->ChangeSe(VnButton::SeType::Ok);
    popup->_cancelButton =
        PopupFrame::AddButton(panel, "CancelButton", {-110, -212}, {180, 64},
                              UiPalette::CancelButton, &popup->_cancelButtonText);
    popup->_cancelButton->ChangeSe(VnButton::SeType::Cancel);
    popup->_closeButton = PopupFrame::AddButton(panel, "CloseButton", {0, -212}, {200, 64},
                                                UiPalette::CloseButton, &popup->_closeButtonText);
    popup->_closeButton->ChangeSe(VnButton::SeType::Cancel);
    return popup;
}

void TipsPopup::Init(PopupBaseData popupBaseData, const std::string& tipsText) {
    PopupBase::Init(std::move(popupBaseData));
    SetTipsText(tipsText);
}

void TipsPopup::SetTipsText(const std::string& tipsText) {
    // The text is null until Create has run; the call then does nothing.
    if (_tipsText)
        _tipsText->SetText(tipsText);
}

}  // namespace quorbit
