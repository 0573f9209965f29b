/*
 * Checks small UI widgets by building objects on a test canvas, running frames or pointer events,
 * and comparing the resulting sizes, colours, texts and draw calls with numbers worked out by
 * hand. Box places an object of known size, Recorder stands in for the renderer and keeps what was
 * drawn, and SizedTexture gives a texture of known size. Pure functions are tested through tables
 * of cases first, then the component that uses them is tested on a live object. Order matters in
 * several tests: a component is often attached after the value it starts from is set, and
 * followers are compared only after a frame has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../list/UiListTestSupport.h"
#include "data/DataUtil.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "engine/widgets/CanvasScaler.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/RawImage.h"
#include "ui/util/GraphicUtil.h"
#include "ui/widgets/AspectSizeFitter.h"
#include "ui/widgets/AutoScrollImage.h"
#include "ui/widgets/ChangeUIToParallelogram.h"
#include "ui/widgets/DropdownPositionAdjuster.h"
#include "ui/widgets/MultipliableColorGraphic.h"
#include "ui/widgets/ResponsiveSlider.h"
#include "ui/widgets/SelectableTab.h"
#include "ui/widgets/ToggleableObject.h"
#include "ui/widgets/TwoParameterTexts.h"
#include "ui/widgets/UISizeFitter.h"

namespace quorbit::testing {
namespace {

// A draw target that keeps geometry instead of rendering it. Quads pile up over the whole life of
// the object, while vertices and indices hold just the latest DrawGeometry call, so each test
// draws into a fresh Recorder. Textures, colours and clips are dropped.
class Recorder final : public engine::DrawContext {
public:
    struct Quad {
        engine::Rect uv;
        std::array<engine::Vec2, 4> corners;
    };
    void DrawQuad(const engine::Texture*, const engine::Rect& uv,
                  const std::array<engine::Vec2, 4>& c, engine::Color) override {
        quads.push_back({uv, c});
    }
    void DrawGeometry(const engine::Texture*, std::span<const engine::Vertex> v,
                      std::span<const int> i) override {
        // The spans only view the caller's buffers, so their content is copied to be readable
        // after DrawAll returns.
        vertices.assign(v.begin(), v.end());
        indices.assign(i.begin(), i.end());
    }
    void PushClip(const engine::Rect&) override {}
    void PopClip() override {}
    std::vector<Quad> quads;
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
};

// The uneven 100 x 50 size lets a test tell texture pixels from normalized coordinates: a u of
// 0.75 becomes pixel 75.
class SizedTexture final : public engine::Texture {
public:
    int Width() const override { return 100; }
    int Height() const override { return 50; }
};

class WidgetsTest : public UiListTest {
protected:
    // Both anchors sit on the same point, so the size delta is the size itself, and with the pivot
    // at 0,0 the given position is that of the corner. Width and height are local: under a parent
    // scaled by 2, a box of 200 x 100 covers 400 x 200 in the world. Without a parent the box
    // hangs on the canvas.
    engine::Object* Box(const char* name, engine::Rect world, engine::Object* parent = nullptr) {
        engine::Object* o = engine::Object::Create(name, parent ? parent : canvas);
        o->Transform().SetAnchors({0, 0}, {0, 0});
        o->Transform().SetPivot({0, 0});
        o->Transform().SetSizeDelta({world.width, world.height});
        o->Transform().SetWorldPosition({world.x, world.y});
        return o;
    }
};

TEST_F(WidgetsTest, TheCanvasMatchFollowsTheScreensShape) {
    // In portrait the narrow 1080 x 2400 matches the width (0) and the wider 1536 x 2048 the
    // height (1); in landscape the long 2400 x 1080 gives 1 and 2048 x 1536 gives 0. A square
    // counts as 1, and so does 540 x 960.
    const struct {
        float w, h, match;
    } cases[] = {{1080, 2400, 0}, {1536, 2048, 1}, {2400, 1080, 1},
                 {2048, 1536, 0}, {1000, 1000, 1}, {540, 960, 1}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(AspectSizeFitter::MatchFor(c.w, c.h), c.match) << c.w << "x" << c.h;
    // On the game's own logical screen (540 x 960, exactly 9:16) the height is matched.
    engine::Object* root = Box("Scaled", {0, 0, 540, 960});
    // The scaler has to be there before the fitter is added, and the match is read back with no
    // frame in between, so the fitter must apply it while being added.
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    root->AddComponent<AspectSizeFitter>();
    EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), 1);
    EXPECT_FLOAT_EQ(scaler->ScaleFactor(), 1);
    // The screen is 1080 / 540 = 2 times the reference width and 3840 / 960 = 4 times its height.
    // A match of 0 takes the first ratio, a match of 1 the second.
    EXPECT_FLOAT_EQ(engine::CanvasScaler::ScaleFactor({540, 960}, {1080, 3840}, 0), 2);
    EXPECT_FLOAT_EQ(engine::CanvasScaler::ScaleFactor({540, 960}, {1080, 3840}, 1), 4);
}

// Target and fitted object sit under differently scaled parents, so the size can't simply be
// copied: it goes from the target's local size to world size and back into the fitted object's own
// local size.
TEST_F(WidgetsTest, ASizeFitterFollowsItsTargetsWorldSize) {
    engine::Object* big = Box("Big", {0, 0, 100, 100});
    big->Transform().SetLocalScale({2, 2});
    engine::Object* target = Box("Target", {0, 0, 200, 100}, big);
    engine::Object* small = Box("Small", {0, 0, 10, 10});
    small->Transform().SetLocalScale({0.5f, 0.5f});
    engine::Object* fitted = Box("Fitted", {0, 0, 30, 30}, small);
    // This scale of 3 is there to be discarded: adding the fitter resets it to 1, which leaves the
    // parent's scale as the only one to divide by.
    fitted->Transform().SetLocalScale({3, 3});
    auto* fitter = fitted->AddComponent<UISizeFitter>(target);
    EXPECT_EQ(fitted->Transform().LocalScale(), (engine::Vec2{1, 1}));
    Frames(1);
    // The target is 200 x 100 under a scale of 2, so 400 x 200 in the world. The fitted object's
    // world scale is 0.5, and 400 / 0.5 = 800, 200 / 0.5 = 400.
    EXPECT_EQ(fitted->Transform().GetRect().Size(), (engine::Vec2{800, 400}));
    EXPECT_TRUE(fitter->IsTarget(target->Transform()));
    target->Transform().SetSizeDelta({50, 25});
    Frames(1);
    EXPECT_EQ(fitted->Transform().GetRect().Size(), (engine::Vec2{200, 100}));

    // No target: nothing; a world scale of 0: the size stays.
    engine::Object* loose = Box("Loose", {0, 0, 30, 30});
    loose->AddComponent<UISizeFitter>();
    // Only the x scale is 0, yet the height must stay too: one axis that can't be divided by
    // leaves the whole size at its last value of 200 x 100, although the target has changed to 70
    // x 70.
    small->Transform().SetLocalScale({0, 0.5f});
    target->Transform().SetSizeDelta({70, 70});
    Frames(2);
    EXPECT_EQ(loose->Transform().GetRect().Size(), (engine::Vec2{30, 30}));
    EXPECT_EQ(fitted->Transform().GetRect().Size(), (engine::Vec2{200, 100}));
}

TEST_F(WidgetsTest, TheParallelogramSlantsOneEdgeOfASingleQuad) {
    // Two triangles of a 20 x 10 rectangle with no shared vertices: 0 and 5 repeat one corner, 2
    // and 3 the opposite one. A slant must move both copies of a corner, or the triangles would
    // come apart.
    auto quad = [] {
        return std::vector<engine::Vertex>{{{0, 0}, {}, {}},   {{0, 10}, {}, {}},
                                           {{20, 10}, {}, {}}, {{20, 10}, {}, {}},
                                           {{20, 0}, {}, {}},  {{0, 0}, {}, {}}};
    };
    engine::Object* o = Box("Slant", {0, 0, 20, 10});
    auto* effect = o->AddComponent<ChangeUIToParallelogram>();
    // Angles are held between 0 and 75 degrees, so 80 reads back as 75 and -5 as 0. The limit
    // keeps the tangent well away from its pole at 90 degrees.
    const struct {
        int angle;
        bool left;
        int expectedAngle;
    } cases[] = {{0, false, 0}, {30, false, 30}, {30, true, 30}, {80, false, 75}, {-5, true, 0}};
    for (const auto& c : cases) {
        effect->SetAngle(c.angle);
        effect->SetIsLeft(c.left);
        EXPECT_EQ(effect->Angle(), c.expectedAngle);
        auto v = quad();
        effect->ModifyMesh(v);
        // An edge shifts by the height times the tangent of the angle: 10 * tan(30) is about 5.77.
        // The clamped angle is used here, not the one passed in.
        const float s =
            10 * std::tan(static_cast<float>(c.expectedAngle) * 3.14159265358979f / 180.0f);
        const auto base = quad();
        for (std::size_t i = 0; i < 6; ++i) {
            // With left set, the vertices at y = 0 move (0, 4 and 5); otherwise those at y = 10 do
            // (1, 2 and 3). The other three must keep their x.
            const bool moved = c.left ? (i == 0 || i == 4 || i == 5) : (i >= 1 && i <= 3);
            EXPECT_FLOAT_EQ(v[i].position.x, base[i].position.x + (moved ? s : 0))
                << c.angle << " " << i;
        }
    }
    std::vector<engine::Vertex> twelve(12);
    twelve[1].position = {0, 10};
    effect->ModifyMesh(twelve);
    EXPECT_FLOAT_EQ(twelve[1].position.x, 0);

    // Through an image: the quad arrives as geometry, slanted.
    effect->SetAngle(45);
    effect->SetIsLeft(false);
    o->AddComponent<engine::Image>();
    Recorder r;
    engine::UiTree::DrawAll(r);
    ASSERT_EQ(r.vertices.size(), 6u);
    // tan(45) is 1, so vertex 1 moves by the full height of 10 while vertex 0, on the other edge,
    // stays at 0.
    EXPECT_NEAR(r.vertices[1].position.x, 10, 1e-4f);
    EXPECT_NEAR(r.vertices[0].position.x, 0, 1e-4f);
    EXPECT_EQ(r.indices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(WidgetsTest, MultiplyingAColourNeverCompounds) {
    engine::Object* o = Box("Tinted", {0, 0, 10, 10});
    auto* image = o->AddComponent<engine::Image>();
    // This is the base colour that later factors apply to. Two calls with 0.5 must give 0.8 * 0.5
    // = 0.4 both times, where a compounding version would reach 0.2.
    image->SetColor({0.8f, 0.6f, 0.4f, 1});
    auto* multiply = o->AddComponent<MultipliableColorGraphic>();
    multiply->MultiplyColor({0.5f, 0.5f, 0.5f, 0.5f});
    multiply->MultiplyColor({0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(image->GetColor(), engine::Color(0.4f, 0.3f, 0.2f, 0.5f));
    // White multiplies by 1, so it brings the base colour back, alpha included. This works only if
    // the base is remembered apart from the colour being shown.
    multiply->MultiplyColor(engine::Color::White());
    EXPECT_EQ(image->GetColor(), engine::Color(0.8f, 0.6f, 0.4f, 1));
}

// Four images cover the cases: the root itself, a child with a multiplier, a child without one,
// and an inactive child that has one. The last two must keep their white.
TEST_F(WidgetsTest, MultipliedColoursOfATreeReachActiveMultipliersOnly) {
    engine::Object* root = Box("Root", {0, 0, 10, 10});
    auto* rootImage = root->AddComponent<engine::Image>();
    rootImage->SetColor({0.8f, 0.8f, 0.8f, 1});
    root->AddComponent<MultipliableColorGraphic>();
    engine::Object* child = engine::Object::Create("Child", root);
    auto* childImage = child->AddComponent<engine::Image>();
    childImage->SetColor({0.4f, 0.4f, 0.4f, 1});
    child->AddComponent<MultipliableColorGraphic>();
    engine::Object* plain = engine::Object::Create("Plain", root);
    auto* plainImage = plain->AddComponent<engine::Image>();
    engine::Object* hidden = engine::Object::Create("Hidden", root);
    auto* hiddenImage = hidden->AddComponent<engine::Image>();
    hidden->AddComponent<MultipliableColorGraphic>();
    hidden->SetActive(false);

    GraphicUtil::ChangeMultipliedAllChildrenColor(*root, {0.5f, 0.5f, 0.5f, 0.5f});
    GraphicUtil::ChangeMultipliedAllChildrenColor(*root, {0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(rootImage->GetColor(), engine::Color(0.4f, 0.4f, 0.4f, 0.5f));
    // The child's factor applies to its own 0.4, giving 0.2. It isn't combined with the root's
    // factor, and the second pass over the tree changes nothing.
    EXPECT_EQ(childImage->GetColor(), engine::Color(0.2f, 0.2f, 0.2f, 0.5f));
    EXPECT_EQ(plainImage->GetColor(), engine::Color::White());
    EXPECT_EQ(hiddenImage->GetColor(), engine::Color::White());
}

TEST_F(WidgetsTest, SmallWidgetsShowWhatTheyAreTold) {
    engine::Object* o = Box("Pair", {0, 0, 10, 10});
    auto* left = engine::Object::Create("L", o)->AddComponent<engine::Text>();
    auto* delimiter = engine::Object::Create("D", o)->AddComponent<engine::Text>();
    auto* right = engine::Object::Create("R", o)->AddComponent<engine::Text>();
    auto* pair = o->AddComponent<TwoParameterTexts>(*left, *delimiter, *right);
    pair->SetParameters(-12, 3000);
    pair->SetColor({1, 0, 0, 1});
    EXPECT_EQ(left->GetText(), "-12");
    EXPECT_EQ(right->GetText(), "3000");
    EXPECT_EQ(delimiter->GetColor(), engine::Color(1, 0, 0, 1));

    engine::Object* on = Box("On", {0, 0, 1, 1});
    engine::Object* off = Box("Off", {0, 0, 1, 1});
    // The two objects are always opposites: setting the state shows one and hides the other. Both
    // directions are tested, so the result doesn't rest on how the objects started.
    auto* toggle = o->AddComponent<ToggleableObject>(on, off);
    toggle->SetIsOn(false);
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    toggle->SetIsOn(true);
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());

    // Both sprites are empty; the checks compare the shared pointers, so two separate instances
    // are enough to tell them apart.
    auto focused = std::make_shared<engine::Sprite>();
    auto unfocused = std::make_shared<engine::Sprite>();
    auto* base = o->AddComponent<engine::Image>();
    auto* button = o->AddComponent<VnButton>();
    auto* tab = o->AddComponent<SelectableTab>(*button, *base, focused, unfocused);
    tab->SetFocus(true);
    EXPECT_EQ(base->GetSprite(), focused);
    tab->SetFocus(false);
    EXPECT_EQ(base->GetSprite(), unfocused);
    EXPECT_EQ(tab->Button(), button);
}

// The callback reads the slider's value at the moment of release. It must see the value that the
// drag ended on, and it must not run for the press or the move.
TEST_F(WidgetsTest, AResponsiveSliderReportsTheReleaseAfterItsOwnHandling) {
    engine::Object* o = Box("Slider", {70, 400, 400, 40});
    o->AddComponent<engine::Image>();
    auto* slider = o->AddComponent<ResponsiveSlider>();
    slider->SetRange(0, 10);
    slider->SetWholeNumbers(true);
    std::vector<float> atRelease;
    slider->OnPointerUpCallback = [&](engine::PointerEventData&) {
        atRelease.push_back(slider->Value());
    };
    // The slider spans x from 70 to 470. The press at 110 is (110 - 70) / 400 = 0.1 of the way,
    // and the move to 350 is 0.7, which on a range of 0 to 10 is the expected 7.
    Pointer(engine::InputEventType::PointerDown, {110, 420});
    Pointer(engine::InputEventType::PointerMove, {350, 420});
    EXPECT_TRUE(atRelease.empty());
    Pointer(engine::InputEventType::PointerUp, {350, 420});
    EXPECT_EQ(atRelease, (std::vector<float>{7}));
}

TEST_F(WidgetsTest, TheDriftingTextureStaysWithinOneLoopAndStopsAtItsStart) {
    engine::Object* o = Box("Drift", {0, 0, 100, 50});
    auto* image = o->AddComponent<engine::RawImage>();
    image->SetTexture(std::make_shared<SizedTexture>());
    auto* drift = o->AddComponent<AutoScrollImage>(*image);
    drift->Init();
    drift->BeginScroll({0.5f, 0.25f});
    // The start is read back rather than taken as zero, since the checks below only compare how
    // far the offset has moved.
    const engine::Vec2 start = drift->Offset();
    Frames(600);  // 10 s: one step
    // The offset may have wrapped past 1, which makes the plain difference negative. Adding 1
    // before the remainder undoes that: from 0.7 to 0.2 is -0.5 + 1 = 0.5, the step asked for.
    EXPECT_NEAR(std::fmod(drift->Offset().x - start.x + 1, 1.0f), 0.5f, 1e-3f);
    EXPECT_NEAR(std::fmod(drift->Offset().y - start.y + 1, 1.0f), 0.25f, 1e-3f);
    // Another 200 seconds take x through ten loops and y through five, so an offset that is not
    // wrapped would leave the range. The x is checked on the widget and the y on the image.
    for (int i = 0; i < 20; ++i) {
        Frames(600);
        ASSERT_GE(drift->Offset().x, 0);
        ASSERT_LT(drift->Offset().x, 1);
        ASSERT_GE(image->UvRect().y, 0);
        ASSERT_LT(image->UvRect().y, 1);
    }
    // A wrapped offset draws as up to four pieces that tile the rectangle.
    image->SetUvRect({0.75f, 0, 1, 1});
    Recorder r;
    engine::UiTree::DrawAll(r);
    // Starting at 0.75, the texture's last 25 pixels fill x from 0 to 25 and the picture starts
    // again from pixel 0 at x = 25. The y starts at 0 and needs no split, so two pieces are drawn
    // instead of four.
    ASSERT_EQ(r.quads.size(), 2u);
    EXPECT_FLOAT_EQ(r.quads[0].uv.x, 75);
    EXPECT_FLOAT_EQ(r.quads[0].corners[2].x, 25);
    EXPECT_FLOAT_EQ(r.quads[1].uv.x, 0);
    EXPECT_FLOAT_EQ(r.quads[1].corners[0].x, 25);
    drift->EndScroll();
    EXPECT_EQ(drift->Offset(), (engine::Vec2{0, 0}));
    EXPECT_FALSE(drift->IsScrolling());
}

TEST_F(WidgetsTest, TheAdjusterCentresTheChosenOptionOfAnEngineDropdown) {
    // Position 1 is the top of the list and 0 the bottom. For option 5 of 10 in a content of 600
    // with a view of 300, the option's centre is at 5.5 * 60 = 330; less half the view that is 180
    // of the 300 that can scroll, so 1 - 0.6 = 0.4. Options near an end are clamped to 1 or 0.
    // Content no taller than the view gives 0, and no options give 1 rather than a division by
    // zero.
    const struct {
        float h;
        int n, s;
        float v, position;
    } cases[] = {{600, 10, 0, 300, 1}, {600, 10, 9, 300, 0}, {600, 10, 5, 300, 0.4f},
                 {300, 10, 5, 300, 0}, {200, 4, 1, 300, 0},  {600, 0, 3, 300, 1}};
    for (const auto& c : cases) {
        const float p = DropdownPositionAdjuster::NormalizedPosition(c.h, c.n, c.s, c.v);
        EXPECT_TRUE(std::isfinite(p));
        EXPECT_NEAR(p, c.position, 1e-5f) << c.h << " " << c.n << " " << c.s;
    }
    engine::Object* o = Box("Dropdown", {100, 800, 300, 60});
    o->AddComponent<engine::Image>();
    auto* dropdown = o->AddComponent<engine::Dropdown>();
    std::vector<std::string> options;
    for (int i = 0; i < 30; ++i)
        options.push_back(std::to_string(i));
    dropdown->SetOptions(options);
    dropdown->SetValueWithoutNotify(15);
    // Attached before Show, because the position is checked right after the list opens, with no
    // frame in between.
    DropdownPositionAdjuster::AttachTo(*dropdown);
    dropdown->Show();
    auto* scroll = dropdown->ListObject()->GetComponent<engine::ScrollRect>();
    const float h = 30 * dropdown->GetLook().itemHeight;
    const float v = dropdown->GetLook().maxListHeight;
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(),
                DropdownPositionAdjuster::NormalizedPosition(h, 30, 15, v), 1e-4f);
    // A rough check that doesn't lean on the formula: option 15 of 30 must land near the middle.
    EXPECT_GT(scroll->VerticalNormalizedPosition(), 0.3f);
    EXPECT_LT(scroll->VerticalNormalizedPosition(), 0.7f);
    // No options: the list opens unscrolled.
    dropdown->Hide();
    dropdown->SetOptions({});
    dropdown->Show();
    EXPECT_FLOAT_EQ(
        dropdown->ListObject()->GetComponent<engine::ScrollRect>()->VerticalNormalizedPosition(),
        0);
}

}  // namespace
}  // namespace quorbit::testing
