// A headless game world for UI tests: a fresh runtime with the front canvas, scenes
// built from a plain model, view and presenter, frames of 1/60 s, input in world
// coordinates, and the exceptions the log received.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::testing {

class PlainModel : public Model {
public:
    void Init() override {}
};

class PlainView : public View {
public:
    void Init() override {}
    int backKeys = 0;
};

class PlainPresenter : public Presenter<PlainModel, PlainView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override {
        GetView().SetOnPushBackKey([this] { ++GetView().backKeys; });
    }
};

class UiTestWorld {
public:
    UiTestWorld();
    ~UiTestWorld();
    UiTestWorld(const UiTestWorld&) = delete;
    UiTestWorld& operator=(const UiTestWorld&) = delete;

    void Frame(float dt = 1.0f / 60.0f);
    void Frames(int count);
    void Seconds(float seconds);

    void Press(engine::Vec2 world);
    void Move(engine::Vec2 world);
    void Release(engine::Vec2 world);
    // Press in one frame, release in the next.
    void Tap(engine::Vec2 world);
    void Back();

    // Registers a plain screen (with a back-key register and a canvas) under a name.
    // extra builds more objects under the scene's canvas.
    void RegisterScreen(const std::string& name,
                        std::function<void(engine::Object& canvas)> extra = {});
    // Loads a registered scene (single for the first one, additive after) and lets the
    // transition finish.
    engine::Scene* Open(const std::string& name, bool additive = false);
    engine::Scene* Top() const;
    PlainView* TopView() const;
    engine::Object& TopCanvas() const;

    std::vector<std::string> exceptions;
    // The save folder of this world (removed with it).
    const std::filesystem::path folder;

private:
    engine::Log::SubscriptionId _sub = 0;
};

}  // namespace quorbit::testing
