// The fatal-error notice: a title and a body, no button. Showing it raises the touch
// blocker once more and nothing lowers it: from then on only leaving the app ends the
// run. It lives on the front canvas's top layer, above every scene, toast and layer.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace quorbit {

class QuitAppPopup : public engine::Component {
public:
    static QuitAppPopup* Create(engine::Object& parent);

    void Show(const std::string& title, const std::string& body);

    engine::Text* TitleText() const { return _titleText; }
    engine::Text* BodyText() const { return _bodyText; }
    engine::CanvasGroup* AnimationRoot() const { return _popupAnimationRoot; }

    std::string TypeName() const override { return "quorbit::QuitAppPopup"; }

private:
    engine::CanvasGroup* _popupAnimationRoot = nullptr;
    engine::Text* _titleText = nullptr;
    engine::Text* _bodyText = nullptr;
};

}  // namespace quorbit
