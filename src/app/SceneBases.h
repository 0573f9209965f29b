// The three bases every scene is built from: a Model with the screen's logic, a View
// with its canvas and widgets, and a Presenter that wires the two. Scene classes never
// use the engine's creation or first-frame hooks (the bases seal them); all set-up goes
// through Init, in the presenter's fixed order:
//   view preparation (sort order, back key, header), the opener's callback with the
//   model, Model::Init, View::Init, SubscribeModel, SubscribeView, Presenter::Init.
#pragma once

#include <functional>

#include "app/SceneLoader.h"
#include "engine/core/Component.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "services_ui/model/ModelServices.h"
#include "ui/front/View.h"

namespace quorbit {

// The model's shared services (API calls, detail popups, sharing, common scenes, extra
// tutorials, rankings) come from ModelServices.
class RestrictedModel : public ModelServices {
protected:
    void Awake() override {}
    void Start() override {}
};

class Model : public RestrictedModel {
public:
    // Runs before a scene above this one is popped; isTopScene marks the scene that is
    // about to become the top.
    virtual void OnBeforeUnloadChildScene(bool isTopScene) { (void)isTopScene; }
    // Runs after a scene above this one was popped; isTopScene marks the new top.
    virtual void OnAfterUnloadChildScene(bool isTopScene) { (void)isTopScene; }
    virtual void Init() = 0;

    std::string TypeName() const override { return "quorbit::Model"; }

protected:
    void Awake() final {}
    void Start() final {}
};

class RestrictedPresenter : public engine::Component {
protected:
    void Awake() override {}
    void Start() override {}
};

template <class ModelT, class ViewT>
class Presenter : public RestrictedPresenter {
public:
    std::string TypeName() const override { return "quorbit::Presenter"; }

protected:
    ModelT& GetModel() const { return *_model; }
    ViewT& GetView() const { return *_view; }

    virtual void Init() = 0;
    virtual void SubscribeModel() = 0;
    virtual void SubscribeView() = 0;

    void Awake() final {}
    // The scene's set-up, once, before its first frame.
    void Start() final {
        _model = GetObject().template GetComponent<ModelT>();
        _view = GetObject().template GetComponent<ViewT>();
        if (!_model || !_view) {
            throw engine::InvalidOperationException(
                "A presenter needs its model and view on the same object");
        }
        _view->SetUiCanvasSortOrderAsTopScene();
        _view->RegisterBackKeyActionIfExists();
        _view->ApplyUserResourceImmediately();
        SceneLoader::Instance().InvokeOnTransitionFinished(*_model);
        _model->Init();
        _view->Init();
        SubscribeModel();
        SubscribeView();
        Init();
    }

private:
    ModelT* _model = nullptr;
    ViewT* _view = nullptr;
};

}  // namespace quorbit
