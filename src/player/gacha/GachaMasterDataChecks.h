// The master-data checks of the gacha: start-up refuses events and reward rows the draw,
// the rate list and the point exchange cannot take (a list that is not one value per
// rarity, a negative point value or video count, a reward of no units), and showcase
// outfits that name no equipment.
#pragma once

namespace quorbit {

class GachaMasterDataChecks {
public:
    static constexpr const char* Name = "gacha";
    static void Register();
};

}  // namespace quorbit
