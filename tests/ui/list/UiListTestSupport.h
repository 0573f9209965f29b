// A scene with a root canvas and pointer helpers for the game's list widgets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/list/ScrollRect.h"
#include "engine/list/Scroller.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit::testing {

// One simulated step at 60 frames per second, so Frames(30) advances the runtime by half a second.
constexpr float kFrame = 1.0f / 60.0f;

// Base fixture for list tests. Each test starts from a reset Runtime and a reset blocker count,
// with one scene holding one canvas. Entries logged at Exception level are gathered while the test
// runs, and one is enough to fail it in TearDown even if its own checks pass.
class UiListTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        TouchBlockerCounter::Reset();
        engine::Runtime::Instance().Scenes().Register("S", [](engine::Scene&) {});
        scene =
            engine::Runtime::Instance().Scenes().LoadImmediate("S", engine::LoadSceneMode::Single);
        canvas = engine::Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<engine::Canvas>();
        engine::Log::SetEchoToStderr(false);
        // The callback captures this, so TearDown has to unsubscribe before the fixture is
        // destroyed.
        _sub = engine::Log::Subscribe([this](const engine::LogEntry& e) {
            if (e.level == engine::LogLevel::Exception)
                exceptions.push_back(e.message);
        });
    }
    void TearDown() override {
        engine::Log::Unsubscribe(_sub);
        engine::Log::SetEchoToStderr(true);
        engine::Runtime::Reset();
        TouchBlockerCounter::Reset();
        // The streamed front() is evaluated only when the check fails, which means the list holds
        // at least one entry.
        EXPECT_TRUE(exceptions.empty()) << exceptions.front();
    }

    engine::Scroller* MakeList(engine::ScrollDirection direction, engine::Rect world,
                               engine::Object* parent = nullptr) {
        engine::Scroller* list =
            engine::Scroller::Create(parent ? *parent : *canvas, "List", direction);
        engine::RectTransform& t = list->GetObject().Transform();
        // Both anchors sit on one point, so the size delta is the whole size, and the zero pivot
        // makes the world position the list's own corner: {100, 200, 300, 400} gives a 300 x 400
        // list starting at (100, 200).
        t.SetAnchors({0, 0}, {0, 0});
        t.SetPivot({0, 0});
        t.SetSizeDelta({world.width, world.height});
        t.SetWorldPosition({world.x, world.y});
        return list;
    }
    // An empty object at a world point (markers, containers).
    engine::Object* Marker(const char* name, engine::Vec2 world, engine::Object* parent = nullptr) {
        engine::Object* o = engine::Object::Create(name, parent ? parent : canvas);
        o->Transform().SetAnchors({0, 0}, {0, 0});
        o->Transform().SetSizeDelta({0, 0});
        o->Transform().SetWorldPosition(world);
        return o;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Runtime::Instance().Step(kFrame);
    }
    // Queues one event and then runs one frame, so a press and a release sent through here fall in
    // two successive frames.
    void Pointer(engine::InputEventType type, engine::Vec2 p) {
        engine::Runtime::Instance().Events().Enqueue({type, p});
        Frames(1);
    }

    engine::Scene* scene = nullptr;
    engine::Object* canvas = nullptr;
    std::vector<std::string> exceptions;

private:
    engine::Log::SubscriptionId _sub{};
};

}  // namespace quorbit::testing
