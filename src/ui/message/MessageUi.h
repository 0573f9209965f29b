// One toast: a short text that rises 100 units in 1 s and then destroys itself. There is
// no queue: toasts shown in quick succession overlap and rise side by side in time.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace quorbit {

class MessageUi : public engine::Component {
public:
    static constexpr float AnimationLocalMoveY = 100.0f;
    static constexpr float AnimationDuration = 1.0f;

    void Show(const std::string& text);

    // The toast template: a text on a dark pill under the given parent.
    static MessageUi* Create(engine::Object& parent);

    engine::Object* AnimationRoot() const { return _animationRoot; }
    engine::Text* MessageText() const { return _messageText; }

    std::string TypeName() const override { return "quorbit::MessageUi"; }

private:
    engine::Object* _animationRoot = nullptr;
    engine::Image* _background = nullptr;
    engine::Text* _messageText = nullptr;
};

}  // namespace quorbit
