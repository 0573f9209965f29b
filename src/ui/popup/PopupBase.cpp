#include "ui/popup/PopupBase.h"

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/FrameCapture.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/FrontCanvas.h"
#include "ui/util/TextUtil.h"

namespace quorbit {

void PopupBase::AdoptFrame(const PopupFrame& frame) {
    _popupAnimationRoot = frame.animationRoot;
    _blurEffect = frame.blur ? &frame.blur->GetObject() : nullptr;
    _closeUnderlayButton = frame.underlay;
}

void PopupBase::SetOkButtonSeType(VnButton::SeType seType) {
    if (_okButton)
        _okButton->ChangeSe(seType);
}

void PopupBase::Init(PopupBaseData popupBaseData) {
    // 1. The record and the back-key register of the popup's object.
    _popupBaseData = std::move(popupBaseData);
    _backKeyActionRegister = GetObject().GetComponent<BackKeyActionRegister>();
    const PopupBaseData& data = _popupBaseData;
    const auto& texts = LocalizedString::Instance();

    // 2. Labels: the record's text, else the localized default.
    TextUtil::SetTextIfExists(_okButtonText, data.okButtonText, texts.Get("co_ok"));
    TextUtil::SetTextIfExists(_cancelButtonText, data.cancelButtonText, texts.Get("co_cancel"));
    TextUtil::SetTextIfExists(_closeButtonText, data.closeButtonText, texts.Get("co_close"));

    // 3. Wiring: OK and close take the OK path, Cancel the Cancel path; the underlay and
    // the back key follow the type.
    VnButtonExtension::SetOnPointerClickCallbackIfExists(_okButton, [this] { RunOkPath(); });
    VnButtonExtension::SetOnPointerClickCallbackIfExists(_closeButton, [this] { RunOkPath(); });
    VnButtonExtension::SetOnPointerClickCallbackIfExists(_cancelButton,
                                                         [this] { RunCancelPath(); });
    std::function<void()> byType;
    switch (data.popupType) {
        case PopupType::OkOnly:
        case PopupType::CloseOnly:
            byType = [this] { RunOkPath(); };
            break;
        case PopupType::OkAndCancel:
            byType = [this] { RunCancelPath(); };
            break;
        case PopupType::Custom:
            break;
    }
    if (_closeUnderlayButton)
        _closeUnderlayButton->SetOnPointerClickCallback(byType);
    if (_backKeyActionRegister)
        _backKeyActionRegister->OnBack = byType;

    // 4. The underlay closes only when asked to; the blur is read back once, now.
    if (_closeUnderlayButton)
        _closeUnderlayButton->SetInteractable(data.withCloseUnderlayButton);
    if (_blurEffect) {
        _blurEffect->SetActive(data.withBlur);
        if (data.withBlur) {
            if (auto sprite = engine::FrameCapture::CaptureBlurred()) {
                if (auto* image = _blurEffect->GetComponent<engine::Image>()) {
                    image->SetSprite(sprite);
                    image->SetColor(engine::Color::White());
                }
            }
        }
    }

    // 5. Which buttons show, 6. a lone OK button stands in the middle.
    const PopupType type = data.popupType;
    if (_okButton) {
        _okButton->GetObject().SetActive(type == PopupType::OkOnly ||
                                         type == PopupType::OkAndCancel);
        if (type == PopupType::OkOnly) {
            const engine::Vec2 p = _okButton->Transform().LocalPosition();
            _okButton->Transform().SetLocalPosition({0, p.y});
        }
    }
    if (_cancelButton)
        _cancelButton->GetObject().SetActive(type == PopupType::OkAndCancel);
    if (_closeButton)
        _closeButton->GetObject().SetActive(type == PopupType::CloseOnly);

    // 7. The opening animation, with the blocker up until it ends.
    if (_popupAnimationRoot) {
        AnimationUtil::PlayPopupShowAnimation(*this, *_popupAnimationRoot, data.onFinishOpen);
    }
}

void PopupBase::RunOkPath() {
    OkPath(engine::Handle<engine::Component>(this), _popupBaseData.onOkPreCallback).Forget();
}

engine::Task<void> PopupBase::OkPath(engine::Handle<engine::Component> handle,
                                     PopupBaseData::PreCallback pre) {
    FrontCanvas::AddBlocker();
    if (pre) {
        // A failing check ends here: its exception reaches the log (the fatal path).
        const bool proceed = co_await pre();
        if (!proceed) {
            FrontCanvas::ReduceBlocker();
            co_return;
        }
    }
    FrontCanvas::ReduceBlocker();
    // The popup may have gone with its scene while the check was awaited.
    auto* popup = static_cast<PopupBase*>(handle.GetIfExists());
    if (!popup)
        co_return;
    auto post = popup->_popupBaseData.onOkPostCallback;
    popup->PlayHideThen(std::move(post));
}

void PopupBase::RunCancelPath() {
    PlayHideThen(_popupBaseData.onCancelPostCallback);
}

void PopupBase::PlayHideThen(std::function<void()> after) {
    engine::Object* self = &GetObject();
    auto finish = [self, after = std::move(after)] {
        if (after)
            after();
        engine::Object::Destroy(self);
    };
    if (!_popupAnimationRoot) {
        finish();
        return;
    }
    AnimationUtil::PlayPopupHideAnimation(*this, *_popupAnimationRoot, std::move(finish));
}

}  // namespace quorbit
