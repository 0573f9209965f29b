// A source of sprites by name: an atlas of the art build in the game, a few fixed
// sprites in tests. A name it lacks gives no sprite.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Draw.h"

namespace quorbit {

class SpriteSheet {
public:
    virtual ~SpriteSheet() = default;
    virtual std::shared_ptr<const engine::Sprite> Find(const std::string& spriteName) = 0;
};

}  // namespace quorbit
