/*
 * Checks that UI hidden behind an opaque full-screen image is skipped when drawing, and that it is
 * kept whenever something could show through. Each image carries a number in its red channel; a
 * recording draw context turns the colours back into numbers, so a test compares a plain list of
 * what was drawn, bottom first. Two canvases with different sort orders show that hiding works
 * across canvases too.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTree.h"

namespace engine {
namespace {

// Counts the quads drawn, by their colour's red channel (each image gets its own).
class Recorder final : public DrawContext {
public:
    void DrawQuad(const Texture*, const Rect&, const std::array<Vec2, 4>&, Color color) override {
        // Undoes the id / 100 used for the image colours: 0.02 * 100 + 0.5 = 2.5, cut to 2. The
        // added half keeps a product just under a whole number from losing one.
        drawn.push_back(static_cast<int>(color.r * 100 + 0.5f));
    }
    void DrawGeometry(const Texture*, std::span<const Vertex>, std::span<const int>) override {}
    void PushClip(const Rect&) override {}
    void PopClip() override {}
    std::vector<int> drawn;
};

class OcclusionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        // Fixes the screen size before the canvases are made; the sprite test uses a rectangle of
        // the same 540 x 960.
        Screen::SetLogicalSize(540, 960);
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        lower = MakeCanvas(1000);
        upper = MakeCanvas(2000);
    }
    void TearDown() override { Runtime::Reset(); }
    Object* MakeCanvas(int order) {
        Object* o = Object::CreateRoot("Canvas", *scene);
        o->AddComponent<Canvas>()->SetSortOrder(order);
        return o;
    }
    // Fills its parent, so directly under a canvas it covers the whole screen. With the default
    // alpha it is opaque as well.
    static Image* Sheet(Object& parent, int id, float alpha = 1) {
        Object* o = Object::Create("Sheet", &parent);
        o->Transform().StretchToParent();
        auto* image = o->AddComponent<Image>();
        image->SetColor(Color(id / 100.0f, 0, 0, alpha));
        return image;
    }
    static Image* Small(Object& parent, int id) {
        Object* o = Object::Create("Small", &parent);
        o->Transform().AnchorAt({0.5f, 0.5f}, {50, 50});
        auto* image = o->AddComponent<Image>();
        image->SetColor(Color(id / 100.0f, 0, 0, 1));
        return image;
    }
    std::vector<int> Draw() {
        // A new recorder for each call keeps the quads of an earlier draw out of the result.
        Recorder r;
        UiTree::DrawAll(r);
        return r.drawn;
    }
    Scene* scene = nullptr;
    Object* lower = nullptr;
    Object* upper = nullptr;
};

TEST_F(OcclusionTest, NothingBelowAnOpaqueFullScreenSheetIsDrawn) {
    Small(*lower, 1);
    Sheet(*lower, 2);
    Small(*upper, 3);
    Sheet(*upper, 4);
    Small(*upper, 5);
    // Sheet 4 hides the lower canvas, including its own full sheet 2, and also 3, its earlier
    // sibling. Image 5 comes later and stays.
    EXPECT_EQ(Draw(), (std::vector<int>{4, 5}));
}

TEST_F(OcclusionTest, SheetsThatDoNotHideEverythingLeaveTheFrameWhole) {
    struct Case {
        const char* name;
        std::function<void(Image&)> change;
    };
    // Each row spoils one condition for hiding and leaves the others as they were.
    const Case cases[] = {
        {"translucent", [](Image& i) { i.SetColor(Color(0.02f, 0, 0, 0.5f)); }},
        {"faded by its group",
         [](Image& i) { i.GetObject().AddComponent<CanvasGroup>()->SetAlpha(0.9f); }},
        {"turned", [](Image& i) { i.Transform().SetLocalRotation(10); }},
        {"smaller than the screen", [](Image& i) { i.Transform().StretchToParent(1, 0, 0, 0); }},
        {"inside a clip", [](Image& i) { i.GetObject().Parent()->AddComponent<RectMask>(); }},
        {"preserving a sprite's aspect", [](Image& i) { i.SetPreserveAspect(true); }},
    };
    for (const Case& c : cases) {
        // Rebuilds the runtime and both canvases for each row, so a mask or group added by one row
        // can't affect the next.
        SetUp();
        Small(*lower, 1);
        // Gives the sheet a parent other than the canvas, so the clip row puts its mask on this
        // holder.
        Object* holder = Object::Create("Holder", upper);
        holder->Transform().StretchToParent();
        Image* sheet = Sheet(*holder, 2);
        c.change(*sheet);
        // Drawing runs bottom to top, so image 1 comes first if it was kept; had the sheet hidden
        // it, the first entry would be 2.
        EXPECT_EQ(Draw().front(), 1) << c.name;
    }
}

TEST_F(OcclusionTest, AnOpaqueSpriteHidesWhatIsBelowAndASpriteThatMayBeSeeThroughDoesNot) {
    Small(*lower, 1);
    Image* sheet = Sheet(*upper, 2);
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 540, 960};
    sheet->SetSprite(sprite);
    EXPECT_EQ(Draw(), (std::vector<int>{1, 2}));
    // Changed on the shared sprite after it was assigned, so the next draw has to look at the flag
    // again.
    sprite->opaque = true;
    EXPECT_EQ(Draw(), (std::vector<int>{2}));
}

}  // namespace
}  // namespace engine
