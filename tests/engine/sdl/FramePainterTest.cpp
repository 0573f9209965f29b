// A frame drawn again only where it changed has, pixel for pixel, what the same frame drawn
// whole has, with and without stretched copies: scenes of pictures (as they are, tinted,
// faded, stretched), fills, turned quads, triangles, lines of glyphs and clips are changed frame
// after frame (moved, faded, recoloured, taken away, added, reordered) and both frames read back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/sdl/FramePainter.h"
#include "engine/sdl/SdlDrawContext.h"
#include "engine/sdl/SdlTexture.h"

namespace engine {
namespace {

constexpr int kW = 240, kH = 320;
// The texture drawn into between frames (as a render texture or a growing glyph page is).
constexpr int kLive = 100;

// One thing a scene draws.
struct Shape {
    enum Kind { Fill, Picture, Turned, Triangles, Glyphs, ClipStart, ClipEnd } kind = Fill;
    int texture = 0;  // one of the three pictures, or kLive
    Rect uv;
    Vec2 at;  // bottom-left corner, world (y up)
    Vec2 size;
    Color color = Color::White();
};

class FramePainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        for (int i = 0; i < 2; ++i) {
            frames[i] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_TARGET, kW, kH);
            contexts[i] = std::make_unique<SdlDrawContext>(renderer, static_cast<float>(kH));
            // As the game's software renderer draws.
            contexts[i]->SetBlitAxisAlignedQuads(true);
            contexts[i]->SetOpaqueFrameTarget(frames[i]);
            contexts[i]->SetTintedCopies(true);
            painters[i] = std::make_unique<FramePainter>(renderer, frames[i], *contexts[i], kW, kH,
                                                         SDL_Color{16, 18, 28, 255});
        }
        painters[1]->SetPartialDrawing(false);
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            painters[i].reset();
            contexts[i].reset();
            SDL_DestroyTexture(frames[i]);
        }
        textures.clear();
        for (auto& t : live)
            t.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }

    // Two of each picture, one for each painter (a picture keeps its tinted copy), scaled
    // smoothly as the game's are or to the nearest pixel.
    void MakeTextures(bool smooth) {
        textures.clear();
        if (smooth)
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        for (int n = 0; n < 6; ++n) {
            const int i = n % 3;
            const int w = 40 + 50 * i, h = 30 + 40 * i;
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            auto* px = static_cast<std::uint8_t*>(s->pixels);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::uint8_t* p = px + y * s->pitch + x * 4;
                    p[0] = static_cast<std::uint8_t>(x * 7 + i * 40);
                    p[1] = static_cast<std::uint8_t>(y * 5);
                    p[2] = static_cast<std::uint8_t>((x ^ y) * 3);
                    // The first picture is opaque; the others fade out towards a corner.
                    p[3] = i == 0 ? 255 : static_cast<std::uint8_t>(255 - (x + y) * 255 / (w + h));
                }
            textures.push_back(SdlTexture::FromSurface(renderer, s));
            SDL_FreeSurface(s);
        }
        ASSERT_TRUE(textures[0]->IsOpaque());
        SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    }

    void Record(const std::vector<Shape>& scene, int painter, FrameRecording& out) const {
        out.Clear();
        for (const Shape& s : scene) {
            const Vec2 a = s.at, b = s.at + s.size;
            const Texture* t = s.kind == Shape::Fill ? nullptr
                               : s.texture == kLive  ? live[painter].get()
                                                     : textures[s.texture + 3 * painter].get();
            switch (s.kind) {
                case Shape::Fill:
                case Shape::Picture:
                    out.DrawQuad(t, s.uv,
                                 {Vec2{a.x, a.y}, Vec2{a.x, b.y}, Vec2{b.x, b.y}, Vec2{b.x, a.y}},
                                 s.color);
                    break;
                case Shape::Turned: {
                    const float lean = s.size.y * 0.3f;
                    out.DrawQuad(t, s.uv,
                                 {Vec2{a.x + lean, a.y}, Vec2{a.x, b.y}, Vec2{b.x - lean, b.y},
                                  Vec2{b.x, a.y}},
                                 s.color);
                    break;
                }
                case Shape::Triangles: {
                    const Color c2(s.color.r, s.color.g * 0.5f, s.color.b, s.color.a * 0.7f);
                    const Vertex v[5] = {
                        {{a.x, a.y}, s.color, {0, 1}},
                        {{a.x + s.size.x * 0.2f, b.y}, c2, {0.1f, 0}},
                        {{b.x, b.y - s.size.y * 0.1f}, s.color, {1, 0}},
                        {{b.x - s.size.x * 0.3f, a.y}, c2, {0.9f, 1}},
                        {{a.x + s.size.x * 0.5f, a.y + s.size.y * 0.5f}, c2, {0.5f, 0.5f}}};
                    const int idx[9] = {0, 1, 4, 1, 2, 4, 2, 3, 4};
                    out.DrawGeometry(t, v, idx);
                    break;
                }
                case Shape::Glyphs: {
                    // Three upright quads of one colour, as a line of text is drawn.
                    std::vector<Vertex> v;
                    std::vector<int> idx;
                    const float w = s.size.x / 3;
                    for (int g = 0; g < 3; ++g) {
                        const float x0 = a.x + w * static_cast<float>(g), x1 = x0 + w;
                        const float u0 = static_cast<float>(g) / 3, u1 = u0 + 1.0f / 3;
                        const int base = static_cast<int>(v.size());
                        v.push_back({{x0, a.y}, s.color, {u0, 1}});
                        v.push_back({{x0, b.y}, s.color, {u0, 0}});
                        v.push_back({{x1, b.y}, s.color, {u1, 0}});
                        v.push_back({{x1, a.y}, s.color, {u1, 1}});
                        for (int k : {0, 1, 2, 0, 2, 3})
                            idx.push_back(base + k);
                    }
                    out.DrawGeometry(t, v, idx);
                    break;
                }
                case Shape::ClipStart:
                    out.PushClip({s.at.x, s.at.y, s.size.x, s.size.y});
                    break;
                case Shape::ClipEnd:
                    out.PopClip();
                    break;
            }
        }
    }

    // One live texture for each painter, 60 x 40, drawn anew by DrawLive.
    void MakeLive() {
        for (auto& t : live) {
            t.reset();  // the old one first, so that the new one may take its address
            SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                                     SDL_TEXTUREACCESS_TARGET, 60, 40);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            t = std::make_shared<SdlTexture>(texture, 60, 40);
        }
        DrawLive(0);
    }
    // Draws the live textures' pixels for one step: a colour and a half-transparent band
    // that moves.
    void DrawLive(int step) {
        for (auto& t : live) {
            SDL_SetRenderTarget(renderer, t->Get());
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(40 * step), 200,
                                   static_cast<Uint8>(255 - 30 * step), 255);
            SDL_RenderClear(renderer);
            SDL_SetRenderDrawColor(renderer, 250, 20, 90, 110);
            const SDL_Rect band{(step * 7) % 50, 0, 12, 40};
            SDL_RenderFillRect(renderer, &band);
            SDL_SetRenderTarget(renderer, nullptr);
            t->NoteContentChanged();
        }
    }

    std::vector<std::uint8_t> Pixels(SDL_Texture* frame) const {
        std::vector<std::uint8_t> out(kW * kH * 4);
        SDL_SetRenderTarget(renderer, frame);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kW * 4);
        SDL_SetRenderTarget(renderer, nullptr);
        return out;
    }
    // The second frame drawn plainly with the second context: cleared, then every call.
    std::vector<std::uint8_t> DrawnPlainly(const FrameRecording& recording) {
        SDL_SetRenderTarget(renderer, frames[1]);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 16, 18, 28, 255);
        SDL_RenderClear(renderer);
        recording.Replay(*contexts[1]);
        SDL_SetRenderTarget(renderer, nullptr);
        return Pixels(frames[1]);
    }

    Shape RandomShape(std::mt19937& rng) const {
        std::uniform_real_distribution<float> u(0, 1);
        Shape s;
        const float pick = u(rng);
        s.kind = pick < 0.25f   ? Shape::Fill
                 : pick < 0.65f ? Shape::Picture
                 : pick < 0.75f ? Shape::Turned
                 : pick < 0.88f ? Shape::Triangles
                                : Shape::Glyphs;
        s.texture = static_cast<int>(u(rng) * 2.99f);
        const SdlTexture& t = *textures[s.texture];
        s.uv = {std::floor(u(rng) * 10), std::floor(u(rng) * 10), 0, 0};
        s.uv.width = std::floor((t.Width() - s.uv.x) * (0.4f + 0.6f * u(rng)));
        s.uv.height = std::floor((t.Height() - s.uv.y) * (0.4f + 0.6f * u(rng)));
        // As large as its source, twice as small or stretched by an odd amount, and now and
        // then placed between pixels.
        const float scale = u(rng) < 0.4f ? 1 : u(rng) < 0.5f ? 0.5f : 0.6f + 1.7f * u(rng);
        s.size = s.kind == Shape::Fill ? Vec2{10 + 150 * u(rng), 10 + 150 * u(rng)}
                                       : Vec2{s.uv.width * scale, s.uv.height * scale};
        s.at = {std::floor(u(rng) * (kW + 40)) - 40, std::floor(u(rng) * (kH + 40)) - 40};
        if (u(rng) < 0.2f)
            s.at = s.at + Vec2{0.37f, 0.61f};
        const float tint = u(rng);
        s.color = tint < 0.4f   ? Color::White()
                  : tint < 0.7f ? Color(0.9f, 0.6f, 0.3f, 1)
                                : Color(u(rng), u(rng), u(rng), 0.2f + 0.8f * u(rng));
        return s;
    }

    // Changes a scene the way screens change from frame to frame.
    void Change(std::vector<Shape>& scene, std::mt19937& rng) const {
        std::uniform_real_distribution<float> u(0, 1);
        for (std::size_t i = 0; i < scene.size(); ++i) {
            Shape& s = scene[i];
            if (s.kind == Shape::ClipStart || s.kind == Shape::ClipEnd) {
                if (s.kind == Shape::ClipStart && u(rng) < 0.1f)
                    s.at = s.at + Vec2{3, -2};  // a scrolled mask
                continue;
            }
            const float what = u(rng);
            if (what < 0.08f) {
                s.at = s.at + Vec2{std::floor(u(rng) * 9) - 4, u(rng) * 6 - 3};  // moved
            } else if (what < 0.13f) {
                s.color.a = std::max(0.0f, s.color.a - 0.25f);  // fading
            } else if (what < 0.16f) {
                s.color = Color(u(rng), u(rng), u(rng), s.color.a);  // recoloured
            } else if (what < 0.19f) {
                scene.erase(scene.begin() + static_cast<std::ptrdiff_t>(i));  // taken away
                --i;
            } else if (what < 0.22f) {
                scene.insert(scene.begin() + static_cast<std::ptrdiff_t>(i),
                             RandomShape(rng));  // added
                ++i;
            } else if (what < 0.24f && i + 1 < scene.size() &&
                       scene[i + 1].kind < Shape::ClipStart) {
                std::swap(scene[i], scene[i + 1]);  // drawn in another order
                ++i;
            }
        }
    }

    void CompareOverManyFrames(bool stretchedCopies);

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<std::shared_ptr<SdlTexture>> textures;
    std::array<std::shared_ptr<SdlTexture>, 2> live;
    std::array<SDL_Texture*, 2> frames{};
    std::array<std::unique_ptr<SdlDrawContext>, 2> contexts;
    std::array<std::unique_ptr<FramePainter>, 2> painters;
};

