/*
 * Builds the popup that shows an unaffordable cost. The title and body are fixed texts set while
 * building, so the cost widget is the one part left for the presenter to fill, through the view's
 * _requiredUi.
 */
#include "scenes/equipment/EnhanceUnavailableScene.h"

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "scenes/equipment/common/EquipmentUiParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"

namespace quorbit::EnhanceUnavailableScene {

using Common::EquipmentUiParts;

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("EnhanceUnavailableScene", scene);
    root->AddComponent<EnhanceUnavailableModel>();
    auto* view = root->AddComponent<EnhanceUnavailableView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<EnhanceUnavailablePresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", {480, 400}, true);
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    const LocalizedString& text = LocalizedString::Instance();
    frame.title->SetText(text.Get("eu_title"));
    engine::Object& panel = *frame.panel;
    // The offset again follows the panel's height: 400 / 2 less half the button's 56 is 172.
    view->SetCloseButton(
        EquipmentUiParts::Button(panel, "CloseButton", {56, 56}, {216, 172}, "close", ""));
    engine::Object* body = UiFactory::Centered(panel, "BodyText", {420, 80}, {0, 80});
    UiFactory::AddLabel(*body, text.Get("eu_body"), 22, UiPalette::BodyText);
    // Must be set before the presenter's Init, which applies the plan to it without a null test.
    view->_requiredUi = EquipmentUiParts::RequiredInfo(panel, {0, -50});
}

}  // namespace quorbit::EnhanceUnavailableScene
