/*
 * Shows one text of any length in a clipped, vertical scroll area. Create nests the parts as
 * viewport, content and text, and Init sets the text, fits the content to it and returns to the
 * top.
 */
#include "ui/popup/ScrollTextPopup.h"

#include <algorithm>

#include "ui/UiFactory.h"

namespace quorbit {

ScrollTextPopup* ScrollTextPopup::Create(engine::Object& parent) {
    const PopupFrame frame = PopupFrame::Build(parent, "ScrollTextPopup", {480, 700}, false);
    auto* popup = frame.root->AddComponent<ScrollTextPopup>();
    frame.root->AddComponent<BackKeyActionRegister>();
    popup->AdoptFrame(frame);
    engine::Object& panel = *frame.panel;
    engine::Object* viewport = UiFactory::Centered(panel, "Viewport", {440, 560}, {0, 50});
    // The nearly clear fill takes touches, so a drag that starts between the lines still lands on
    // the viewport.
    UiFactory::AddRect(*viewport, engine::Color(0, 0, 0, 0.04f), true);
    viewport->AddComponent<engine::RectMask>();
    popup->_scroll = viewport->AddComponent<engine::ScrollRect>();
    popup->_scroll->SetHorizontal(false);
    popup->_scroll->SetMovement(engine::ScrollRect::MovementType::Clamped);
    engine::Object* content = engine::Object::Create("Content", viewport);
    // Pinned to the viewport's top edge, the content grows downwards when Init makes it taller.
    content->Transform().SetAnchors({0, 1}, {1, 1});
    content->Transform().SetPivot({0.5f, 1});
    content->Transform().SetSizeDelta({0, 560});
    content->Transform().SetAnchoredPosition({0, 0});
    popup->_scroll->SetContent(content);
    engine::Object* text = UiFactory::Stretched(*content, "Text", 12, 12, 12, 12);
    popup->_text =
        UiFactory::AddLabel(*text, "", 22, UiPalette::BodyText, engine::TextAlign::UpperLeft, true);
    popup->_closeButton = PopupFrame::AddButton(panel, "CloseButton", {0, -300}, {200, 64},
                                                UiPalette::CloseButton, &popup->_closeButtonText);
    popup->_closeButton->ChangeSe(VnButton::SeType::Cancel);
    return popup;
}

void ScrollTextPopup::Init(const std::string& text) {
    PopupBase::Init(PopupBaseData(PopupType::CloseOnly));
    _text->SetText(text);
    // The content is as tall as the wrapped text (never shorter than the view).
    engine::Object* content = _scroll->Content();
    // The 24 is the text's inset of 12 above and below. A text 1000 high gives 1024; one 300 high
    // gives 324 and is raised to 560, the viewport's height in Create. Change these numbers
    // together.
    const float height = std::max(560.0f, _text->PreferredSize().y + 24.0f);
    content->Transform().SetSizeDelta({0, height});
    // 1 is the top. It is set after the resize because the position is relative to the content's
    // height.
    _scroll->SetVerticalNormalizedPosition(1);
}

}  // namespace quorbit