// Draws six scenes of 40 frames each, in part and whole, and compares every pixel.
void FramePainterTest::CompareOverManyFrames(bool stretchedCopies) {
    // Without stretched copies, a tinted copy stands for a tinted picture, which gives
    // SDL's pixels only when pictures are scaled to the nearest pixel.
    MakeTextures(stretchedCopies);
    for (auto& context : contexts)
        context->SetStretchedCopies(stretchedCopies);
    int inPart = 0, kept = 0;
    std::int64_t pixelsInPart = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        std::vector<Shape> scene;
        for (int i = 0; i < 30; ++i) {
            if (i == 12 || i == 20) {
                Shape clip;
                clip.kind = i == 12 ? Shape::ClipStart : Shape::ClipEnd;
                clip.at = {30, 60};
                clip.size = {150, 120};
                scene.push_back(clip);
            }
            scene.push_back(RandomShape(rng));
        }
        for (int i = 0; i < 2; ++i)
            painters[i]->Invalidate();
        for (int frame = 0; frame < 40; ++frame) {
            if (frame % 7 != 3)  // now and then a frame with nothing changed
                Change(scene, rng);
            std::array<FrameRecording, 2> recordings;
            for (int i = 0; i < 2; ++i)
                Record(scene, i, recordings[i]);
            const auto outcome = painters[0]->Paint(recordings[0]);
            ASSERT_NE(painters[1]->Paint(recordings[1]), FramePainter::Outcome::DrawnInPart);
            if (outcome == FramePainter::Outcome::DrawnInPart) {
                ++inPart;
                pixelsInPart += painters[0]->LastDrawnPixels();
            }
            kept += outcome == FramePainter::Outcome::Kept;
            const auto drawnInPart = Pixels(frames[0]);
            const auto drawnWhole = Pixels(frames[1]);
            int differing = 0, first = -1;
            for (int p = 0; p < kW * kH; ++p) {
                if (std::memcmp(&drawnInPart[p * 4], &drawnWhole[p * 4], 4) != 0) {
                    if (first < 0)
                        first = p;
                    ++differing;
                }
            }
            ASSERT_EQ(differing, 0)
                << "copies " << stretchedCopies << ", seed " << seed << ", frame " << frame
                << ": first at (" << first % kW << ", " << first / kW << ")";
        }
    }
    // The comparison is worth something only if many frames were drawn in part, each
    // over much less than the whole frame.
    EXPECT_GT(inPart, 60);
    EXPECT_GT(kept, 10);
    EXPECT_LT(pixelsInPart / std::max(inPart, 1), kW * kH * 3 / 5);
}

