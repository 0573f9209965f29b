#include "services_ui/ads/HouseAdCreative.h"

#include "data/master/MasterData.h"

namespace quorbit {

std::vector<HouseAdCreative> HouseAdCreative::Builtin() {
    // The pictures are monster icons of the content (the first monsters of the table, so a
    // creative never names a monster that is not there).
    std::vector<std::int32_t> monsters;
    if (MasterData::IsLoaded())
        monsters = MasterData::Instance().Monster().Ids();
    const auto monster = [&](std::size_t i) { return i < monsters.size() ? monsters[i] : 0; };
    return {
        {"ad_house_title_1", "ad_house_body_1", engine::Color::FromBytes(40, 62, 120),
         engine::Color::FromBytes(255, 222, 2), monster(0)},
        {"ad_house_title_2", "ad_house_body_2", engine::Color::FromBytes(92, 40, 110),
         engine::Color::FromBytes(93, 255, 151), monster(1)},
        {"ad_house_title_3", "ad_house_body_3", engine::Color::FromBytes(24, 96, 84),
         engine::Color::FromBytes(255, 160, 90), monster(2)},
    };
}

}  // namespace quorbit
