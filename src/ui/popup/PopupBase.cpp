#include "ui/popup/PopupBase.h"

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/FrameCapture.h"
#include "engine/ui/MeshEffect.h"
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
    // The underlay's dim, drawn over the whole blur, is laid into the blur itself where the
    // drawing layer can do that with the bytes it would draw: the popup's frames then draw
    // one full-screen picture under the panel instead of two.
    if (_blurEffect) {
        _blurEffect->SetActive(data.withBlur);
        if (data.withBlur) {
            engine::BlurSettings settings;
            engine::Image* dim = DimDrawnOverTheWholeBlur();
            if (dim) {
                const engine::Color c = dim->DrawColor();
                settings.overlay[0] = c.R8();
                settings.overlay[1] = c.G8();
                settings.overlay[2] = c.B8();
                settings.overlayAlpha = c.A8();
            }
            if (auto sprite = engine::FrameCapture::CaptureBlurred(settings)) {
                if (auto* image = _blurEffect->GetComponent<engine::Image>()) {
                    image->SetSprite(sprite);
                    image->SetColor(engine::Color::White());
                    if (dim && sprite->overlayBlended) {
                        // Still there for the taps, no longer drawn.
                        engine::Color clear = dim->GetColor();
                        clear.a = 0;
                        dim->SetColor(clear);
                    }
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

engine::Image* PopupBase::DimDrawnOverTheWholeBlur() const {
    if (!_blurEffect || !_closeUnderlayButton)
        return nullptr;
    auto* blur = _blurEffect->GetComponent<engine::Image>();
    auto* dim = dynamic_cast<engine::Image*>(_closeUnderlayButton->TargetGraphic());
    engine::Object& under = _closeUnderlayButton->GetObject();
    // The next thing drawn after the blur, over exactly its rectangle, in a plain colour
    // that only a fade of the group they are in could change (there is none), translucent.
    if (!blur || !dim || &dim->GetObject() != &under || !under.ActiveInHierarchy() ||
        under.Parent() != _blurEffect->Parent() || _blurEffect->ChildCount() != 0 ||
        under.SiblingIndex() != _blurEffect->SiblingIndex() + 1 || dim->GetSprite() ||
        dim->GetType() != engine::Image::Type::Simple || under.GetComponent<engine::MeshEffect>() ||
        _blurEffect->GetComponentInParent<engine::CanvasGroup>() ||
        !(under.Transform().GetRect() == _blurEffect->Transform().GetRect()))
        return nullptr;
    const engine::Affine2 a = under.Transform().WorldMatrix();
    const engine::Affine2 b = _blurEffect->Transform().WorldMatrix();
    if (a.a != b.a || a.b != b.b || a.c != b.c || a.d != b.d || a.tx != b.tx || a.ty != b.ty)
        return nullptr;
    const engine::Color c = dim->DrawColor();
    return c.A8() > 0 && c.A8() < 255 ? dim : nullptr;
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
