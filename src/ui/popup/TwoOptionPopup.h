// A popup with two choices that leave it open, and a close button, underlay and back key
// that close it. No opener or screen uses it yet.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"
#include "ui/front/BackKeyActionRegister.h"

namespace quorbit {

// Call Create, then Init: before Init the buttons have no action and the texts are empty. The
// component sits on the popup's root object, and its pointers lead to parts of that same tree, so
// they don't own anything.
class TwoOptionPopup : public engine::Component {
public:
    static TwoOptionPopup* Create(engine::Object& parent);

    // Title, body and notice may be left out, and either function may be empty. The button texts
    // are required.
    void Init(const std::optional<std::string>& title, const std::optional<std::string>& body,
              const std::optional<std::string>& notice, const std::string& option1ButtonText,
              const std::string& option2ButtonText, std::function<void()> onSelectOption1,
              std::function<void()> onSelectOption2);
    // Ends the popup for good: the object is destroyed after the hiding animation, so don't keep a
    // pointer to it past this call.
    void Close();

    VnButton* Option1Button() const { return _option1Button; }
    VnButton* Option2Button() const { return _option2Button; }
    VnButton* CloseButton() const { return _closeButton; }
    const engine::Text* CloseButtonText() const { return _closeButtonText; }

    std::string TypeName() const override { return "quorbit::TwoOptionPopup"; }

private:
    engine::CanvasGroup* _popupRoot = nullptr;
    VnButton* _closeButton = nullptr;
    VnButton* _closeUnderlayButton = nullptr;
    VnButton* _option1Button = nullptr;
    VnButton* _option2Button = nullptr;
    engine::Text* _option1ButtonText = nullptr;
    engine::Text* _option2ButtonText = nullptr;
    engine::Text* _closeButtonText = nullptr;
    engine::Text* _titleText = nullptr;
    engine::Text* _bodyText = nullptr;
    engine::Text* _noticeText = nullptr;
    // Position marker, never drawn; Init passes it on for placing the body.
    engine::RectTransform* _bodyTextPosWithoutNotice = nullptr;
    BackKeyActionRegister* _backKeyActionRegister = nullptr;
};

}  // namespace quorbit
