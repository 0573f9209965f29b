// The base of every scene's view: its UI canvas, its back-key action and the coin and gem
// header it may carry. Widgets and popup-style views build on it without the scene stack.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "ui/front/BackKeyActionRegister.h"

namespace quorbit {

// The coin and gem header a view may carry.
class UserResourceHeader {
public:
    virtual ~UserResourceHeader() = default;
    virtual void ApplyImmediately() = 0;
    virtual void ApplyWithAnimation() = 0;
};

class RestrictedView : public engine::Component {
protected:
    void Awake() override {}
    void Start() override {}
};

class View : public RestrictedView {
public:
    engine::Canvas* UiCanvas() const { return _uiCanvas; }
    void SetUiCanvas(engine::Canvas* canvas) { _uiCanvas = canvas; }
    void SetUserResourceUi(UserResourceHeader* header) { _userResourceUi = header; }

    void SetOnPushBackKey(std::function<void()> action) { _onPushBackKey = std::move(action); }
    const std::function<void()>& OnPushBackKey() const { return _onPushBackKey; }

    // Sort order of the UI canvas = (number of loaded scenes) x 1000.
    void SetUiCanvasSortOrderAsTopScene();
    // Finds the register on the view's object; its action runs OnPushBackKey if set.
    void RegisterBackKeyActionIfExists();
    void ApplyUserResourceImmediately();
    void ApplyUserResourceWithAnimation();

    virtual void Init() = 0;

    std::string TypeName() const override { return "quorbit::View"; }

protected:
    void Awake() final {}
    void Start() final {}

private:
    engine::Canvas* _uiCanvas = nullptr;
    UserResourceHeader* _userResourceUi = nullptr;
    BackKeyActionRegister* _backKeyActionRegister = nullptr;
    std::function<void()> _onPushBackKey;
};

}  // namespace quorbit