TEST_F(FramePainterTest, AFrameDrawnInPartHasThePixelsOfTheFrameDrawnWhole) {
    CompareOverManyFrames(false);
}

TEST_F(FramePainterTest, AFrameDrawnInPartFromStretchedCopiesHasThePixelsOfTheFrameDrawnWhole) {
    CompareOverManyFrames(true);
    EXPECT_GT(contexts[0]->StretchedCopiesMade(), 20);
}

// A screen's backdrop (a picture over the whole frame, details, one of which moves) under a
// clipped list that scrolls by fractions of a pixel; then a popup over it (an opaque copy
// over the whole frame, a dim, a panel that grows and fades in); then the popup gone. Drawn
// over layers of their first calls, every frame has the pixels of the frame drawn whole.
TEST_F(FramePainterTest, AFrameDrawnOverALayerOfItsFirstCallsHasThePixelsOfTheFrameDrawnWhole) {
    MakeTextures(true);
    for (auto& context : contexts)
        context->SetStretchedCopies(true);
    const auto picture = [](int texture, Vec2 at, Vec2 size, Color color, Rect uv) {
        Shape s;
        s.kind = Shape::Picture;
        s.texture = texture;
        s.at = at;
        s.size = size;
        s.color = color;
        s.uv = uv;
        return s;
    };
    const auto fill = [](Vec2 at, Vec2 size, Color color) {
        Shape s;
        s.at = at;
        s.size = size;
        s.color = color;
        return s;
    };
    const float w = kW, h = kH;
    int inPart = 0;
    for (int frame = 0; frame < 45; ++frame) {
        const float t = static_cast<float>(frame);
        std::vector<Shape> scene;
        // The backdrop, a figure on it moving, and the screen's dim.
        scene.push_back(picture(0, {0, 0}, {w, h}, Color::White(), {0, 0, 40, 30}));
        scene.push_back(
            picture(1, {20, 200}, {90, 70}, Color(0.9f, 0.6f, 0.3f, 1), {0, 0, 90, 70}));
        scene.push_back(picture(2, {120 + static_cast<float>(frame % 5), 40}, {50, 45},
                                Color::White(), {3, 2, 50, 45}));
        scene.push_back(fill({0, 0}, {w, h}, Color(0, 0, 0.1f, 0.5f)));
        scene.push_back(fill({10, 20}, {w - 20, h - 40}, Color(0.3f, 0.3f, 0.4f, 1)));
        // The list, scrolled.
        Shape clip;
        clip.kind = Shape::ClipStart;
        clip.at = {20, 110};
        clip.size = {w - 40, 160};
        scene.push_back(clip);
        for (int row = 0; row < 4; ++row) {
            const float y = 60 + 55 * static_cast<float>(row) + std::fmod(t * 3.37f, 55.0f);
            scene.push_back(fill({24, y}, {w - 48, 48}, Color(0.8f, 0.8f, 0.7f, 0.9f)));
            scene.push_back(picture(1, {30, y + 4}, {40, 40}, Color::White(), {5, 5, 60, 60}));
            Shape glyphs =
                picture(2, {80, y + 14}, {90, 18}, Color(0.1f, 0.1f, 0.1f, 1), {0, 0, 60, 20});
            glyphs.kind = Shape::Glyphs;
            scene.push_back(glyphs);
        }
        Shape end;
        end.kind = Shape::ClipEnd;
        scene.push_back(end);
        scene.push_back(fill({200, 290}, {30, 20}, Color(0.9f, 0.1f, 0.1f, 1)));
        if (frame >= 15 && frame < 30) {
            // The popup: an opaque copy of the frame, a dim and a panel that grows.
            const float grow = std::min(1.0f, 0.6f + 0.05f * (t - 15));
            scene.push_back(picture(0, {0, 0}, {w, h}, Color::White(), {2, 2, 36, 26}));
            scene.push_back(fill({0, 0}, {w, h}, Color(0, 0, 0, 0.4f)));
            const Vec2 size{180 * grow, 220 * grow};
            scene.push_back(picture(1, {(w - size.x) / 2, (h - size.y) / 2}, size,
                                    Color(1, 1, 1, grow), {0, 0, 90, 70}));
        }
        std::array<FrameRecording, 2> recordings;
        for (int i = 0; i < 2; ++i)
            Record(scene, i, recordings[i]);
        inPart += painters[0]->Paint(recordings[0]) == FramePainter::Outcome::DrawnInPart;
        painters[1]->Paint(recordings[1]);
        ASSERT_EQ(Pixels(frames[0]), Pixels(frames[1])) << "frame " << frame;
    }
    EXPECT_GT(inPart, 20);
    // Every frame from the second on but the popup's first and last is drawn over a layer.
    EXPECT_GE(painters[0]->FramesOverLayers(), 40);
    EXPECT_EQ(painters[1]->FramesOverLayers(), 0);
}

