/*
 * Builds a toast as a root with one animated child that carries the pill and the label, then plays
 * it. Show has to set the text before it measures it, because the pill's width comes from the
 * label's preferred size. The tween moves only the animated child, while its completion callback
 * destroys the root and so the whole toast.
 */
#include "ui/message/MessageUi.h"

#include <algorithm>

#include "engine/tween/Tweens.h"
#include "ui/UiFactory.h"
#include "ui/UiSkin.h"
#include "ui/animation/TweenExtension.h"

namespace quorbit {

MessageUi* MessageUi::Create(engine::Object& parent) {
    engine::Object* root = UiFactory::Centered(parent, "MessageUi", {500, 64});
    auto* ui = root->AddComponent<MessageUi>();
    ui->_animationRoot = UiFactory::Centered(*root, "AnimationRoot", {500, 64});
    engine::Object* background = UiFactory::Centered(*ui->_animationRoot, "Background", {200, 56});
    ui->_background = UiFactory::AddRect(*background, UiPalette::Toast);
    if (UiSkin::Dress(*ui->_background, "panel_dark"))
        ui->_background->SetColor(engine::Color(1, 1, 1, 0.92f));
    engine::Object* label = UiFactory::Stretched(*ui->_animationRoot, "MessageText", 16, 4, 16, 4);
    ui->_messageText = UiFactory::AddLabel(*label, "", 24, engine::Color::White());
    return ui;
}

void MessageUi::Show(const std::string& text) {
    _messageText->SetText(text);
    // The pill hugs the text (a layout needs the text engine; without one it stays put).
    const float width = std::min(500.0f, _messageText->PreferredSize().x + 40.0f);
    // The width is the text plus 40, kept between 120 and 500: a text of 200 gives 240, one of 50
    // gives 120 and one of 600 gives 500.
    _background->Transform().SetSizeDelta({std::max(width, 120.0f), 56});

    auto& root = _animationRoot->Transform();
    // The tween takes an absolute target, so the rise is added to the current height.
    const float to = root.LocalPosition().y + AnimationLocalMoveY;
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    sequence->Append(engine::Tweens::LocalMoveY(root, to, AnimationDuration));
    engine::Object* self = &GetObject();
    sequence->OnComplete([self] { engine::Object::Destroy(self); });
}

}  // namespace quorbit
