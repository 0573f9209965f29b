/*
 * Lifts buttons above a dimming blocker, points an arrow at one of them, and puts them back when
 * they are clicked. BindButton records the former parent, moves the button under
 * _tutorialButtonRoot and wraps its click callback; the wrapped click goes through ReleaseButton,
 * which undoes this. LateUpdate ends the bindings whose button or screen has gone. Bindings are
 * removed only in Forget, which keeps the blocker and the count of ignored back keys in step with
 * _bindings.
 */
#include "ui/tutorial/TutorialLayer.h"

#include "core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/FrontCanvas.h"
#include "ui/util/RectUtil.h"

namespace quorbit {

TutorialLayer* TutorialLayer::Create(engine::Object& parent) {
    engine::Object* root = UiFactory::Stretched(parent, "TutorialLayer");
    auto* layer = root->AddComponent<TutorialLayer>();
    // Made before the button root, so that it lies beneath the lifted buttons and the guide.
    layer->_touchBlocker = UiFactory::Stretched(*root, "TouchBlocker");
    UiFactory::AddRect(*layer->_touchBlocker, engine::Color(0, 0, 0, 0.35f), true);
    layer->_tutorialButtonRoot = UiFactory::Stretched(*root, "TutorialButtonRoot");
    // The guide stands right of its button at 0 degrees and points left; the arrow art
    // points down, so it is turned a quarter inside the guide.
    layer->_guideImage = UiFactory::Centered(*layer->_tutorialButtonRoot, "GuideImage", {88, 88});
    engine::Object* arrow = UiFactory::Centered(*layer->_guideImage, "Arrow", {72, 88});
    arrow->Transform().SetLocalRotation(270);
    layer->_arrow = UiFactory::AddRect(*arrow, engine::Color::FromBytes(255, 216, 74));
    layer->_touchBlocker->SetActive(false);
    layer->_guideImage->SetActive(false);
    return layer;
}

void TutorialLayer::BindButton(VnButton& button, TutorialButtonGuidePosition position) {
    engine::Object& object = button.GetObject();
    // Read before SetParent below, after which Parent() would give the layer's own root. A handle
    // is kept because the screen may be unloaded while the button is lifted.
    const engine::Handle<engine::Object> parentHandle(object.Parent());
    _bindings.push_back({engine::Handle<engine::Component>(&button), parentHandle});
    object.SetParent(_tutorialButtonRoot, true);
    // The guide stays above every lifted button.
    _guideImage->SetAsLastSibling();
    _touchBlocker->SetActive(true);
    if (position != TutorialButtonGuidePosition::None)
        ShowGuide(button, position);
    // Called once for each binding and matched by one ReduceIgnoreBackKey in Forget; with two
    // buttons bound, the back key stays ignored until both are released.
    FrontCanvas::AddIgnoreBackKey();

    VnButton::PointerCallback callbackOrigin = button.OnPointerClickCallback();
    engine::Handle<engine::Component> self(this);
    engine::Handle<engine::Component> bound(&button);
    // Captures handles, not pointers, because the layer or the button may be gone by the time of
    // the click.
    button.SetOnPointerClickCallback(
        [self, bound, parentHandle, callbackOrigin](engine::PointerEventData& e) {
            auto* layer = static_cast<TutorialLayer*>(self.GetIfExists());
            auto* b = static_cast<VnButton*>(bound.GetIfExists());
            if (!layer || !b)
                return;
            // Copied first: the release replaces this very callback.
            const VnButton::PointerCallback origin = callbackOrigin;
            layer->HideGuide();
            layer->ReleaseButton(*b, parentHandle.GetIfExists(), origin);
            // Runs last, when the button is back in its place with its own callback, so the
            // handler may change the screen or bind another button without the release undoing it.
            if (origin)
                origin(e);
        });
}

void TutorialLayer::ReleaseButton(VnButton& button, engine::Object* parentOrigin,
                                  VnButton::PointerCallback callbackOrigin) {
    std::size_t index = 0;
    while (index < _bindings.size() && _bindings[index].button.Get() != &button)
        ++index;
    // A button that is not bound changes nothing, so releasing twice does not reduce the back key
    // count twice.
    if (index == _bindings.size())
        return;
    engine::Object& object = button.GetObject();
    // A parent already marked for destruction still exists, but is treated as gone: a button put
    // back there would be under an object about to disappear.
    if (parentOrigin && !parentOrigin->IsDestroyRequested()) {
        object.SetParent(parentOrigin, true);
        // The former place among the siblings is not recorded, so the button returns as the last
        // one.
        object.SetAsLastSibling();
    } else {
        // Its screen is gone: the button goes too, rather than float over the next one.
        engine::Object::Destroy(&object);
    }
    button.SetOnPointerClickCallback(std::move(callbackOrigin));
    // Releasing one button leaves a guide that points at another alone.
    if (_guidedButton.Get() == &button)
        HideGuide();
    Forget(index);
}

void TutorialLayer::Forget(std::size_t index) {
    _bindings.erase(_bindings.begin() + static_cast<std::ptrdiff_t>(index));
    if (_bindings.empty())
        _touchBlocker->SetActive(false);
    FrontCanvas::ReduceIgnoreBackKey();
}

// Goes from the last binding to the first because Forget erases entry i: only the entries after it
// shift, and those have been visited already.
void TutorialLayer::LateUpdate() {
    // A binding whose button died, or whose screen unloaded, ends here; otherwise the
    // blocker and the ignored back key would stay for the rest of the run.
    for (std::size_t i = _bindings.size(); i-- > 0;) {
        auto* button = static_cast<VnButton*>(_bindings[i].button.GetIfExists());
        if (!button) {
            // The button no longer exists, so the two pointers are only compared, never followed.
            if (_guidedButton.Get() == _bindings[i].button.Get())
                HideGuide();
            Forget(i);
            continue;
        }
        // The null parent makes ReleaseButton destroy the button instead of putting it back.
        if (!_bindings[i].formerParent.Exists())
            ReleaseButton(*button, nullptr, nullptr);
    }
}

void TutorialLayer::LoadArrowSprite() {
    if (_arrowLoaded)
        return;
    // Set before the attempt, so that a missing renderer or a failed load is not tried again each
    // time a guide is shown.
    _arrowLoaded = true;
    engine::Application* app = engine::Application::Current();
    if (!app || !app->Renderer())
        return;  // no renderer (tests): the arrow stays a plain shape
    try {
        _uiAtlas = engine::AtlasLoader(app->Renderer(), AssetPaths::Root() + "/art").Load("ui");
        if (auto sprite = _uiAtlas->GetSprite("tutorial_arrow")) {
            _arrow->SetSprite(sprite);
            // White replaces the yellow of the plain shape, which would otherwise tint the art.
            _arrow->SetColor(engine::Color::White());
        }
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("the tutorial arrow keeps its plain shape: ") + e.what());
    }
}