TEST_F(FramePainterTest, ALayerHoldingAFigureChangingInPlaceIsNotDrawnWholeAgain) {
    MakeTextures(true);
    for (auto& context : contexts)
        context->SetStretchedCopies(true);
    const float w = kW, h = kH;
    for (int frame = 0; frame < 24; ++frame) {
        std::vector<Shape> scene;
        // The backdrop, a figure drawn anew in its place every frame (a showcase), the dim
        // over both, and an effect on top that moves far in one frame and a little in the
        // next: the frames are drawn in part over areas of about twice and of about three
        // times the figure's.
        Shape backdrop;
        backdrop.kind = Shape::Picture;
        backdrop.size = {w, h};
        backdrop.uv = {0, 0, 40, 30};
        scene.push_back(backdrop);
        Shape figure;
        figure.kind = Shape::Picture;
        figure.texture = 1;
        figure.at = {120, 200};
        figure.size = {100, 100};
        figure.uv = {0, 0, 90, 70};
        figure.color = Color(1, 1, 1, 0.5f + 0.05f * static_cast<float>(frame % 8));
        scene.push_back(figure);
        Shape dim;
        dim.size = {w, h};
        dim.color = Color(0, 0, 0, 0.8f);
        scene.push_back(dim);
        Shape effect;
        effect.at = {
            static_cast<float>(frame % 4 < 2 ? 10 : 110) + static_cast<float>(frame % 2) * 2, 20};
        effect.size = {100, 170};
        effect.color = Color(0.9f, 0.8f, 0.2f, 0.7f);
        scene.push_back(effect);
        std::array<FrameRecording, 2> recordings;
        for (int i = 0; i < 2; ++i)
            Record(scene, i, recordings[i]);
        painters[0]->Paint(recordings[0]);
        painters[1]->Paint(recordings[1]);
        ASSERT_EQ(Pixels(frames[0]), Pixels(frames[1])) << "frame " << frame;
        // Once the layer holds the dimmed screen, it is brought up to date where the figure
        // is, and never drawn whole.
        if (frame >= 3) {
            EXPECT_LT(painters[0]->LastLayerPixels(), kW * kH / 4) << "frame " << frame;
        }
    }
    EXPECT_GE(painters[0]->FramesOverLayers(), 20);
}

