// The art test scene, drawn headless at 540x960 and saved to the test output: a battle
// background, the avatar in two outfits, three monsters of different areas, a popup
// frame with buttons in three states and a row of item icons, all from the built atlases
// and skeletons. Skeletons are posed by the tools' evaluator (the game's runtime is its
// own) and drawn as one image per part.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ArtTestSupport.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/sdl/SdlDrawContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTree.h"
#include "src/SkeletonData.h"

namespace quorbit::art {
namespace {

using engine::Object;

// Opened as binary so the bytes arrive unchanged on each platform. A file that cannot be opened
// reads as an empty string, with no error raised here.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Hands out sprites for the scene and remembers which names had no picture. It keeps every atlas
// it opened until it goes, and the renderer it was given has to outlive it.
class SceneArt {
public:
    explicit SceneArt(SDL_Renderer* renderer) : _loader(renderer, test::ArtFolder()) {}

    // The first request for a name leaves an empty slot in the map, which is then filled by the
    // loader; later requests find the slot filled and load nothing. The atlas is owned by the
    // slot, so the reference stays good as more atlases are added.
    engine::SpriteAtlas& Atlas(const std::string& name) {
        auto& slot = _atlases[name];
        if (!slot) slot = _loader.Load(name);
        return *slot;
    }
    // A name the atlas lacks does not stop the scene: the placeholder comes back under the name
    // "missing", and the request is noted so the test can fail on it after the picture is saved.
    std::shared_ptr<const engine::Sprite> Sprite(const std::string& atlas, const std::string& name) {
        auto sprite = Atlas(atlas).GetSpriteOrPlaceholder(name);
        if (sprite->name == "missing") missing.insert(atlas + ":" + name);
        return sprite;
    }
    // Entries read "atlas:sprite". Being a set, it holds a name once however often it was asked
    // for.
    std::set<std::string> missing;

private:
    engine::AtlasLoader _loader;
    std::map<std::string, std::unique_ptr<engine::SpriteAtlas>> _atlases;
};

Object* Place(Object* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size) {
    Object* o = Object::Create(name, parent);
    o->Transform().AnchorAt(anchor, size);
    return o;
}

// An unsliced picture takes the sprite's native size times scale and ignores size. A sliced one
// does the reverse, so a caller asking for slicing has to pass a size or gets one of 0x0.
engine::Image* Picture(Object* parent, SceneArt& art, const std::string& atlas, const std::string& sprite,
                       engine::Vec2 anchor, float scale = 1, bool sliced = false, engine::Vec2 size = {0, 0}) {
    auto s = art.Sprite(atlas, sprite);
    Object* o = Place(parent, sprite, anchor, sliced ? size : s->NativeSize() * scale);
    auto* image = o->AddComponent<engine::Image>();
    image->SetSprite(s);
    if (sliced) image->SetType(engine::Image::Type::Sliced);
    return image;
}

// One object per drawn part of a posed skeleton, under a root at the character's feet.
void Character(Object* parent, SceneArt& art, const SkeletonData& data, const std::vector<std::string>& skins,
               engine::Vec2 feet, float scale, bool mirror = false) {
    // The root has no size, so the centre anchors of the parts below all fall on one point, the
    // feet, and each part's offset is measured from there.
    Object* root = Place(parent, data.name, feet, {0, 0});
    root->Transform().SetLocalScale({mirror ? -scale : scale, scale});
    for (const auto& part : data.Pose(skins, data.FindAnimation("wait"), 0)) {
        const Affine& m = part.world;
        // The part's matrix is split into rotation and two scales: sx is the length of its x axis
        // (a, b), and sy is the determinant divided by that length, so a flipped part gets a
        // negative sy. With a=0, b=2, c=-3, d=0, sx is 2, the determinant 6, sy 3 and the rotation
        // 90 degrees. The floor of 1e-9 keeps a part squeezed to nothing from dividing by zero.
        const float sx = static_cast<float>(std::hypot(m.a, m.b));
        const float sy = static_cast<float>((m.a * m.d - m.b * m.c) / std::max(1e-9, std::hypot(m.a, m.b)));
        Object* o = Object::Create(part.region->region, root);
        // The size comes from the skeleton's region and not from the sprite's native size, because
        // the part's matrix is meant for a picture of the region's size.
        o->Transform().AnchorAt({0.5f, 0.5f}, {static_cast<float>(part.region->width), static_cast<float>(part.region->height)});
        o->Transform().SetAnchoredPosition({static_cast<float>(m.tx), static_cast<float>(m.ty)});
        o->Transform().SetLocalRotation(static_cast<float>(std::atan2(m.b, m.a) * 180.0 / 3.14159265358979));
        o->Transform().SetLocalScale({sx, sy});
        auto* image = o->AddComponent<engine::Image>();
        // Every region is looked up in the skeleton's first atlas, so the list must not be empty,
        // and a region kept elsewhere would be noted as missing.
        const std::string atlas = data.atlases.front();
        image->SetSprite(art.Sprite(atlas, part.region->region));
        image->SetColor({static_cast<float>(part.color[0]), static_cast<float>(part.color[1]),
                         static_cast<float>(part.color[2]), static_cast<float>(part.color[3])});
    }
}

// Returns the ids in the order of the table's rows, which decides what counts as the first
// monster, item or piece of equipment. The file must hold an array of objects with a whole-number
// "id".
std::vector<int> Ids(const std::string& table) {
    rapidjson::Document doc;
    const std::string text = ReadText(std::string(QUORBIT_SOURCE_DIR) + "/content/master/" + table + ".json");
    doc.Parse(text.c_str());
    std::vector<int> ids;
    for (const auto& row : doc.GetArray()) ids.push_back(row["id"].GetInt());
    return ids;
}

TEST(ArtTestScene, DrawsTheCastCrispAt540x960) {
    // Declared first so that it is destroyed last, after the atlases that art opened on it.
    test::SoftwareRenderer renderer;
    SDL_Texture* target = SDL_CreateTexture(renderer.Get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 540, 960);
    engine::Screen::SetLogicalSize(540, 960);
    SceneArt art(renderer.Get());
    const SkeletonData avatar = SkeletonData::Read(test::ArtFolder() + "/skeletons/avatar.json");
    const SkeletonData monster = SkeletonData::Read(test::ArtFolder() + "/skeletons/monster.json");

    // Three monsters of three different areas (normal and bug stages come in areas of ten
    // stage numbers; the other stage kinds are areas of their own), the first row of each.
    std::vector<int> monsters;
    std::set<std::pair<int, int>> areas;
    for (int id : Ids("Monster")) {
        // Whole-number division takes the id apart: 1011003 gives stage 1011, kind 1 and number
        // 11, so area {1, 1}. Subtracting one first keeps numbers 1 to 10 together in area 0.
        const int stage = id / 1000, kind = stage / 1000, number = stage % 1000;
        const std::pair<int, int> area{kind, kind <= 2 ? (number - 1) / 10 : 0};
        // The insert succeeds only for an area not seen before, so later rows of the same area are
        // passed over.
        if (areas.insert(area).second && monsters.size() < 3) monsters.push_back(id);
    }
    ASSERT_EQ(monsters.size(), 3u) << "the content needs monsters of three areas";
    const std::vector<int> items = Ids("Item");
    std::vector<int> equipment = Ids("Equipment");

    engine::Runtime::Reset();
    auto& runtime = engine::Runtime::Instance();
    // The builder captures the test's locals by reference and runs when the scene is loaded, so
    // the load has to happen while they are alive.
    runtime.Scenes().Register("ArtTest", [&](engine::Scene& scene) {
        Object* canvas = Object::CreateRoot("Canvas", scene);
        canvas->AddComponent<engine::Canvas>()->SetSortOrder(1000);
        Picture(canvas, art, "stage_bg", "battle_bg_area_0", {0.5f, 0.5f});
        Picture(canvas, art, "title", "logo_en", {0.5f, 0.93f}, 0.7f);
        // The avatar in two outfits: the first and the last piece of every position.
        auto outfit = [&](bool last) {
            std::vector<std::string> skins{"head/head_" + std::string(last ? "2" : "1")};
            for (const char* pos : {"helm", "weapon", "shield", "armor"}) {
                std::vector<std::string> names;
                for (const auto& s : avatar.skins) {
                    const std::string prefix = std::string(pos) + "/";
                    // Searching backwards from position 0 can match only at the start, which makes
                    // this a plain "starts with" test.
                    if (s.name.rfind(prefix, 0) != 0) continue;
                    const std::string tail = s.name.substr(prefix.size());  // helm_10001, or helm_10001_2
                    // One underscore marks a whole piece such as helm_10001; helm_10001_2 has two
                    // and is left out.
                    if (std::count(tail.begin(), tail.end(), '_') == 1) names.push_back(s.name);
                }
                // A position without a matching skin is skipped, and one with a single skin gives
                // both outfits the same piece.
                if (!names.empty()) skins.push_back(last ? names.back() : names.front());
            }
            return skins;
        };
        Character(canvas, art, avatar, outfit(false), {0.17f, 0.62f}, 1.3f);
        Character(canvas, art, avatar, outfit(true), {0.42f, 0.62f}, 1.3f);
        for (std::size_t i = 0; i < monsters.size(); ++i) {
            const int id = monsters[i];
            // The skin name repeats the stage part of the id, as in "1011/monster_1011003". The
            // three stand at 0.18, 0.5 and 0.82 of the width.
            Character(canvas, art, monster, {std::to_string(id / 1000) + "/monster_" + std::to_string(id)},
                      {0.18f + 0.32f * static_cast<float>(i), 0.41f}, 1.05f);
        }
        Character(canvas, art, monster, {std::to_string(monsters[0] / 1000) + "/monster_" + std::to_string(monsters[0])},
                  {0.8f, 0.62f}, 1.2f);
        // A popup frame with buttons in three states and a row of item icons.
        Object* popup = Place(canvas, "Popup", {0.5f, 0.17f}, {500, 300});
        auto* frame = popup->AddComponent<engine::Image>();
        frame->SetSprite(art.Sprite("ui", "popup_frame"));
        frame->SetType(engine::Image::Type::Sliced);
        const char* states[] = {"normal", "pressed", "disabled"};
        for (int s = 0; s < 3; ++s) {
            // The green button is sliced and stretched to 130x60, while the attack button below
            // keeps its proportions, so both ways of sizing a picture get drawn.
            Picture(popup, art, "ui", std::string("button_green_") + states[s], {0.2f + 0.3f * s, 0.22f}, 1, true, {130, 60});
            Picture(popup, art, "ui", std::string("button_attack_") + states[s], {0.2f + 0.3f * s, 0.8f}, 0.45f);
        }
        for (std::size_t i = 0; i < std::min<std::size_t>(6, items.size()); ++i) {
            // Spreads the icons over the whole table: 20 items give a step of 3 and the indexes 0,
            // 3, 6, 9, 12 and 15. Below six items the step would be 0, so it is held at 1 and each
            // item is shown once.
            const int id = items[i * std::max<std::size_t>(1, items.size() / 6)];
            Picture(popup, art, "ui", "icon_base", {0.12f + 0.152f * static_cast<float>(i), 0.5f}, 0.56f);
            Picture(popup, art, "item_icons", "item_icon_" + std::to_string(id), {0.12f + 0.152f * static_cast<float>(i), 0.5f}, 0.9f);
        }
        Picture(canvas, art, "ui", "icon_coin", {0.08f, 0.97f}, 0.6f);
        Picture(canvas, art, "ui", "icon_gem", {0.92f, 0.97f}, 0.6f);
        Picture(canvas, art, "monster_icons", "monster_icon_" + std::to_string(monsters[1]), {0.9f, 0.35f}, 0.8f);
        Picture(canvas, art, "equipment_icons", "equipment_icon_" + std::to_string(equipment.front()), {0.9f, 0.28f}, 0.7f);
    });
    runtime.Scenes().LoadImmediate("ArtTest", engine::LoadSceneMode::Single);
    runtime.Step(1.0f / 60);

    engine::SdlDrawContext draw(renderer.Get(), 960.0f);
    SDL_SetRenderTarget(renderer.Get(), target);
    SDL_SetRenderDrawColor(renderer.Get(), 16, 18, 28, 255);
    SDL_RenderClear(renderer.Get());
    engine::UiTree::DrawAll(draw);
    // RGBA32 means the bytes lie as R, G, B, A whatever the machine's byte order, which the pixel
    // checks below count on.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    // SDL reads from the current render target, so this has to come before the target is set back.
    SDL_RenderReadPixels(renderer.Get(), nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
    SDL_SetRenderTarget(renderer.Get(), nullptr);
    const std::string path = test::TestOutput("art") + "/test_scene.png";
    // Saved ahead of the checks on its content, so a failing run still leaves a picture to look
    // at.
    EXPECT_EQ(IMG_SavePNG(shot, path.c_str()), 0) << IMG_GetError();

    // The message is evaluated only when the check fails, and then the set has a first entry to
    // show.
    EXPECT_TRUE(art.missing.empty()) << "missing: " << *art.missing.begin();
    // Nothing of the magenta placeholder shows, and the picture is no flat colour.
    int magenta = 0;
    std::set<std::uint32_t> colours;
    // Every third pixel both ways is enough, 180 x 320 samples, and any solid patch of 3x3 is
    // still hit.
    for (int y = 0; y < 960; y += 3) {
        // Rows are stepped by the surface's pitch, which may be larger than 540 * 4.
        const auto* row = reinterpret_cast<const std::uint8_t*>(shot->pixels) + y * shot->pitch;
        for (int x = 0; x < 540; x += 3) {
            const std::uint8_t* p = row + x * 4;
            if (p[0] == 255 && p[1] == 0 && p[2] == 255) ++magenta;
            colours.insert(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
        }
    }
    EXPECT_EQ(magenta, 0);
    EXPECT_GT(colours.size(), 500u);
    SDL_FreeSurface(shot);
    // Reset while art and the renderer still stand, since the scene was built from their sprites.
    engine::Runtime::Reset();
    SDL_DestroyTexture(target);
}

}  // namespace
}  // namespace quorbit::art
