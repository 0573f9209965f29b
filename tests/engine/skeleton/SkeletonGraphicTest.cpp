/*
 * Checks how a skeleton graphic turns its pose into draw calls and how it lives inside the running
 * engine. Each test gets a fresh runtime with one scene and a canvas; graphics are hung under the
 * canvas, and a recording draw context takes the place of a renderer so that textures, vertices
 * and clips can be compared. Regions are spread over two fake pages, which makes the splitting of
 * calls by texture visible. Time moves only when a test steps the runtime or updates a graphic
 * itself.
 */
#include "engine/skeleton/SkeletonGraphic.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "SkeletonFixture.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/skeleton/Skin.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

namespace engine::testing {
namespace {

// Records geometry calls.
class Recorder final : public DrawContext {
public:
    struct Call {
        const Texture* texture;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    void DrawQuad(const Texture*, const Rect&, const std::array<Vec2, 4>&, Color) override {
        ++quads;
    }
    void DrawGeometry(const Texture* texture, std::span<const Vertex> v,
                      std::span<const int> i) override {
        // The spans only view the caller's memory, so the vertices and indices are copied to be
        // still valid after drawing ends.
        calls.push_back({texture, {v.begin(), v.end()}, {i.begin(), i.end()}});
    }
    void PushClip(const Rect& r) override { clips.push_back(r); }
    void PopClip() override {}
    std::vector<Call> calls;
    std::vector<Rect> clips;
    int quads = 0;
};

class SkeletonGraphicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtime is one shared instance, so it is reset before and after each test to keep
        // scenes and objects from leaking into the next.
        Runtime::Reset();
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
        // Regions "p/..." on one page, "q/..." on another.
        for (const char* name : {"p/body", "p/eyes", "p/eyes_1", "q/arm"}) {
            auto sprite = std::make_shared<Sprite>();
            sprite->name = name;
            // The first letter picks the page. All sprites share one rectangle, so regions on the
            // same page also have the same texture coordinates.
            sprite->texture = name[0] == 'p' ? pageP : pageQ;
            sprite->rect = {10, 20, 40, 60};
            sprites[name] = sprite;
        }
    }
    void TearDown() override { Runtime::Reset(); }

    // The resolver is set before the data, so regions can be found as soon as there is a skeleton.
    // It captures the test fixture, and an unknown region gives null. The returned pointer is not
    // owned by the caller: the component belongs to its object.
    SkeletonGraphic* MakeGraphic(Vec2 at) {
        Object* o = Object::Create("Skeleton", canvas);
        o->Transform().SetWorldPosition(at);
        auto* g = o->AddComponent<SkeletonGraphic>();
        g->SetRegionResolver([this](const std::string& region) -> std::shared_ptr<const Sprite> {
            const auto it = sprites.find(region);
            return it == sprites.end() ? nullptr : it->second;
        });
        g->SetSkeletonData(data);
        return g;
    }
    // Steps the whole runtime at 60 frames a second, so Frames(60) is one second of time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Runtime::Instance().Step(1.0f / 60.0f);
    }

    std::shared_ptr<const SkeletonData> data = LoadFixture();
    std::shared_ptr<Texture> pageP = std::make_shared<FakeTexture>(100, 200);
    std::shared_ptr<Texture> pageQ = std::make_shared<FakeTexture>(64, 64);
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    Scene* scene = nullptr;
    Object* canvas = nullptr;
};

