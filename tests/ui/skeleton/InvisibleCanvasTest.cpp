/*
 * Checks that a skeleton graphic given to the effect is rendered into an off-screen texture,
 * scaled from the effect's area to the texture's size, and no longer drawn to the screen. The
 * fixture installs its own render texture factory, so the effect draws into fakes that keep the
 * vertices they receive. The test builds the scene, calls Init twice to see one texture take the
 * place of the other, runs a frame and compares the recorded corners with the expected ones.
 */
#include "ui/skeleton/InvisibleCanvasForSkeletonEffect.h"

#include <gtest/gtest.h>

#include <vector>

#include "SkeletonTestSupport.h"
#include "engine/ui/UiTree.h"

namespace quorbit::testing {
namespace {

class Recorder final : public engine::DrawContext {
public:
    void DrawQuad(const engine::Texture*, const engine::Rect&, const std::array<engine::Vec2, 4>&,
                  engine::Color) override {}
    void DrawGeometry(const engine::Texture*, std::span<const engine::Vertex> v,
                      std::span<const int>) override {
        // Appends, so the geometry of one pass may arrive in several calls; a recorder that is
        // used again has to be cleared first.
        vertices.insert(vertices.end(), v.begin(), v.end());
    }
    void PushClip(const engine::Rect&) override {}
    void PopClip() override {}
    std::vector<engine::Vertex> vertices;
};

class FakeTarget final : public engine::RenderTexture {
public:
    FakeTarget(int w, int h) : _w(w), _h(h) {}
    int Width() const override { return _w; }
    int Height() const override { return _h; }
    std::shared_ptr<engine::Texture> GetTexture() const override { return nullptr; }
    void Render(const std::function<void(engine::DrawContext&)>& draw, engine::Color) override {
        // Cleared on each pass, so the recorder holds the last render alone while renders keeps
        // the total.
        recorder.vertices.clear();
        draw(recorder);
        ++renders;
    }
    Recorder recorder;
    int renders = 0;

private:
    int _w, _h;
};

class InvisibleCanvasTest : public SkeletonHelperTest {
protected:
    void SetUp() override {
        SkeletonHelperTest::SetUp();
        engine::RenderTexture::InstallFactory([this](int w, int h) {
            auto t = std::make_shared<FakeTarget>(w, h);
            made.push_back(t);
            return t;
        });
    }
    void TearDown() override {
        // The factory captures this fixture, so it is removed before the fixture goes away.
        engine::RenderTexture::InstallFactory(nullptr);
        SkeletonHelperTest::TearDown();
    }
    // Weak pointers keep no texture alive, so an expired entry shows that the effect has let go of
    // it.
    std::vector<std::weak_ptr<FakeTarget>> made;
};

TEST_F(InvisibleCanvasTest, TheSkeletonIsDrawnOnlyIntoItsTextureMappedOntoIt) {
    engine::Object* area = engine::Object::Create("Effect", canvas);
    area->Transform().SetAnchors({0, 0}, {0, 0});
    area->Transform().SetPivot({0, 0});
    area->Transform().SetSizeDelta({200, 200});
    area->Transform().SetWorldPosition({200, 400});
    engine::Object* skeletonObject = engine::Object::Create("Entity", area);
    skeletonObject->Transform().SetWorldPosition({300, 400});
    auto* skeleton = skeletonObject->AddComponent<engine::SkeletonGraphic>();
    skeleton->SetRegionResolver([](const std::string&) {
        auto sprite = std::make_shared<engine::Sprite>();
        struct Page final : engine::Texture {
            int Width() const override { return 64; }
            int Height() const override { return 64; }
        };
        sprite->texture = std::make_shared<Page>();
        sprite->rect = {0, 0, 64, 64};
        return sprite;
    });
    skeleton->SetSkeletonData(data);
    auto* effect = area->AddComponent<InvisibleCanvasForSkeletonEffect>(*skeleton);

    // A size of 0 still gives a texture, one pixel wide.
    effect->Init(0, 0);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].lock()->Width(), 1);
    effect->Init(100, 100);
    EXPECT_TRUE(made[0].expired());  // the first texture is gone
    auto target = made[1].lock();
    Frames(1);
    EXPECT_EQ(target->renders, 1);
    // The body (40 x 60 around (300, 440)) lands at half size in the texture.
    ASSERT_EQ(target->recorder.vertices.size(), 4u);
    // The body spans x 280 to 320 and y 410 to 470. Less the area's corner (200, 400) that is 80
    // to 120 and 10 to 70, and fitting the 200-unit area to 100 pixels halves it to (40, 5) and
    // (60, 35).
    EXPECT_EQ(target->recorder.vertices[0].position, (engine::Vec2{40, 5}));
    EXPECT_EQ(target->recorder.vertices[2].position, (engine::Vec2{60, 35}));
    // Nothing of it reaches the screen.
    Recorder screen;
    engine::UiTree::DrawAll(screen);
    EXPECT_TRUE(screen.vertices.empty());
}

}  // namespace
}  // namespace quorbit::testing