TEST_F(FramePainterTest, AChangedTextureOrAnInvalidatedFrameIsDrawnWhole) {
    // As the frame is drawn with QUORBIT_WHOLE_ON_TEXTURE_CHANGE=1.
    painters[0]->SetPerTextureDamage(false);
    MakeTextures(true);
    std::mt19937 rng(9);
    std::vector<Shape> scene;
    for (int i = 0; i < 10; ++i)
        scene.push_back(RandomShape(rng));
    FrameRecording recording;
    Record(scene, 0, recording);
    EXPECT_EQ(painters[0]->Paint(recording), FramePainter::Outcome::DrawnWhole);
    Record(scene, 0, recording);
    EXPECT_EQ(painters[0]->Paint(recording), FramePainter::Outcome::Kept);
    scene[3].at = scene[3].at + Vec2{1, 0};
    Record(scene, 0, recording);
    FrameRecording::NoteTextureContentChanged();
    EXPECT_EQ(painters[0]->Paint(recording), FramePainter::Outcome::DrawnWhole);
    Record(scene, 0, recording);
    painters[0]->Invalidate();
    EXPECT_EQ(painters[0]->Paint(recording), FramePainter::Outcome::DrawnWhole);
}

// Every pixel the same, drawn in part and whole, while the live texture changes frame after
// frame wherever it sits among the rest; drawn in part over less than the whole frame.
TEST_F(FramePainterTest, AChangedTextureIsDrawnAgainWhereItIsDrawn) {
    MakeTextures(true);
    MakeLive();
    for (auto& context : contexts)
        context->SetStretchedCopies(true);
    const auto picture = [](int texture, Vec2 at, Vec2 size, Color color = Color::White()) {
        Shape s;
        s.kind = Shape::Picture;
        s.texture = texture;
        s.uv = {0, 0, texture == kLive ? 60.0f : 40.0f, texture == kLive ? 40.0f : 30.0f};
        s.at = at;
        s.size = size;
        s.color = color;
        return s;
    };
    const auto live = [&](Vec2 at, Vec2 size = {60, 40}, Color color = Color::White()) {
        return picture(kLive, at, size, color);
    };
    const auto clip = [](Vec2 at, Vec2 size) {
        Shape s;
        s.kind = Shape::ClipStart;
        s.at = at;
        s.size = size;
        return s;
    };
    Shape clipEnd;
    clipEnd.kind = Shape::ClipEnd;
    Shape fill;
    fill.at = {0, 0};
    fill.size = {kW, kH};
    fill.color = Color(0.2f, 0.3f, 0.4f, 1);
    Shape veil = fill;  // a half-transparent popup's underlay
    veil.color = Color(0, 0, 0, 0.5f);
    Shape turned = live({100, 150});
    turned.kind = Shape::Turned;
    struct Case {
        const char* name;
        std::vector<Shape> scene;
        bool liveDrawn = true;
    };
    const std::vector<Case> cases = {
        {"alone", {fill, live({20, 30})}},
        {"under an opaque and a faded picture",
         {fill, live({20, 30}), picture(0, {30, 40}, {40, 30}),
          picture(1, {50, 20}, {40, 30}, Color(1, 1, 1, 0.6f))}},
        {"over other pictures", {fill, picture(2, {10, 10}, {90, 70}), live({40, 30})}},
        {"under a translucent veil with a popup over it",
         {fill, live({20, 30}), veil, picture(0, {60, 100}, {120, 90})}},
        {"cut part way by a clip", {fill, clip({30, 40}, {35, 20}), live({20, 30}), clipEnd}},
        {"partly off the frame", {fill, live({kW - 25.0f, kH - 15.0f})}},
        {"stretched and faded", {fill, live({20, 200}, {133, 57}, Color(1, 0.8f, 0.6f, 0.7f))}},
        {"turned", {fill, turned}},
        {"drawn in two places",
         {fill, live({10, 10}), picture(1, {60, 60}, {40, 30}), live({150, 250}, {45, 30})}},
        {"not drawn at all", {fill, picture(0, {20, 30}, {40, 30})}, false},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i)
            painters[i]->Invalidate();
        for (int frame = 0; frame < 6; ++frame) {
            if (frame > 0)
                DrawLive(frame);
            std::array<FrameRecording, 2> recordings;
            for (int i = 0; i < 2; ++i)
                Record(c.scene, i, recordings[i]);
            const auto outcome = painters[0]->Paint(recordings[0]);
            painters[1]->Paint(recordings[1]);
            if (frame > 0) {
                EXPECT_EQ(outcome, c.liveDrawn ? FramePainter::Outcome::DrawnInPart
                                               : FramePainter::Outcome::Kept)
                    << c.name << ", frame " << frame;
                EXPECT_LT(painters[0]->LastDrawnPixels(), kW * kH / 2) << c.name;
            }
            const auto drawnInPart = Pixels(frames[0]);
            const auto drawnWhole = Pixels(frames[1]);
            int differing = 0, first = -1;
            for (int p = 0; p < kW * kH; ++p) {
                if (std::memcmp(&drawnInPart[p * 4], &drawnWhole[p * 4], 4) != 0) {
                    if (first < 0)
                        first = p;
                    ++differing;
                }
            }
            ASSERT_EQ(differing, 0) << c.name << ", frame " << frame << ": first at (" << first % kW
                                    << ", " << first / kW << ")";
        }
    }
}

