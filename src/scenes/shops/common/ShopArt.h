// The pictures of the shop screens from the art build's "shops" atlas (backgrounds, the
// lab hub's exit plates, the price tag and the buy and sell marks), or of another screen
// from its own atlas (the library's). A screen keeps one on its root while it lives;
// without a renderer (windowless tests) it has no pictures and the plain plates stay.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/ui/Image.h"

namespace quorbit {

class ShopArt : public engine::Component {
public:
    // Opens the atlas on the object (once per screen); the gacha screens open "gacha".
    // Opens the atlas on the object (once per screen).
    static ShopArt* Attach(engine::Object& root, const std::string& atlasName = "shops");

    // The picture, or null without the atlas or the name.
    std::shared_ptr<const engine::Sprite> Get(const std::string& spriteName) const;
    // A picture stretched over the parent (inset on every side) that takes no input;
    // hidden without the atlas.
    engine::Image* Picture(engine::Object& parent, const std::string& name,
                           const std::string& spriteName, float inset = 0) const;

    std::string TypeName() const override { return "quorbit::ShopArt"; }

private:
    std::unique_ptr<engine::SpriteAtlas> _atlas;
};

}  // namespace quorbit
