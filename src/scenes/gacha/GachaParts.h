// What the gacha's screens share: a row of rarity stars (the first `rarity` lit) and a
// popup title pointed at the event's own text key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace quorbit::GachaParts {

// One star per rarity step, left to right from at; returns the lit stars (each over its
// unlit one), all lit until LightStars says otherwise.
std::vector<engine::Object*> Stars(engine::Object& parent, engine::Vec2 at, float size);
// Shows the star at position i (from 0) exactly when i is below the rarity.
void LightStars(const std::vector<engine::Object*>& stars, std::int32_t rarity);
void SetTitleKey(engine::Text& title, const std::string& key);

}  // namespace quorbit::GachaParts