// A texture freed and another made (perhaps at the same address) with other pixels: the
// calls that drew the old one are drawn again.
TEST_F(FramePainterTest, ATextureMadeAnewIsDrawnAgain) {
    MakeTextures(false);
    MakeLive();
    Shape s;
    s.kind = Shape::Picture;
    s.texture = kLive;
    s.uv = {0, 0, 60, 40};
    s.at = {30, 30};
    s.size = {60, 40};
    const std::vector<Shape> scene{s};
    for (int round = 0; round < 4; ++round) {
        std::array<FrameRecording, 2> recordings;
        for (int i = 0; i < 2; ++i) {
            Record(scene, i, recordings[i]);
            painters[i]->Paint(recordings[i]);
        }
        ASSERT_EQ(Pixels(frames[0]), Pixels(frames[1])) << "round " << round;
        const std::uint64_t before = live[0]->ContentGeneration();
        MakeLive();
        DrawLive(round + 3);
        EXPECT_NE(live[0]->ContentGeneration(), before);
    }
}

// A glyph page that grows (or has a glyph drawn anew) tells where it changed: only the
// texts that read there are drawn again, pixel for pixel as the whole frame drawn.
TEST_F(FramePainterTest, AGlyphAddedToAPageDrawsAgainOnlyTheTextsThatReadWhereItWent) {
    constexpr int kPageW = 128, kPageH = 64, kCellW = 8, kCellH = 10;
    std::array<std::shared_ptr<SdlTexture>, 2> pages;
    for (auto& page : pages) {
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                                 SDL_TEXTUREACCESS_STATIC, kPageW, kPageH);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        page = std::make_shared<SdlTexture>(texture, kPageW, kPageH);
    }
    // Glyph `cell` sits in its row with a pixel to spare on each side, as glyphs are laid.
    const auto cellAt = [](int cell) {
        constexpr int kPerRow = kPageW / (kCellW + 1);
        return Rect{static_cast<float>(cell % kPerRow * (kCellW + 1)),
                    static_cast<float>(cell / kPerRow * (kCellH + 1)), kCellW, kCellH};
    };
    const auto putGlyph = [&](int cell, int look) {
        std::vector<std::uint8_t> px(kCellW * kCellH * 4);
        for (int i = 0; i < kCellW * kCellH; ++i) {
            px[i * 4 + 0] = static_cast<std::uint8_t>(255 - look * 13);
            px[i * 4 + 1] = static_cast<std::uint8_t>(i * 3 + look * 29);
            px[i * 4 + 2] = static_cast<std::uint8_t>(look * 71);
            px[i * 4 + 3] = static_cast<std::uint8_t>((i * 37 + look * 50) % 256);
        }
        const Rect r = cellAt(cell);
        const SDL_Rect dst{static_cast<int>(r.x), static_cast<int>(r.y), kCellW, kCellH};
        for (auto& page : pages) {
            SDL_UpdateTexture(page->Get(), &dst, px.data(), kCellW * 4);
            page->NoteContentChangedWithin(r);
        }
    };
    // A text: one upright quad per glyph, from the page's cells, in one call.
    struct Line {
        Vec2 at;
        std::vector<int> cells;
        Color color = Color::White();
    };
    const auto record = [&](const std::vector<Line>& lines, int painter, FrameRecording& out) {
        out.Clear();
        out.DrawQuad(nullptr, {}, {Vec2{0, 0}, Vec2{0, kH}, Vec2{kW, kH}, Vec2{kW, 0}},
                     Color(0.2f, 0.3f, 0.4f, 1));
        for (const Line& line : lines) {
            std::vector<Vertex> v;
            std::vector<int> idx;
            float x = line.at.x;
            for (int cell : line.cells) {
                const Rect uv = cellAt(cell);
                const float u0 = uv.x / kPageW, u1 = uv.XMax() / kPageW;
                const float v0 = uv.y / kPageH, v1 = uv.YMax() / kPageH;
                const int base = static_cast<int>(v.size());
                const float y0 = line.at.y, y1 = y0 + kCellH;
                v.push_back({{x, y0}, line.color, {u0, v1}});
                v.push_back({{x, y1}, line.color, {u0, v0}});
                v.push_back({{x + kCellW, y1}, line.color, {u1, v0}});
                v.push_back({{x + kCellW, y0}, line.color, {u1, v1}});
                for (int k : {0, 1, 2, 0, 2, 3})
                    idx.push_back(base + k);
                x += kCellW + 1;
            }
            out.DrawGeometry(pages[static_cast<std::size_t>(painter)].get(), v, idx);
        }
    };
    for (int cell = 0; cell < 6; ++cell)
        putGlyph(cell, cell);
    std::vector<Line> lines = {
        {{20, 30}, {0, 1, 2}}, {{100, 200}, {3, 4}, Color(1, 0.8f, 0.5f, 0.9f)}, {{150, 50}, {5}}};
    const std::int64_t lastArea = static_cast<std::int64_t>(kCellW * 2 + 1 + 4) * (kCellH + 4);
    struct Step {
        const char* name;
        std::function<void()> change;
        FramePainter::Outcome expected;
        std::int64_t mostPixels;  // drawn in part over at most these
    };
    const std::vector<Step> steps = {
        {"first", [] {}, FramePainter::Outcome::DrawnWhole, kW * kH},
        {"a glyph added beside the last one, read by no text", [&] { putGlyph(6, 6); },
         FramePainter::Outcome::Kept, 0},
        {"the last text takes it", [&] { lines[2].cells.push_back(6); },
         FramePainter::Outcome::DrawnInPart, lastArea},
        {"a glyph drawn anew under the first text", [&] { putGlyph(1, 9); },
         FramePainter::Outcome::DrawnInPart, (3 * (kCellW + 1) + 4) * (kCellH + 4)},
        {"a glyph in the next row, read by no text", [&] { putGlyph(14, 3); },
         FramePainter::Outcome::Kept, 0},
        // More changes than the page remembers: every text is taken to have changed.
        {"forty glyphs added",
         [&] {
             for (int cell = 20; cell < 60; ++cell)
                 putGlyph(cell, cell);
         },
         FramePainter::Outcome::DrawnInPart, kW * kH},
        {"nothing changed", [] {}, FramePainter::Outcome::Kept, 0},
    };
    for (const Step& step : steps) {
        step.change();
        std::array<FrameRecording, 2> recordings;
        for (int i = 0; i < 2; ++i)
            record(lines, i, recordings[i]);
        EXPECT_EQ(painters[0]->Paint(recordings[0]), step.expected) << step.name;
        painters[1]->Paint(recordings[1]);
        EXPECT_LE(painters[0]->LastDrawnPixels(), step.mostPixels) << step.name;
        ASSERT_EQ(Pixels(frames[0]), Pixels(frames[1])) << step.name;
    }
}

