// The base of the popups driven by a settings record: it labels and wires the standard
// buttons by popup type, the underlay and the back key, shows the blur, and plays the
// opening and closing animations. OK goes through the optional awaited check, then the
// closing animation, the OK callback and the popup's destruction; Cancel closes at once.
// The touch blocker is up while a check is awaited and while the popup animates, so
// nothing can be tapped twice.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupBaseData.h"
#include "ui/popup/PopupFrame.h"

namespace quorbit {

class PopupBase : public engine::Component {
public:
    void SetOkButtonSeType(VnButton::SeType seType);

    const PopupBaseData& Data() const { return _popupBaseData; }
    engine::CanvasGroup* AnimationRoot() const { return _popupAnimationRoot; }
    VnButton* OkButton() const { return _okButton; }
    VnButton* CancelButton() const { return _cancelButton; }
    VnButton* CloseButton() const { return _closeButton; }
    VnButton* CloseUnderlayButton() const { return _closeUnderlayButton; }
    engine::Object* BlurEffect() const { return _blurEffect; }

    // The popup's OK and Cancel, as its buttons, underlay and back key run them.
    void RunOkPath();
    void RunCancelPath();

    std::string TypeName() const override { return "quorbit::PopupBase"; }

protected:
    void Init(PopupBaseData popupBaseData);
    // Takes the shared frame's parts (the templates call it).
    void AdoptFrame(const PopupFrame& frame);

    engine::CanvasGroup* _popupAnimationRoot = nullptr;
    engine::Object* _blurEffect = nullptr;
    VnButton* _okButton = nullptr;
    VnButton* _cancelButton = nullptr;
    VnButton* _closeButton = nullptr;
    VnButton* _closeUnderlayButton = nullptr;
    engine::Text* _okButtonText = nullptr;
    engine::Text* _cancelButtonText = nullptr;
    engine::Text* _closeButtonText = nullptr;

private:
    static engine::Task<void> OkPath(engine::Handle<engine::Component> popup,
                                     PopupBaseData::PreCallback pre);
    void PlayHideThen(std::function<void()> after);
    // The underlay's picture when it is a plain translucent dim drawn right after the blur
    // over exactly the blur's rectangle (so it may be laid into the blur); else null.
    engine::Image* DimDrawnOverTheWholeBlur() const;

    BackKeyActionRegister* _backKeyActionRegister = nullptr;
    PopupBaseData _popupBaseData;
};

}  // namespace quorbit
