/*
 * Builds a self-contained world for screen tests: a temporary save folder, a fresh runtime,
 * cleared process-wide state and a FrontCanvas in the persistent scene. A test registers a screen,
 * opens it, then sends input, where each event is followed by one frame. The destructor clears the
 * shared state again, so worlds must not overlap in time.
 */
#include "support/UiTestWorld.h"

#include <unistd.h>

#include <filesystem>

#include "app/FatalErrorHandler.h"
#include "app/SceneLoader.h"
#include "data/LocalSaveData.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "services/cloud/CloudServicesManager.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit::testing {

namespace {

// The process id keeps parallel test processes apart, and the counter keeps worlds within one
// process apart.
std::filesystem::path NewFolder() {
    static int counter = 0;
    return std::filesystem::temp_directory_path() /
           ("quorbit-ui-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

}  // namespace

UiTestWorld::UiTestWorld() : folder(NewFolder()) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    LocalSaveData::Configure(folder.string());
    UserData::ResetForTesting();
    FatalErrorHandler::ResetForTests();
    engine::Runtime::Reset();
    SceneLoader::Instance().ResetForTests();
    TouchBlockerCounter::Reset();
    BackKeyList::Reset();
    FrontCanvas::ResetForTests();
    ServerTime::Instance().Clear();
    engine::Log::SetEchoToStderr(false);
    _sub = engine::Log::Subscribe([this](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Exception)
            exceptions.push_back(e.message);
    });
    // Comes after the runtime reset, which would otherwise take this object away with the old
    // persistent scene.
    engine::Object* root = engine::Object::CreateRoot(
        "FrontCanvas", engine::Runtime::Instance().Scenes().Persistent());
    FrontCanvas::Create(*root);
    FrontCanvas::SetFatalErrorPath(&FatalErrorHandler::OnLogMessageReceived);
}

UiTestWorld::~UiTestWorld() {
    // Done first, so that nothing logged during the tear-down reaches the exceptions list of a
    // dying world.
    engine::Log::Unsubscribe(_sub);
    engine::Runtime::Reset();
    engine::Log::SetEchoToStderr(true);
    SceneLoader::Instance().ResetForTests();
    TouchBlockerCounter::Reset();
    BackKeyList::Reset();
    FrontCanvas::ResetForTests();
    ServerTime::Instance().Clear();
    engine::Time::SetTimeScale(1);
    UserData::ResetForTesting();
    FatalErrorHandler::ResetForTests();
    CloudServicesManager::OverrideDevelopmentBuildForTests(std::nullopt);
    std::error_code ec;
    // Uses the overload that reports through ec, since a throw from a destructor would end the
    // program.
    std::filesystem::remove_all(folder, ec);
}

void UiTestWorld::Frame(float dt) {
    engine::Runtime::Instance().Step(dt);
}

void UiTestWorld::Frames(int count) {
    for (int i = 0; i < count; ++i)
        Frame();
}

void UiTestWorld::Seconds(float seconds) {
    // Rounds to the nearest whole frame at 60 a second: 0.02 seconds is 1.2 frames, so 1.7 is cut
    // to 1.
    Frames(static_cast<int>(seconds * 60.0f + 0.5f));
}

void UiTestWorld::Press(engine::Vec2 world) {
    engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::PointerDown, world});
    Frame();
}

void UiTestWorld::Move(engine::Vec2 world) {
    engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::PointerMove, world});
    Frame();
}

void UiTestWorld::Release(engine::Vec2 world) {
    engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::PointerUp, world});
    Frame();
}

// Takes two frames, so the button sees the press and the release in separate ones.
void UiTestWorld::Tap(engine::Vec2 world) {
    Press(world);
    Release(world);
}

void UiTestWorld::Back() {
    engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::Back, {}});
    Frame();
}

void UiTestWorld::RegisterScreen(const std::string& name,
                                 std::function<void(engine::Object& canvas)> extra) {
    // The name and extra are captured by value because the builder runs at each later load, long
    // after this call has returned. The extra content goes in last, when the view already has its
    // canvas.
    engine::Runtime::Instance().Scenes().Register(name, [name, extra](engine::Scene& scene) {
        engine::Object* root = engine::Object::CreateRoot(name + "Scene", scene);
        root->AddComponent<PlainModel>();
        auto* view = root->AddComponent<PlainView>();
        root->AddComponent<BackKeyActionRegister>();
        root->AddComponent<PlainPresenter>();
        engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
        view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
        if (extra)
            extra(*canvas);
    });
}

engine::Scene* UiTestWorld::Open(const std::string& name, bool additive) {
    if (additive) {
        SceneLoader::Instance().AddScene(name);
    } else {
        SceneLoader::Instance().TransitionScene(name);
    }
    Frames(3);
    // Returns whichever scene is on top after three frames; if the load was vetoed or dropped,
    // that is the earlier one.
    return Top();
}

engine::Scene* UiTestWorld::Top() const {
    return engine::Runtime::Instance().Scenes().Top();
}

PlainView* UiTestWorld::TopView() const {
    engine::Scene* top = Top();
    return top ? top->FindRootComponent<PlainView>() : nullptr;
}

// Needs a top scene made through RegisterScreen: TopView gives null without a scene or a
// PlainView, and it is not checked here.
engine::Object& UiTestWorld::TopCanvas() const {
    return TopView()->UiCanvas()->GetObject();
}

}  // namespace quorbit::testing
