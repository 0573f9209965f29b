/*
 * Tests the life cycle, tree order, reparenting and scene persistence of objects on a Runtime that
 * is reset around each test. Recorder components write the name of each hook into the fixture's
 * events through g_events, and tests compare the whole sequence. Frames pass only when a test
 * calls Step, which lets it look at an object between a Destroy call and the end of the frame.
 */
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

// Points at the running fixture's list, because a Recorder knows only its tag. It has to be set
// before a Recorder's hooks run, as they use it without a null test.
std::vector<std::string>* g_events = nullptr;

// Turns each life-cycle hook into one text, so tag "c" gives "c:Awake". The tag tells several
// recorders in one list apart.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : _tag(std::move(tag)) {}

protected:
    void Awake() override { g_events->push_back(_tag + ":Awake"); }
    void OnEnable() override { g_events->push_back(_tag + ":OnEnable"); }
    void Start() override { g_events->push_back(_tag + ":Start"); }
    void Update() override { g_events->push_back(_tag + ":Update"); }
    void OnDisable() override { g_events->push_back(_tag + ":OnDisable"); }
    void OnDestroy() override { g_events->push_back(_tag + ":OnDestroy"); }

private:
    std::string _tag;
};

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        g_events = &events;
        auto& scenes = Runtime::Instance().Scenes();
        scenes.Register("Empty", [](Scene&) {});
        scene = scenes.LoadImmediate("Empty", LoadSceneMode::Single);
    }
    void TearDown() override {
        // Reset comes before the pointer is cleared: destroying objects that are still alive can
        // run Recorder hooks, which write through g_events.
        Runtime::Reset();
        g_events = nullptr;
    }
    std::vector<std::string> events;
    Scene* scene = nullptr;
};

TEST_F(ObjectTest, HooksRunInOrderAcrossActivationAndDestruction) {
    Object* root = Object::CreateRoot("Root", *scene);
    Object* child = Object::Create("Child", root);
    // Deactivated before the component is added, so that Awake has to wait for the activation
    // below.
    child->SetActive(false);
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(events.empty()) << "an inactive object is not awoken";

    child->SetActive(true);
    Runtime::Instance().Step(1.0f / 60);
    child->SetActive(false);
    // The child is already inactive, so it gets no second OnDisable; only OnDestroy follows,
    // during the next Step.
    Object::Destroy(root);
    // The child can still be read here, since Destroy only marks it until the frame ends.
    EXPECT_EQ(child->ChildCount(), 0u);
    Runtime::Instance().Step(1.0f / 60);

    const std::vector<std::string> expected{"c:Awake", "c:OnEnable", "c:Start", "c:Update",
                                            "c:OnDisable", "c:OnDestroy"};
    EXPECT_EQ(events, expected);
}

TEST_F(ObjectTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesExpire) {
    Object* root = Object::CreateRoot("Root", *scene);
    Object* child = Object::Create("Child", root);
    Handle<Object> handle(child);
    Object::Destroy(child);
    EXPECT_EQ(handle.Get(), child) << "memory stays valid within the frame";
    EXPECT_FALSE(handle.Exists()) << "but the object no longer exists for game code";
    EXPECT_EQ(root->ChildCount(), 1u);
    Runtime::Instance().Step(1.0f / 60);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(root->ChildCount(), 0u);
}

