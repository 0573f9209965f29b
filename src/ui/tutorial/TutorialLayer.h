// The front canvas's tutorial layer: lifts the one button a guided step waits for above a
// full-screen touch blocker, points at it with a bobbing arrow, ignores the back key, and
// gives everything back when the button is clicked. Each binding is counted, so the
// blocker stays until the last bound button is released, and a binding ends by itself
// when its button or the scene it came from goes away (the button then goes with it).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "ui/button/VnButton.h"

namespace quorbit {

class TutorialLayer : public engine::Component {
public:
    enum class TutorialButtonGuidePosition { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };

    // Distance of the arrow from the button's edge, how far it bobs, and how long one way.
    static constexpr float GuideOffset = 50.0f;
    static constexpr float GuideMove = 30.0f;
    static constexpr float GuideMoveDuration = 0.5f;

    // The layer over the whole parent: the blocker, the root of lifted buttons above it,
    // and the guide arrow in the same space as the lifted buttons.
    static TutorialLayer* Create(engine::Object& parent);

    void BindButton(VnButton& button, TutorialButtonGuidePosition position);
    // Gives the button back to its former parent at the same place on screen (as its last
    // child) and restores its click callback. A button that is not bound is left alone.
    void ReleaseButton(VnButton& button, engine::Object* parentOrigin,
                       VnButton::PointerCallback callbackOrigin);

    int BoundCount() const { return static_cast<int>(_bindings.size()); }
    // The parent a bound button was lifted from; nullptr when the button is not bound.
    engine::Object* FormerParentOf(const VnButton& button) const;
    engine::Object& TouchBlocker() const { return *_touchBlocker; }
    engine::Object& TutorialButtonRoot() const { return *_tutorialButtonRoot; }
    engine::Object& GuideImage() const { return *_guideImage; }

    std::string TypeName() const override { return "quorbit::TutorialLayer"; }

protected:
    void LateUpdate() override;

private:
    struct Binding {
        engine::Handle<engine::Component> button;
        engine::Handle<engine::Object> formerParent;
    };

    void ShowGuide(VnButton& button, TutorialButtonGuidePosition position);
    void HideGuide();
    // The arrow's art from the UI atlas, once, when there is a renderer.
    void LoadArrowSprite();
    // Forgets one binding: the ignore count goes down and, after the last, the blocker hides.
    void Forget(std::size_t index);

    engine::Object* _touchBlocker = nullptr;
    engine::Object* _tutorialButtonRoot = nullptr;
    engine::Object* _guideImage = nullptr;
    engine::Image* _arrow = nullptr;
    std::unique_ptr<engine::SpriteAtlas> _uiAtlas;
    bool _arrowLoaded = false;
    engine::Handle<engine::Component> _guidedButton;
    std::vector<Binding> _bindings;
};

}  // namespace quorbit