TEST_F(FramePainterTest, AFrameStartingWithAnOpaqueCopyOfTheWholeFrameIsDrawnFromItAsDrawnPlainly) {
    MakeTextures(true);
    for (auto& context : contexts)
        context->SetStretchedCopies(true);
    // A picture of the frame's size (a popup's blurred copy of the screen), one for each
    // painter, its pixels drawn anew at `step`.
    const auto paint = [&](SdlTexture& t, int step, bool opaque) {
        std::vector<std::uint32_t> px(kW * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                px[y * kW + x] = std::uint32_t(opaque ? 255 : (x + y + step) % 200 + 40) << 24 |
                                 std::uint32_t((x * 3 + step * 20) & 255) << 16 |
                                 std::uint32_t((y * 2) & 255) << 8 | std::uint32_t((x ^ y) & 255);
        SDL_UpdateTexture(t.Get(), nullptr, px.data(), kW * 4);
        t.NoteContentChanged();
    };
    struct Case {
        const char* name;
        bool opaque;
        Vec2 at;
        Color color;
        bool drawnFromIt;
    };
    for (const Case c : {Case{"opaque", true, {0, 0}, Color::White(), true},
                         Case{"translucent", false, {0, 0}, Color::White(), false},
                         Case{"tinted", true, {0, 0}, Color(1, 0.9f, 1, 1), false},
                         Case{"a pixel off", true, {1, 0}, Color::White(), false}}) {
        SCOPED_TRACE(c.name);
        std::array<std::shared_ptr<SdlTexture>, 2> covers;
        for (auto& cover : covers) {
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STATIC, kW, kH);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            cover = std::make_shared<SdlTexture>(t, kW, kH);
            cover->SetOpaque(c.opaque);
            paint(*cover, 0, c.opaque);
        }
        auto painter = std::make_unique<FramePainter>(renderer, frames[0], *contexts[0], kW, kH,
                                                      SDL_Color{16, 18, 28, 255});
        for (int frame = 0; frame < 40; ++frame) {
            const float t = static_cast<float>(frame);
            std::vector<Shape> scene;
            // The cover from frame 5 to 30, drawn anew at frame 18; under it before and after,
            // a screen with a list that scrolls.
            const bool popup = frame >= 5 && frame < 30;
            if (frame == 18) {
                for (auto& cover : covers)
                    paint(*cover, 3, c.opaque);
            }
            Shape back;
            back.kind = Shape::Picture;
            back.texture = 1;
            back.uv = {0, 0, 90, 70};
            back.at = {0, 0};
            back.size = {kW, kH};
            scene.push_back(back);
            for (int row = 0; row < 3; ++row) {
                Shape cell;
                cell.at = {20, 40 + 70 * static_cast<float>(row) + std::fmod(t * 2.5f, 70.0f)};
                cell.size = {kW - 40, 60};
                cell.color = Color(0.8f, 0.7f, 0.6f, 0.9f);
                scene.push_back(cell);
            }
            std::array<FrameRecording, 2> recordings;
            for (int i = 0; i < 2; ++i) {
                Record(scene, i, recordings[i]);
                if (!popup)
                    continue;
                // The cover first, then a panel growing over it.
                FrameRecording over;
                over.DrawQuad(covers[i].get(), {0, 0, kW, kH},
                              {Vec2{c.at.x, c.at.y}, Vec2{c.at.x, c.at.y + kH},
                               Vec2{c.at.x + kW, c.at.y + kH}, Vec2{c.at.x + kW, c.at.y}},
                              c.color);
                std::vector<Shape> panel(1);
                const float grow = std::min(1.0f, 0.5f + 0.05f * (t - 5));
                panel[0].kind = Shape::Picture;
                panel[0].texture = 2;
                panel[0].uv = {0, 0, 140, 110};
                panel[0].size = {160 * grow, 200 * grow};
                panel[0].at = {(kW - panel[0].size.x) / 2, (kH - panel[0].size.y) / 2};
                panel[0].color = Color(1, 1, 1, grow);
                FrameRecording rest;
                Record(panel, i, rest);
                rest.Replay(over);
                recordings[i].Swap(over);
            }
            painter->Paint(recordings[0]);
            ASSERT_EQ(Pixels(frames[0]), DrawnPlainly(recordings[1])) << "frame " << frame;
        }
        EXPECT_EQ(painter->FramesOnACover() > 0, c.drawnFromIt);
        // Every frame of the popup drawn at all: its growing ones and the one after the
        // cover was drawn anew (the rest are kept as they were).
        if (c.drawnFromIt) {
            EXPECT_EQ(painter->FramesOnACover(), 12);
        }
    }
}