// The ends of destructions are end-of-frame actions of their own: they keep their place
// among the functions queued around them, and one whose object went with an earlier one
// (a parent destroyed before it) does nothing.
TEST_F(ObjectTest, DestructionsFinishInTheirPlaceAmongTheEndOfFrameActions) {
    Object* root = Object::CreateRoot("Root", *scene);
    Object* parent = Object::Create("Parent", root);
    Object* child = Object::Create("Child", parent);
    child->AddComponent<Recorder>("c");
    Component* extra = root->AddComponent<Recorder>("r");
    Runtime::Instance().Step(1.0f / 60);
    // Drops the hooks of the first frame, so the expected list holds only what the destructions
    // cause.
    events.clear();
    Handle<Object> parentHandle(parent), childHandle(child);
    auto& runtime = Runtime::Instance();
    // Four actions are queued in this order: a note, the end of parent, the end of extra, a second
    // note. The first note therefore still finds the parent and the second does not.
    runtime.AtEndOfFrame([&] { events.push_back(parentHandle.Get() ? "parent here" : "gone"); });
    Object::Destroy(parent);
    Object::DestroyComponent(extra);
    runtime.AtEndOfFrame([&] { events.push_back(parentHandle.Get() ? "parent here" : "gone"); });
    Object::Destroy(child);  // already marked with its parent: no second action
    runtime.Step(1.0f / 60);
    const std::vector<std::string> expected{"parent here", "c:OnDisable", "c:OnDestroy",
                                            "r:OnDisable", "r:OnDestroy", "gone"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(childHandle.Get(), nullptr);
    EXPECT_EQ(root->ChildCount(), 0u);
}

TEST_F(ObjectTest, FindAndSiblingOrder) {
    Object* root = Object::CreateRoot("Scene", *scene);
    Object* canvas = Object::Create("Canvas", root);
    Object* a = Object::Create("A", canvas);
    Object* b = Object::Create("B", canvas);
    EXPECT_EQ(root->Find("Canvas/B"), b);
    EXPECT_EQ(root->Find("Canvas/C"), nullptr);
    // Moving A behind B makes the order B, A, so A's index becomes 1.
    a->SetAsLastSibling();
    EXPECT_EQ(canvas->Child(0), b);
    EXPECT_EQ(a->SiblingIndex(), 1);
    a->SetAsFirstSibling();
    EXPECT_EQ(canvas->Child(0), a);
}

TEST_F(ObjectTest, ReparentingKeepsWorldPositionWhenAsked) {
    Object* root = Object::CreateRoot("Root", *scene);
    root->Transform().SetSizeDelta({200, 200});
    Object* left = Object::Create("Left", root);
    left->Transform().SetAnchoredPosition({-50, 0});
    Object* item = Object::Create("Item", left);
    item->Transform().SetAnchoredPosition({10, 20});
    const Vec2 before = item->Transform().WorldPosition();
    Object* right = Object::Create("Right", root);
    right->Transform().SetAnchoredPosition({70, 5});
    // Passing true asks for the world position to be kept. Item is at -50 + 10 = -40 across and 20
    // up from the root's centre, so under Right at {70, 5} its own offset has to become -110 and
    // 15.
    item->SetParent(right, true);
    EXPECT_EQ(item->Parent(), right);
    EXPECT_NEAR(item->Transform().WorldPosition().x, before.x, 1e-4);
    EXPECT_NEAR(item->Transform().WorldPosition().y, before.y, 1e-4);
    // The root is an ancestor of item, so this parent would close a loop in the tree; the call has
    // to throw.
    EXPECT_THROW(root->SetParent(item), std::exception);
}

TEST_F(ObjectTest, PersistentObjectsSurviveASingleLoad) {
    Object* keep = Object::CreateRoot("Keep", *scene);
    Handle<Object> kept(keep);
    Object::DontDestroyOnLoad(keep);
    // Only a handle is kept, because this object goes with its scene and a raw pointer would then
    // dangle.
    Handle<Object> gone(Object::CreateRoot("Gone", *scene));
    auto& scenes = Runtime::Instance().Scenes();
    scenes.Register("Next", [](Scene&) {});
    auto load = scenes.LoadAsync("Next", LoadSceneMode::Single);
    Runtime::Instance().Step(1.0f / 60);
    ASSERT_TRUE(load.IsCompleted());
    EXPECT_EQ(load.Result()->Name(), "Next");
    EXPECT_TRUE(kept.Exists());
    EXPECT_FALSE(gone);
    // Only "Next" counts as loaded; the object that was kept does not hold its old scene in the
    // count.
    EXPECT_EQ(scenes.LoadedCount(), 1u);
}

}  // namespace
}  // namespace engine
