// One of our own adverts for the house advert slots: a headline and a line of text (text
// keys), a colour scheme and the monster whose icon it shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace quorbit {

struct HouseAdCreative {
    std::string titleKey;
    std::string bodyKey;
    engine::Color background;
    engine::Color accent;
    std::int32_t monsterIconId = 0;  // 0: no picture

    // The creatives the game ships with.
    static std::vector<HouseAdCreative> Builtin();
};

}  // namespace quorbit
