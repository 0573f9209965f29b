/*
 * Drives SceneLoader over a real engine runtime with four small scenes, A to D, and checks what a
 * load, an added scene, a pop or a replacement leaves behind. The test model, view and presenter
 * append tagged lines to one log, owned by the fixture and reached through g_log, so call order
 * can be compared as a list of strings. A test asks for a change, steps frames by hand until the
 * transition is over, then looks at the loaded scenes, the blocker count and the log. Stack
 * prepares the starting scenes and empties the log, so a test sees only lines its own requests
 * caused.
 */
#include "app/SceneLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit {
namespace {

// Points at the running fixture's log from SetUp until the end of TearDown. The components use it
// without a null check, so a test scene must not be set up outside that span.
std::vector<std::string>* g_log = nullptr;
// Runs inside a test model's Init, with the model's tag (a scene asking for a load
// during its own set-up).
std::function<void(const std::string& tag)> g_onModelInit;

class TestModel : public Model {
public:
    std::string tag;
    std::string openerValue;
    std::string valueSeenByInit;
    // Copies openerValue before doing anything else, so valueSeenByInit holds the opener's text
    // only if the opener ran first. The hook comes last, so a load it asks for is requested after
    // this model's own line is in the log.
    void Init() override {
        valueSeenByInit = openerValue;
        g_log->push_back(tag + ":Model.Init");
        if (g_onModelInit)
            g_onModelInit(tag);
    }
    void OnBeforeUnloadChildScene(bool isTop) override {
        g_log->push_back(tag + ":before(" + (isTop ? "true" : "false") + ")");
    }
    void OnAfterUnloadChildScene(bool isTop) override {
        g_log->push_back(tag + ":after(" + (isTop ? "true" : "false") + ")");
    }
};

class TestView : public View {
public:
    std::string tag;
    void Init() override { g_log->push_back(tag + ":View.Init"); }
};

// Has no tag of its own and borrows the model's, so GetModel must already work when each of these
// three methods is called.
class TestPresenter : public Presenter<TestModel, TestView> {
protected:
    void Init() override { g_log->push_back(GetModel().tag + ":Presenter.Init"); }
    void SubscribeModel() override { g_log->push_back(GetModel().tag + ":SubscribeModel"); }
    void SubscribeView() override { g_log->push_back(GetModel().tag + ":SubscribeView"); }
};

// The tags are set after AddComponent returns but before the loader calls Init, which is why the
// Init lines can carry them. The canvas is a second root object, and the view reaches it only
// through the pointer given here.
void BuildTestScene(engine::Scene& scene, const std::string& tag) {
    engine::Object* root = engine::Object::CreateRoot(tag + "Scene", scene);
    root->AddComponent<TestModel>()->tag = tag;
    auto* view = root->AddComponent<TestView>();
    view->tag = tag;
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<TestPresenter>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
}

// Checks nothing for null, so the scene must be a loaded one that BuildTestScene filled.
engine::Canvas* CanvasOf(engine::Scene* scene) {
    return scene->FindRootComponent<TestView>()->UiCanvas();
}

class SceneLoaderTest : public ::testing::Test {
protected:
    // The runtime, the loader, the blocker count and the back key list are shared by the whole
    // process. They are reset here as well as after a test, so that state left by another suite
    // does not leak in.
    void SetUp() override {
        engine::Runtime::Reset();
        SceneLoader::Instance().ResetForTests();
        TouchBlockerCounter::Reset();
        BackKeyList::Reset();
        TouchBlockerCounter::Install();
        BackKeyList::Install();
        g_log = &log;
        engine::Log::SetEchoToStderr(false);
        // Keeps only entries of exception level, which is how the loader reports a refused pop.
        // The callback captures this fixture, so TearDown has to unsubscribe before the fixture is
        // destroyed.
        _sub = engine::Log::Subscribe([this](const engine::LogEntry& e) {
            if (e.level == engine::LogLevel::Exception) exceptions.push_back(e.message);
        });
        auto& scenes = engine::Runtime::Instance().Scenes();
        for (const char* name : {"A", "B", "C", "D"}) {
            // Scene name and tag are the same text, so At(i)->Name() and the prefixes in the log
            // can be matched directly.
            scenes.Register(name, [tag = std::string(name)](engine::Scene& s) { BuildTestScene(s, tag); });
        }
    }
    void TearDown() override {
        engine::Log::Unsubscribe(_sub);
        engine::Log::SetEchoToStderr(true);
        engine::Runtime::Reset();
        SceneLoader::Instance().ResetForTests();
        TouchBlockerCounter::Reset();
        // Cleared after the runtime reset, so a component that logs while its scene is torn down
        // still has somewhere to write.
        g_log = nullptr;
        // The hook may capture a finished test's locals by reference; left set, it would touch
        // them when the next test builds a model.
        g_onModelInit = nullptr;
    }
    void Frame() { engine::Runtime::Instance().Step(1.0f / 60); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Loads scenes one after another, letting each transition finish.
    void Stack(std::initializer_list<const char*> names) {
        bool first = true;
        for (const char* name : names) {
            // The first name replaces whatever is loaded and the others go on top, so {"A", "B",
            // "C"} ends with A at index 0 and C at index 2.
            if (first) {
                SceneLoader::Instance().TransitionScene(name);
                first = false;
            } else {
                SceneLoader::Instance().AddScene(name);
            }
            // A request made while another transition runs is dropped, so the frames have to pass
            // before the next name is asked for.
            Frames(3);
        }
        log.clear();
    }
    std::size_t Loaded() { return engine::Runtime::Instance().Scenes().LoadedCount(); }
    // Index 0 is the bottom of the stack. The pointer is good only while that scene stays loaded,
    // so look it up again after a transition.
    engine::Scene* At(std::size_t i) { return engine::Runtime::Instance().Scenes().LoadedAt(i); }

    std::vector<std::string> log;
    std::vector<std::string> exceptions;

private:
    engine::Log::SubscriptionId _sub = 0;
};

TEST_F(SceneLoaderTest, SetUpRunsInTheFixedOrderAndTheOpenerSeesTheModelFirst) {
    // The callback runs during the frames stepped below and not necessarily inside this call, so
    // what it captures by reference must outlive them.
    SceneLoader::Instance().TransitionScene("A", [&](Model& model) {
        auto& m = static_cast<TestModel&>(model);
        log.push_back("A:opener");
        m.openerValue = "argument";
    });
    Frames(2);
    const std::vector<std::string> expected{"A:opener",       "A:Model.Init",     "A:View.Init",
                                            "A:SubscribeModel", "A:SubscribeView", "A:Presenter.Init"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(At(0)->FindRootComponent<TestModel>()->valueSeenByInit, "argument");
}

// The first scene is built at start-up and set up at the first frame; a load asked for
// before that frame hands its callback to the scene it loads, never to the first scene.
TEST_F(SceneLoaderTest, ALoadAskedForBeforeTheFirstSceneStartsHandsItsOwnSceneTheCallback) {
    for (const auto mode : {engine::LoadSceneMode::Single, engine::LoadSceneMode::Additive}) {
        SCOPED_TRACE(mode == engine::LoadSceneMode::Single ? "single" : "additive");
        // Goes round SceneLoader and steps no frame, so A is built but not yet set up when B is
        // asked for. On the second pass the single mode also clears the scenes the first pass
        // left.
        engine::Runtime::Instance().Scenes().LoadImmediate("A", engine::LoadSceneMode::Single);
        // Collects tags instead of counting calls, so a callback handed to A by mistake shows up
        // as "A" in the failure.
        std::vector<std::string> handed;
        SceneLoader::Instance().TransitionScene(
            "B", [&](Model& model) { handed.push_back(static_cast<TestModel&>(model).tag); },
            mode);
        Frames(4);
        EXPECT_EQ(handed, std::vector<std::string>{"B"});
        EXPECT_EQ(SceneLoader::CurrentScene()->Name(), "B");
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
        EXPECT_FALSE(SceneLoader::Instance().IsBusy());
    }
    EXPECT_TRUE(exceptions.empty());
}

// The state of OnBeforeTransition when a load is asked for: not set, a coroutine that answers
// without suspending, or one that suspends until the next frame. In the last case the first load
// is still undecided when the second request arrives.
enum class HookKind { None, Finished, WaitsAFrame };

class TwoLoadsInOneFrame : public SceneLoaderTest, public ::testing::WithParamInterface<HookKind> {};

// The second request must be dropped, not queued: its callback stays at zero calls and two scenes
// are loaded, not three. It must not leave a block behind either, since a count stuck above zero
// would keep input blocked.
TEST_P(TwoLoadsInOneFrame, OnlyTheFirstCallbackRunsAndTheBlockerEndsAtZero) {
    Stack({"A"});
    auto finished = []() -> engine::Task<bool> { co_return true; };
    auto waits = []() -> engine::Task<bool> {
        co_await engine::NextFrame{};
        co_return true;
    };
    // Set after Stack, because a hook that lets a load through is cleared; set earlier, it would
    // be used up by the load of A.
    if (GetParam() == HookKind::Finished) SceneLoader::Instance().OnBeforeTransition = finished;
    if (GetParam() == HookKind::WaitsAFrame) SceneLoader::Instance().OnBeforeTransition = waits;

    int firstCalls = 0, secondCalls = 0;
    SceneLoader::Instance().AddScene("B", [&](Model&) { ++firstCalls; });
    SceneLoader::Instance().AddScene("C", [&](Model&) { ++secondCalls; });
    EXPECT_GT(TouchBlockerCounter::BlockingCount(), 0) << "the first request blocks at once";
    Frames(6);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    ASSERT_EQ(Loaded(), 2u);
    EXPECT_EQ(At(1)->Name(), "B");
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_FALSE(SceneLoader::Instance().IsBusy());
    EXPECT_FALSE(SceneLoader::Instance().OnBeforeTransition) << "a hook that let the load through is cleared";
}

INSTANTIATE_TEST_SUITE_P(Hooks, TwoLoadsInOneFrame,
                         ::testing::Values(HookKind::None, HookKind::Finished, HookKind::WaitsAFrame));

TEST_F(SceneLoaderTest, ALoadTheLoadedSceneAsksForDuringItsSetUpRunsAfterItsTransition) {
    Stack({"A"});
    int openerCalls = 0;
    // Installed after Stack so that A's set-up does not trigger it. The tag test matters because
    // C's model calls the hook too, and without it C would ask for further loads.
    g_onModelInit = [&](const std::string& tag) {
        if (tag != "B")
            return;
        // Both during B's own transition: the first is kept, the second dropped.
        SceneLoader::Instance().AddScene("C", [&](Model&) { ++openerCalls; });
        SceneLoader::Instance().AddScene("D");
    };
    SceneLoader::Instance().TransitionScene("B");
    bool blockedThroughout = true;
    for (int i = 0; i < 8; ++i) {
        Frame();
        // Looks only at frames where B is alone on the stack, which is the gap between the two
        // loads. The name test leaves out the frames where A is still the single scene.
        if (Loaded() == 1 && At(0)->Name() == "B" && TouchBlockerCounter::BlockingCount() == 0)
            blockedThroughout = false;
    }
    ASSERT_EQ(Loaded(), 2u);
    EXPECT_EQ(At(0)->Name(), "B");
    EXPECT_EQ(At(1)->Name(), "C");
    EXPECT_EQ(openerCalls, 1);
    EXPECT_TRUE(blockedThroughout) << "no frame without the blocker between the two loads";
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_FALSE(SceneLoader::Instance().IsBusy());
    EXPECT_TRUE(exceptions.empty());
}

TEST_F(SceneLoaderTest, ALoadAskedForDuringAnotherScenesTransitionIsStillDropped) {
    Stack({"A"});
    // A's set-up is long over; its request while B loads is not B's own.
    SceneLoader::Instance().AddScene("B");
    // Guards the premise of the test: no frame has been stepped, yet B's transition already counts
    // as running when C is asked for.
    ASSERT_TRUE(SceneLoader::Instance().IsTransitioning());
    SceneLoader::Instance().AddScene("C");
    Frames(8);
    ASSERT_EQ(Loaded(), 2u);
    EXPECT_EQ(At(1)->Name(), "B");
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

TEST_F(SceneLoaderTest, AVetoKeepsTheScreenAndStaysArmedForTheNextRequest) {
    Stack({"A"});
    int hookCalls = 0;
    // Answering false drops the load and lifts the block, but unlike an answer of true it leaves
    // the hook in place.
    SceneLoader::Instance().OnBeforeTransition = [&]() -> engine::Task<bool> {
        ++hookCalls;
        co_return false;
    };
    SceneLoader::Instance().AddScene("B");
    Frames(3);
    EXPECT_EQ(Loaded(), 1u);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_TRUE(SceneLoader::Instance().OnBeforeTransition);
    SceneLoader::Instance().AddScene("B");
    Frames(3);
    // Two calls show both that the hook survived the first veto and that the loader was free to
    // take a second request.
    EXPECT_EQ(hookCalls, 2);
    EXPECT_EQ(Loaded(), 1u);
}

TEST_F(SceneLoaderTest, PopFromAStackOfThreeNotifiesTheScenesBelowInOrder) {
    Stack({"A", "B", "C"});
    bool after = false;
    SceneLoader::Instance().UnloadTopScene([&] {
        log.push_back("onAfterTransition");
        after = true;
    });
    Frames(4);
    // The flag is true for B, which becomes the top scene, and false for A below it. Both scenes
    // hear "before" ahead of any "after", C gets no call as it leaves, and the caller's callback
    // comes last.
    const std::vector<std::string> expected{"B:before(true)", "A:before(false)", "B:after(true)",
                                            "A:after(false)", "onAfterTransition"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Loaded(), 2u);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

TEST_F(SceneLoaderTest, PopDuringATransitionOrWithOneSceneIsALoggedError) {
    Stack({"A"});
    // The refusal is a log entry, not a thrown exception, and it is there at once without a frame
    // being stepped.
    SceneLoader::Instance().UnloadTopScene();
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0], "Cannot unload because there is only one scene...");
    SceneLoader::Instance().AddScene("B");
    SceneLoader::Instance().UnloadTopScene();
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_EQ(exceptions[1], "Scene is already transitioning");
    Frames(3);
    // The refused pop did not disturb the transition it ran into: B still arrives on top of A.
    EXPECT_EQ(Loaded(), 2u);
}

TEST_F(SceneLoaderTest, ReplaceTopSceneWithItselfLeavesOneFreshCopyAtTheRightSortOrder) {
    Stack({"A", "B"});
    engine::Scene* oldTop = At(1);
    // The id is copied before the replacement because oldTop may not be used once its scene is
    // unloaded, and the names cannot tell the two copies apart.
    const auto oldId = oldTop->Id();
    SceneLoader::Instance().ReplaceTopScene("B");
    Frames(5);
    ASSERT_EQ(Loaded(), 2u);
    EXPECT_EQ(At(0)->Name(), "A");
    EXPECT_EQ(At(1)->Name(), "B");
    EXPECT_NE(At(1)->Id(), oldId) << "the old copy was unloaded, not the new one";
    // Second of two scenes, so 2 * 1000. Counting the old B as well would have given 3000.
    EXPECT_EQ(CanvasOf(At(1))->SortOrder(), 2000);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

// A canvas gets 1000 times the number of loaded scenes, its own included, so a later scene draws
// above the earlier ones.
TEST_F(SceneLoaderTest, SortOrdersFollowTheNumberOfLoadedScenes) {
    Stack({"A", "B", "C"});
    EXPECT_EQ(CanvasOf(At(0))->SortOrder(), 1000);
    EXPECT_EQ(CanvasOf(At(1))->SortOrder(), 2000);
    EXPECT_EQ(CanvasOf(At(2))->SortOrder(), 3000);
    SceneLoader::Instance().TransitionScene("D");
    Frames(3);
    ASSERT_EQ(Loaded(), 1u);
    // D replaces three scenes; had they been counted, its order would be 4000.
    EXPECT_EQ(CanvasOf(At(0))->SortOrder(), 1000) << "scenes being unloaded are not counted";
}

TEST_F(SceneLoaderTest, CallbacksOverAllScenesGoFromTheTopDown) {
    Stack({"A", "B", "C"});
    std::vector<std::string> models, views;
    SceneLoader::Instance().InvokeAllSceneModelCallback(
        [&](Model& m) { models.push_back(static_cast<TestModel&>(m).tag); });
    SceneLoader::Instance().InvokeAllSceneViewCallback(
        [&](View& v) { views.push_back(static_cast<TestView&>(v).tag); });
    EXPECT_EQ(models, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(views, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(SceneLoaderTest, TheNewestRegisterAnswersTheBackKey) {
    Stack({"A", "B"});
    std::vector<std::string> pressed;
    // Only the lower scene has an action at first, so an empty list after the first press proves
    // that B's register takes the key without passing it down to A.
    At(0)->FindRootComponent<TestView>()->SetOnPushBackKey([&] { pressed.push_back("A"); });
    auto* topView = At(1)->FindRootComponent<TestView>();
    engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::Back, {}});
    Frame();
    EXPECT_TRUE(pressed.empty()) << "a register without an action makes the key do nothing";
    topView->SetOnPushBackKey([&] { pressed.push_back("B"); });
    engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::Back, {}});
    Frame();
    EXPECT_EQ(pressed, (std::vector<std::string>{"B"}));
    // With B gone, A's register is the newest again and still holds the action set before the pop.
    SceneLoader::Instance().UnloadTopScene();
    Frames(3);
    engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::Back, {}});
    Frame();
    EXPECT_EQ(pressed, (std::vector<std::string>{"B", "A"}));
}

TEST_F(SceneLoaderTest, BackKeyIsIgnoredWhileTouchesAreBlocked) {
    Stack({"A"});
    int presses = 0;
    At(0)->FindRootComponent<TestView>()->SetOnPushBackKey([&] { ++presses; });
    TouchBlockerCounter::AddBlocker();
    engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::Back, {}});
    Frame();
    EXPECT_EQ(presses, 0);
    TouchBlockerCounter::ReduceBlocker();
    Frame();
    engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::Back, {}});
    Frame();
    // One press and not two: the key pressed while blocked was dropped, not kept until the block
    // was lifted.
    EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace quorbit
