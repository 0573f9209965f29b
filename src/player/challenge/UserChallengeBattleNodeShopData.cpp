/*
 * Fills a bonus shop node with offers from its floor's master row and makes them buyable again on
 * a refill.
 */
#include "player/challenge/UserChallengeBattleNodeShopData.h"

#include "data/master/MasterData.h"

namespace quorbit {

void UserChallengeBattleNodeShopData::DecideBonusShopItemSettingIdList(std::int32_t floor) {
    const auto& row = MasterData::Instance().ChallengeFloor().Get(floor);
    // Without the clear, a second call would append duplicate offers.
    _units.clear();
    for (const std::int32_t bonusId : row.bonus_shop_item_list)
        _units.emplace_back(bonusId);
}

void UserChallengeBattleNodeShopData::RefillAll() {
    for (auto& unit : _units)
        unit.SetHasBought(false);
}

}  // namespace quorbit
