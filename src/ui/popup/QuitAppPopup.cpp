/*
 * Puts up a last full-screen notice that has no way out. Create builds the whole tree by hand
 * instead of through PopupFrame::Build, so there is no blur, no closing underlay and no back key
 * handler; only the body text comes from PopupFrame. Show then sets both texts, plays the opening
 * animation and raises the touch blocker. It relies on the pointers that Create stores, so the
 * popup has to come from Create.
 */
#include "ui/popup/QuitAppPopup.h"

#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/PopupFrame.h"

namespace quorbit {

QuitAppPopup* QuitAppPopup::Create(engine::Object& parent) {
    engine::Object* root = UiFactory::Stretched(parent, "QuitAppPopup");
    // A full-screen sheet: the dim covers everything and takes every tap.
    UiFactory::AddRect(*root, engine::Color(0.02f, 0.02f, 0.05f, 0.7f), true);
    auto* popup = root->AddComponent<QuitAppPopup>();
    engine::Object* animationRoot = UiFactory::Centered(*root, "PopupAnimationRoot", {470, 330});
    popup->_popupAnimationRoot = animationRoot->AddComponent<engine::CanvasGroup>();
    engine::Object* outline = UiFactory::Stretched(*animationRoot, "Outline", -4, -4, -4, -4);
    UiFactory::AddRect(*outline, UiPalette::Fatal, true);
    engine::Object* panel = UiFactory::Stretched(*animationRoot, "Panel");
    UiFactory::AddRect(*panel, UiPalette::Panel, true);
    engine::Object* band = engine::Object::Create("TitleBand", panel);
    band->Transform().SetAnchors({0, 1}, {1, 1});
    band->Transform().SetPivot({0.5f, 1});
    band->Transform().SetSizeDelta({0, 70});
    UiFactory::AddRect(*band, UiPalette::Fatal);
    engine::Object* title = UiFactory::Stretched(*band, "TitleText", 16, 4, 16, 4);
    popup->_titleText = UiFactory::AddLabel(*title, "", 28, engine::Color::White(),
                                            engine::TextAlign::MiddleCenter, false);
    engine::TextStyle s = popup->_titleText->Style();
    s.autoSize = true;
    s.minFontSize = 14;
    popup->_titleText->SetStyle(s);
    // The box clears the title band: the panel's top is at 165 and the band ends at 95, while the
    // body runs from 85 down to -145.
    popup->_bodyText =
        PopupFrame::AddText(*panel, "BodyText", {0, -30}, {420, 230}, 23, UiPalette::BodyText);
    return popup;
}

// Each call raises the blocker again, so call it once per notice.
void QuitAppPopup::Show(const std::string& title, const std::string& body) {
    _titleText->SetText(title);
    _bodyText->SetText(body);
    AnimationUtil::PlayPopupShowAnimation(*this, *_popupAnimationRoot, nullptr);
    // Raised for good: nothing lowers it.
    FrontCanvas::AddBlocker();
}

}  // namespace quorbit