void TutorialLayer::ShowGuide(VnButton& button, TutorialButtonGuidePosition position) {
    LoadArrowSprite();
    _guideImage->SetActive(true);
    // A move left from the previous guide would go on shifting the image away from its new place.
    TweenExtension::Kill(*_guideImage);
    const engine::RectTransform& rect = button.Transform();
    // BindButton has already put the button under _tutorialButtonRoot, which is also the guide's
    // parent, so one local space serves both.
    const engine::Vec2 c = RectUtil::GetLocalCenterPos(rect);
    const engine::Rect r = rect.GetRect();
    const float w = r.width;
    const float h = r.height;
    engine::Vec2 at = c;
    float turn = 0;
    engine::Vec2 move{0, 0};
    switch (position) {
        case TutorialButtonGuidePosition::Top:
            // For a button centred at (100, 50) and 40 high, the guide stands at y = 50 + 20 +
            // GuideOffset. The quarter turn makes it point down at the button, and the move
            // carries it further up, away from the edge; the other sides follow the same pattern.
            at = {c.x, c.y + h / 2 + GuideOffset};
            turn = 90;
            move = {0, GuideMove};
            break;
        case TutorialButtonGuidePosition::Bottom:
            at = {c.x, c.y - h / 2 - GuideOffset};
            turn = 270;
            move = {0, -GuideMove};
            break;
        case TutorialButtonGuidePosition::Left:
            at = {c.x - w / 2 - GuideOffset, c.y};
            turn = 180;
            move = {-GuideMove, 0};
            break;
        case TutorialButtonGuidePosition::Right:
            at = {c.x + w / 2 + GuideOffset, c.y};
            turn = 0;
            move = {GuideMove, 0};
            break;
        case TutorialButtonGuidePosition::None:
            return;
    }
    engine::RectTransform& guide = _guideImage->Transform();
    guide.SetLocalPosition(at);
    guide.SetLocalRotation(turn);
    AnimationUtil::PlayYoyoMove(guide, move, GuideMoveDuration);
    _guidedButton = engine::Handle<engine::Component>(&button);
}

void TutorialLayer::HideGuide() {
    TweenExtension::Kill(*_guideImage);
    _guideImage->SetActive(false);
    _guidedButton.Reset();
}

// While a button is lifted its own Parent() gives the layer's root, so the parent it came from has
// to be asked for here. Null for a button that is not bound.
engine::Object* TutorialLayer::FormerParentOf(const VnButton& button) const {
    for (const auto& binding : _bindings) {
        if (binding.button.Get() == &button)
            return binding.formerParent.Get();
    }
    return nullptr;
}

}  // namespace quorbit
