// The choices of the simulated player between battles, made the way the screens offer
// them: receive the rewards of achieved missions, wear the strongest piece of each position, keep
// or take a duplicate's new figures by what they give, spend coins, cubes and crystals on the
// equipped pieces through the game's enhancement plans, one level at a time, lowest level first,
// buying the cubes and crystals a level lacks in the coin shop, and keep a few heal items.
#pragma once

#include <cstdint>

#include "player/reward/NewEquipmentData.h"

namespace quorbit::balance {

class BalancePlayer {
public:
    // Receives every mission reward that waits, as the mission popup does; returns how many.
    static std::int32_t ReceiveMissions();
    // Equips the owned piece of each position with the most attack (weapon) or defence.
    static void WearStrongest();
    // The duplicate choice after a bonus: takes the new figures when they give more attack
    // (weapon) or defence, otherwise keeps the owned piece and sells the new one for the
    // stage's price.
    static void ChooseDuplicate(const NewEquipmentData& newEquipment, std::int32_t stageId);
    // Spends on the equipped pieces until no level can be paid; returns the levels bought.
    static std::int32_t Enhance();
    // Buys heal items up to the count, the strongest that does not heal more than the HP
    // and costs at most a tenth of the coins.
    static void StockHealItems(std::int64_t count);
    // The coin shop's purchase: coins for items, and the mission count of one trade.
    // Returns false, changing nothing, when the coins or the possession limit refuse.
    static bool Buy(std::int32_t itemId, std::int64_t count);
};

}  // namespace quorbit::balance
