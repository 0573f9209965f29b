// A scene with a root canvas, pointer helpers and a watch on logged exceptions, for the
// widget tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace engine::testing {

class WidgetSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runtime state is global, so each test starts from a fresh one and registers its scene
        // again.
        Runtime::Reset();
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
        Log::SetEchoToStderr(false);
        _sub = Log::Subscribe([this](const LogEntry& e) {
            if (e.level == LogLevel::Exception)
                exceptions.push_back(e.message);
        });
    }
    void TearDown() override {
        // Unsubscribing comes first because the lambda captures this fixture; exceptions logged
        // during the reset below are therefore not recorded.
        Log::Unsubscribe(_sub);
        Log::SetEchoToStderr(true);
        Runtime::Reset();
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty vector. A test that expects a logged exception has to clear the list before
        // this point.
        EXPECT_TRUE(exceptions.empty()) << exceptions.front();
    }

    // An object with a hit-testable image covering a world rectangle.
    Object* Box(Object* parent, const char* name, Rect world) {
        Object* o = Object::Create(name, parent);
        // Anchors and pivot at the origin make the size delta the full size and the world position
        // the rectangle's own corner.
        o->Transform().SetAnchors({0, 0}, {0, 0});
        o->Transform().SetPivot({0, 0});
        o->Transform().SetSizeDelta({world.width, world.height});
        o->Transform().SetWorldPosition({world.x, world.y});
        o->AddComponent<Image>();
        return o;
    }
    void Frames(int n) {
        // Steps are a fixed 1/60 s, so 30 frames are half a second.
        for (int i = 0; i < n; ++i)
            Runtime::Instance().Step(1.0f / 60.0f);
    }
    void Pointer(InputEventType type, Vec2 p) {
        Runtime::Instance().Events().Enqueue({type, p});
        Frames(1);
    }
    void Tap(Vec2 p) {
        Pointer(InputEventType::PointerDown, p);
        // Press and release are handled in separate frames, since Pointer runs one after each
        // event.
        Pointer(InputEventType::PointerUp, p);
    }

    Scene* scene = nullptr;
    Object* canvas = nullptr;
    std::vector<std::string> exceptions;

private:
    Log::SubscriptionId _sub{};
};

}  // namespace engine::testing