TEST_F(SkeletonGraphicTest, OnePageIsOneGeometryCallWithTintSlotColourAndGroupAlpha) {
    SkeletonGraphic* g = MakeGraphic({270, 100});
    // Tint alpha 0.5 times group alpha 0.5 gives the 0.25 expected at each vertex.
    g->SetColor({1, 1, 1, 0.5f});
    canvas->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Recorder r;
    UiTree::DrawAll(r);
    // body and eyes on page p; the default skin has no arm.
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].texture, pageP.get());
    ASSERT_EQ(r.calls[0].vertices.size(), 8u);
    // Two triangles for each quad, and the second quad's indices start at 4 because both share one
    // vertex list.
    EXPECT_EQ(r.calls[0].indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_FLOAT_EQ(r.calls[0].vertices[0].color.a, 0.25f);
    // The body's rectangle, 40 x 60 centred on its bone at (0, 50) from the pivot.
    EXPECT_EQ(r.calls[0].vertices[0].position, (Vec2{250, 120}));
    // The bone stands at (270, 150) and half the size is 20 x 30, so the corners are (250, 120)
    // and (290, 180).
    EXPECT_EQ(r.calls[0].vertices[2].position, (Vec2{290, 180}));
    // The sprite's v runs downwards on the page while positions run upwards: the lower left corner
    // gets (20 + 60) / 200 = 0.4, the upper right one 20 / 200 = 0.1.
    EXPECT_EQ(r.calls[0].vertices[0].uv, (Vec2{0.1f, 0.4f}));
    EXPECT_EQ(r.calls[0].vertices[2].uv, (Vec2{0.5f, 0.1f}));

    // With the arm (on page q, between the two) the runs split in draw order.
    auto skin = std::make_shared<Skin>("base_skin");
    // This skin holds the arm alone; body and eyes are still found in the default skin, hence
    // three runs: p, q, p.
    skin->AddSkin(*data->FindSkin("helm/helm_1"));
    g->GetSkeleton()->SetSkin(skin);
    g->GetSkeleton()->SetSlotsToSetupPose();
    // A step of 0 takes up the changed slots without moving any animation on.
    g->Update(0);
    Recorder r2;
    UiTree::DrawAll(r2);
    ASSERT_EQ(r2.calls.size(), 3u);
    EXPECT_EQ(r2.calls[1].texture, pageQ.get());
    const Color arm = r2.calls[1].vertices[0].color;  // slot colour ff000080 times the tint
    EXPECT_FLOAT_EQ(arm.g, 0);
    EXPECT_NEAR(arm.a, 0.25f * 128 / 255.0f, 1e-6f);
}

TEST_F(SkeletonGraphicTest, ANegativeScaleMirrorsAndAMaskClips) {
    SkeletonGraphic* g = MakeGraphic({270, 100});
    // Mirroring is around the pivot at x 270: the left corner at 250 lands on 290.
    g->GetObject().Transform().SetLocalScale({-1, 1});
    Object* parent = &g->GetObject();
    (void)parent;
    canvas->AddComponent<RectMask>();
    Recorder r;
    UiTree::DrawAll(r);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].vertices[0].position, (Vec2{290, 120}));  // the left corner went right
    EXPECT_EQ(r.clips.size(), 1u);
}

TEST_F(SkeletonGraphicTest, BoundsComeFromTheDrawnPartsOrAreAZeroRectangle) {
    SkeletonGraphic* g = MakeGraphic({270, 100});
    // Relative to the pivot, not the canvas. The eyes span x -10..10 and y 65..75, inside the
    // body's rectangle, so the body alone decides the result.
    EXPECT_EQ(g->Bounds(), (Rect{-20, 20, 40, 60}));
    // A monster without its skin draws nothing: a zero rectangle at the origin.
    g->GetSkeleton()->SetSkin(std::make_shared<Skin>("empty"));
    g->GetSkeleton()->SetSlotsToSetupPose();
    auto noDefault = SkeletonData::Load(
        R"({"format":"quorbit-skeleton","version":1,"name":"bare","bones":[{"name":"root"}],
            "slots":[{"name":"a","bone":"root","attachment":"a"}],"skins":[],"animations":[]})",
        "bare.json");
    g->SetSkeletonData(noDefault);
    EXPECT_EQ(g->Bounds(), (Rect{0, 0, 0, 0}));
}

TEST_F(SkeletonGraphicTest, TheStartingSkinAndAnimationApplyAndTimeScalesMultiply) {
    Object* o = Object::Create("Skeleton", canvas);
    auto* g = o->AddComponent<SkeletonGraphic>();
    // Skin and animation are named before there is any data; they take effect when SetSkeletonData
    // builds the skeleton.
    g->SetInitialSkinName("face_1");
    g->SetStartingAnimation("wait", true);
    g->SetSkeletonData(data);
    ASSERT_NE(g->GetAnimationState()->GetCurrent(0), nullptr);
    EXPECT_EQ(g->GetAnimationState()->GetCurrent(0)->Name(), "wait");
    EXPECT_EQ(g->GetSkeleton()->Slots()[2].attachment->region, "p/eyes_1");
    g->SetTimeScale(0.8f);
    g->GetAnimationState()->SetTimeScale(0.8f);
    Frames(60);
    // One second at 0.8 for the graphic times 0.8 for the state is 0.64.
    EXPECT_NEAR(g->GetAnimationState()->GetCurrent(0)->TrackTime(), 0.64f, 1e-4f);
    // Another data resets the skeleton; the same data is the same data.
    const auto* skeleton = g->GetSkeleton();
    EXPECT_EQ(g->SkeletonDataPointer(), data);
    g->SetSkeletonData(LoadFixture());
    EXPECT_NE(g->GetSkeleton(), skeleton);
}

