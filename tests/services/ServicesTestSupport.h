// Shared pieces of the services tests: a fixture sprite sheet of a few named sprites, a
// software renderer for the built atlases, and the packed master data of the build.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/SoftwareRenderer.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "services/sprites/SpriteSheet.h"

namespace quorbit::testing {

// A tiny atlas: each name is a 10x10 sprite of its own (or 2x its given size).
class FixtureSpriteSheet final : public SpriteSheet {
public:
    explicit FixtureSpriteSheet(const std::vector<std::string>& names,
                                engine::Vec2 size = {10, 10}) {
        for (const auto& name : names) {
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name = name;
            sprite->rect = {0, 0, size.x * 2, size.y * 2};
            sprite->pixelsPerUnit = 2;
            _sprites[name] = sprite;
        }
    }
    std::shared_ptr<const engine::Sprite> Find(const std::string& name) override {
        ++lookups;
        const auto it = _sprites.find(name);
        return it == _sprites.end() ? nullptr : it->second;
    }
    int lookups = 0;

private:
    std::map<std::string, std::shared_ptr<const engine::Sprite>> _sprites;
};

using quorbit::test::SoftwareRenderer;

inline void LoadPackedMasterData() {
    MasterData::Init(std::make_unique<MasterDataFileSource>(QUORBIT_DATA_OUT,
                                                            MasterDataFileSource::Form::Packed));
}

inline std::string ArtFolder() {
    return std::string(QUORBIT_DATA_OUT) + "/art";
}

}  // namespace quorbit::testing