// A screen whose opaque background is drawn over the whole of what changed is not cleared
// first there; its pixels are those of the frame cleared and drawn plainly.
TEST_F(FramePainterTest, WhatAnOpaqueCallPaintsOverIsNotClearedFirst) {
    MakeTextures(true);
    struct Case {
        const char* name;
        Rect background;  // where the background is drawn (x, y, width, height; y up)
        Color color;
        bool skips;
    };
    for (const Case c : {Case{"over the frame", {0, 0, kW, kH}, Color::White(), true},
                         Case{"over its left half", {0, 0, kW / 2, kH}, Color::White(), false},
                         Case{"faded", {0, 0, kW, kH}, Color(1, 1, 1, 0.8f), false}}) {
        SCOPED_TRACE(c.name);
        auto painter = std::make_unique<FramePainter>(renderer, frames[0], *contexts[0], kW, kH,
                                                      SDL_Color{16, 18, 28, 255});
        // Without a layer of the background under the rest, each part drawn starts from
        // what the frame is cleared to.
        painter->SetLayers(false);
        for (int frame = 0; frame < 12; ++frame) {
            const float t = static_cast<float>(frame);
            std::vector<Shape> scene;
            Shape back;
            back.kind = Shape::Picture;
            back.texture = 0;  // opaque
            back.uv = {0, 0, 40, 30};
            back.at = {c.background.x, c.background.y};
            back.size = {c.background.width, c.background.height};
            back.color = c.color;
            scene.push_back(back);
            // A list scrolling over it, under a figure moving across.
            for (int row = 0; row < 3; ++row) {
                Shape cell;
                cell.at = {20, 40 + 80 * static_cast<float>(row) + std::fmod(t * 6.5f, 80.0f)};
                cell.size = {kW - 40, 60};
                cell.color = Color(0.8f, 0.7f, 0.6f, 0.9f);
                scene.push_back(cell);
            }
            Shape figure;
            figure.kind = Shape::Picture;
            figure.texture = 1;
            figure.uv = {0, 0, 90, 70};
            figure.at = {10 + 9 * t, 150};
            figure.size = {90, 70};
            scene.push_back(figure);
            std::array<FrameRecording, 2> recordings;
            for (int i = 0; i < 2; ++i)
                Record(scene, i, recordings[i]);
            recordings[0].DropHiddenCalls(kW, kH);
            painter->Paint(recordings[0]);
            ASSERT_EQ(Pixels(frames[0]), DrawnPlainly(recordings[1])) << "frame " << frame;
        }
        // The first frame, drawn whole, and every part drawn of the frames after.
        EXPECT_EQ(painter->ClearsSkipped() >= 12, c.skips) << painter->ClearsSkipped();
        EXPECT_EQ(painter->ClearsSkipped() > 0, c.skips) << painter->ClearsSkipped();
    }
}

}  // namespace
}  // namespace engine