TEST_F(SkeletonGraphicTest, AHandlerMayDestroyTheGraphicOrGiveItNewData) {
    SkeletonGraphic* g = MakeGraphic({270, 100});
    auto entry = g->GetAnimationState()->SetAnimation(0, "move", false);
    // The handler runs while the graphic is being updated, so the update must survive its own
    // object's destruction. "move" lasts 0.5 s, or 30 frames, and 40 frames pass its end with room
    // to spare.
    entry->OnComplete = [g](TrackEntry&) { Object::Destroy(&g->GetObject()); };
    Frames(40);
    EXPECT_EQ(canvas->Find("Skeleton"), nullptr);

    SkeletonGraphic* h = MakeGraphic({100, 100});
    auto replaced = h->GetAnimationState()->SetAnimation(0, "move", false);
    replaced->OnComplete = [h, this](TrackEntry&) { h->SetSkeletonData(LoadFixture()); };
    Frames(40);
    EXPECT_NE(h->SkeletonDataPointer(), data);
    // New data brings a new animation state, so the old entry is not carried over.
    EXPECT_EQ(h->GetAnimationState()->GetCurrent(0), nullptr);
    // Further frames make sure the graphic still runs with the state that replaced the old one in
    // mid-update.
    Frames(2);
}

TEST_F(SkeletonGraphicTest, GraphicsSharingTheirSpritesAskForEachRegionOnceAndDrawTheSame) {
    std::map<std::string, int> asked;
    auto shared = std::make_shared<RegionSprites>(
        [this, &asked](const std::string& region) -> std::shared_ptr<const Sprite> {
            ++asked[region];
            const auto it = sprites.find(region);
            return it == sprites.end() ? nullptr : it->second;
        });
    SkeletonGraphic* a = MakeGraphic({100, 100});
    SkeletonGraphic* b = MakeGraphic({300, 100});
    // Drawn first with separate resolvers, as the reference that the shared table must match.
    Recorder alone;
    UiTree::DrawAll(alone);
    for (SkeletonGraphic* g : {a, b})
        g->SetRegionSprites(shared);
    // b wears the helm: its arm is a region a never drew.
    auto skin = std::make_shared<Skin>("base_skin");
    skin->AddSkin(*data->FindSkin("helm/helm_1"));
    b->GetSkeleton()->SetSkin(skin);
    b->GetSkeleton()->SetSlotsToSetupPose();
    b->Update(0);
    for (int frame = 0; frame < 3; ++frame) {
        Recorder r;
        UiTree::DrawAll(r);
        // Runs are not joined across graphics, though a's call and b's first one use the same
        // page.
        ASSERT_EQ(r.calls.size(), 4u);  // a's page p; b's p, q, p
        EXPECT_EQ(r.calls[0].vertices[0].position, alone.calls[0].vertices[0].position);
        EXPECT_EQ(r.calls[2].texture, pageQ.get());
    }
    // Three frames and two graphics still ask once for each region. "p/eyes_1" is missing because
    // no one wears "face_1".
    EXPECT_EQ(asked, (std::map<std::string, int>{{"p/body", 1}, {"p/eyes", 1}, {"q/arm", 1}}));
    EXPECT_EQ(shared->Count(), 3u);
    // A region the resolver has no sprite for is asked once too, and draws nothing.
    EXPECT_EQ(shared->Find("p/none"), nullptr);
    // The miss itself is remembered, so the second search does not reach the resolver.
    EXPECT_EQ(shared->Find("p/none"), nullptr);
    EXPECT_EQ(asked["p/none"], 1);
    // Without a table a graphic draws nothing, and says so by no call.
    a->SetRegionSprites(nullptr);
    b->SetRegionSprites(nullptr);
    Recorder none;
    UiTree::DrawAll(none);
    EXPECT_TRUE(none.calls.empty());
}

}  // namespace
}  // namespace engine::testing
