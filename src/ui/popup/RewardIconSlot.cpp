/*
 * Fills a popup's slot with a reward icon. Show empties the slot, then passes the request to the
 * registered builder, or draws a coloured tile with id and count when there is none. The builder
 * is one static value shared by every slot, so setting it changes the slots shown afterwards, not
 * those already filled.
 */
#include "ui/popup/RewardIconSlot.h"

#include <string>

#include "ui/UiFactory.h"
#include "ui/util/SceneObjectUtil.h"

namespace quorbit {
namespace {

engine::Color TileColor(GlobalRewardType type) {
    switch (type) {
        case GlobalRewardType::Coin:
            return engine::Color::FromBytes(244, 196, 48);
        case GlobalRewardType::Gem:
            return engine::Color::FromBytes(80, 190, 240);
        case GlobalRewardType::Item:
            return engine::Color::FromBytes(150, 120, 220);
        case GlobalRewardType::PetSlot:
            return engine::Color::FromBytes(120, 200, 120);
        // Any other reward type gets this neutral grey, so a new type still shows a tile.
        default:
            return engine::Color::FromBytes(200, 200, 210);
    }
}

}  // namespace

std::string RewardIconSlot::CountText(std::optional<std::int64_t> count) {
    // Only a missing count gives an empty text; a count of 0 still reads x0.
    return count ? "<size=75%>x</size>" + std::to_string(*count) : std::string();
}

void RewardIconSlot::Show(engine::Object& slot, GlobalRewardType type, std::int32_t id,
                          std::optional<std::int64_t> count, bool isBoosted) {
    // Clearing first lets the same slot be shown again, as list cells do, without icons piling up.
    SceneObjectUtil::DestroyAllChildren(slot);
    if (_builder) {
        _builder(slot, type, id, count, isBoosted);
        return;
    }
    engine::Object* tile = UiFactory::Stretched(slot, "Tile", 4, 4, 4, 4);
    UiFactory::AddRect(*tile, TileColor(type));
    engine::Object* name = UiFactory::Stretched(*tile, "Name", 2, 20, 2, 2);
    UiFactory::AddLabel(*name, std::to_string(id), 16, UiPalette::BodyText);
    engine::Object* countObject = UiFactory::Stretched(*tile, "Count", 2, 0, 4, 0);
    // Replaces the stretched layout with a strip along the tile's bottom edge, 24 high and 6
    // narrower than the tile.
    countObject->Transform().SetAnchors({0, 0}, {1, 0});
    countObject->Transform().SetPivot({0.5f, 0});
    countObject->Transform().SetSizeDelta({-6, 24});
    auto* countText = UiFactory::AddLabel(
        *countObject, CountText(count), 18,
        isBoosted ? engine::Color::FromBytes(93, 255, 151) : engine::Color::White(),
        engine::TextAlign::LowerRight, false);
    (void)countText;
}

}  // namespace quorbit
