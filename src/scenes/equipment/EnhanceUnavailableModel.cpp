/*
 * Works out the cost of one more level from the player's present coins and items, for the popup to
 * show.
 */
#include "scenes/equipment/EnhanceUnavailableModel.h"

#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"

namespace quorbit::EnhanceUnavailableScene {

void EnhanceUnavailableModel::InitInfo(std::shared_ptr<const EnhancementTargetData> target,
                                       std::int64_t beforeLevel) {
    const UserData& user = UserData::Instance();
    // Read before the next line, which moves target away; inside that call the order of evaluation
    // would not be guaranteed.
    const std::int64_t items = user.ItemData().GetItemCount(target->RequiredItemIdToEnhance());
    _info = EquipmentUtil::CreateEnhanceInfo(std::move(target), beforeLevel, 1, user.Coin(), items);
}

}  // namespace quorbit::EnhanceUnavailableScene
