/*
 * Runs a popup with two choices by itself, without PopupBase. Create builds the frame and keeps
 * pointers to its parts; Init sets the texts, connects the buttons and the back key, and starts
 * the opening animation. The choices call the opener's functions and leave the popup standing,
 * while three other inputs lead to Close, which plays the hiding animation and then destroys the
 * object.
 */
#include "ui/popup/TwoOptionPopup.h"

#include "data/text/LocalizedString.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/PopupFrame.h"
#include "ui/util/TextUtil.h"

namespace quorbit {

TwoOptionPopup* TwoOptionPopup::Create(engine::Object& parent) {
    const PopupFrame frame = PopupFrame::Build(parent, "TwoOptionPopup", {460, 420}, true);
    // With the blur object off, the screen behind shows unblurred under the underlay's colour.
    frame.blur->GetObject().SetActive(false);
    auto* popup = frame.root->AddComponent<TwoOptionPopup>();
    popup->_backKeyActionRegister = frame.root->AddComponent<BackKeyActionRegister>();
    popup->_popupRoot = frame.animationRoot;
    popup->_closeUnderlayButton = frame.underlay;
    popup->_titleText = frame.title;
    engine::Object& panel = *frame.panel;
    popup->_bodyText =
        PopupFrame::AddText(panel, "BodyText", {0, 60}, {410, 130}, 23, UiPalette::BodyText);
    // The notice spans y -50 to -6, right under the body, which ends at -5; moving or resizing one
    // means moving the other.
    popup->_noticeText =
        PopupFrame::AddText(panel, "NoticeText", {0, -28}, {410, 44}, 19, UiPalette::NoticeText);
    // An empty object whose position alone matters: the body's place when there is no notice, at y
    // 30 instead of 60.
    engine::Object* marker =
        UiFactory::Centered(panel, "BodyTextPosWithoutNotice", {10, 10}, {0, 30});
    popup->_bodyTextPosWithoutNotice = &marker->Transform();
    popup->_option1Button = PopupFrame::AddButton(panel, "Option1Button", {-110, -100}, {190, 60},
                                                  UiPalette::OkButton, &popup->_option1ButtonText);
    popup->_option2Button = PopupFrame::AddButton(panel, "Option2Button", {110, -100}, {190, 60},
                                                  UiPalette::OkButton, &popup->_option2ButtonText);
    popup->_closeButton = PopupFrame::AddButton(panel, "CloseButton", {0, -170}, {200, 56},
                                                UiPalette::CloseButton, &popup->_closeButtonText);
    popup->_closeButton->ChangeSe(VnButton::SeType::Cancel);
    return popup;
}

void TwoOptionPopup::Init(const std::optional<std::string>& title,
                          const std::optional<std::string>& body,
                          const std::optional<std::string>& notice,
                          const std::string& option1ButtonText,
                          const std::string& option2ButtonText,
                          std::function<void()> onSelectOption1,
                          std::function<void()> onSelectOption2) {
    TextUtil::SetTextIfExists(_titleText, title, "");
    TextUtil::SetTextIfExists(_bodyText, body, "");
    TextUtil::SetTextIfExists(_noticeText, notice, "");
    // Gets the notice as well, since its presence decides whether the body moves to the marker.
    PlaceBodyWithoutNotice(_bodyText, _bodyTextPosWithoutNotice, notice);
    _option1ButtonText->SetText(option1ButtonText);
    _option2ButtonText->SetText(option2ButtonText);
    _closeButtonText->SetText(LocalizedString::Instance().Get("co_close"));
    // The function is moved into the callback, which keeps it alive after Init returns. An empty
    // one is allowed: calling it unchecked would throw std::bad_function_call, so the test makes
    // the tap do nothing.
    _option1Button->SetOnPointerClickCallback([cb = std::move(onSelectOption1)] {
        if (cb)
            cb();
    });
    _option2Button->SetOnPointerClickCallback([cb = std::move(onSelectOption2)] {
        if (cb)
            cb();
    });
    // Close button, underlay and back key share one way out, so a change to closing belongs in
    // Close.
    _closeButton->SetOnPointerClickCallback([this] { Close(); });
    _closeUnderlayButton->SetOnPointerClickCallback([this] { Close(); });
    _backKeyActionRegister->OnBack = [this] { Close(); };
    AnimationUtil::PlayPopupShowAnimation(*this, *_popupRoot, nullptr);
}

void TwoOptionPopup::Close() {
    engine::Object* self = &GetObject();
    // The object is destroyed in the animation's finish callback; destroying it at once would cut
    // the animation off.
    AnimationUtil::PlayPopupHideAnimation(*this, *_popupRoot,
                                          [self] { engine::Object::Destroy(self); });
}

}  // namespace quorbit
