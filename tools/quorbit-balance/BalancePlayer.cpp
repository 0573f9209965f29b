/*
 * Makes the simulated player's decisions between battles and applies them to the UserData
 * singleton, keeping no state of its own. WearStrongest and ChooseDuplicate judge pieces by the
 * same Strength figure. Enhance and StockHealItems decide what is worth buying and leave the
 * purchase to Buy, which checks the price, the item and the possession limit before it changes
 * anything. Enhance works on worn pieces, so WearStrongest belongs before it.
 */
#include "BalancePlayer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "player/UserData.h"
#include "player/equipment/EnhancementTargetBaseLevelData.h"
#include "player/equipment/EnhancementTargetElementLevelData.h"
#include "player/equipment/EquipmentUtil.h"

namespace quorbit::balance {
namespace {

// The order also settles ties in Enhance: at equal levels the earlier position goes first.
const EquipmentPosition kPositions[] = {EquipmentPosition::Helm, EquipmentPosition::Weapon,
                                        EquipmentPosition::Shield, EquipmentPosition::Armor};
const ElementType kElements[] = {ElementType::Fire, ElementType::Water, ElementType::Wind,
                                 ElementType::Holy, ElementType::Earth, ElementType::Dark};

// What the player compares pieces of one position by.
std::int64_t Strength(const UserEquipmentBaseData& piece) {
    // Only one figure counts for each piece: a weapon with 50 attack and 10 defence has a strength
    // of 50.
    return EquipmentUtil::CalcPosition(piece.EquipmentId()) == EquipmentPosition::Weapon
               ? piece.TotalAtk()
               : piece.TotalDef();
}

}  // namespace

std::int32_t BalancePlayer::ReceiveMissions() {
    UserData& user = UserData::Instance();
    std::int32_t received = 0;
    // A single pass over the missions: one that becomes receivable after its turn waits for the
    // next call.
    for (const auto id : MasterData::Instance().Mission().Ids()) {
        if (user.MissionData().IsDisplayed(id) && user.MissionData().IsReceivable(id)) {
            user.MissionData().ReceiveMissionReward(id);
            ++received;
        }
    }
    return received;
}

void BalancePlayer::WearStrongest() {
    UserEquipmentData& equipment = UserData::Instance().EquipmentData();
    for (const auto position : kPositions) {
        const std::int32_t* current = equipment.CurrentEquipmentIds().Find(position);
        std::optional<std::int32_t> best;
        std::int64_t bestStrength = 0;
        // Starting from the worn piece means that a tie keeps it. With 40 worn, another 40 changes
        // nothing and a 45 replaces it. A worn id that is no longer owned is not used as a
        // starting point.
        if (current && equipment.HasEquipment(*current)) {
            best = *current;
            bestStrength = Strength(*equipment.GetEquipmentBase(*current));
        }
        for (const auto id : equipment.EquipmentIdsWithSorting(position)) {
            const auto strength = Strength(*equipment.GetEquipmentBase(id));
            if (!best || strength > bestStrength) {
                best = id;
                bestStrength = strength;
            }
        }
        // Skips the change when the best piece is already worn or the player owns none for this
        // position.
        if (best && (!current || *current != *best))
            equipment.ChangeEquipment(position, *best);
    }
}

void BalancePlayer::ChooseDuplicate(const NewEquipmentData& newEquipment, std::int32_t stageId) {
    UserData& user = UserData::Instance();
    const auto candidate = EquipmentUtil::CreateUserBaseDataForDiff(newEquipment);
    // The player must already own a piece with this id, since the result is dereferenced
    // unchecked.
    const auto& owned = *user.EquipmentData().GetEquipmentBase(newEquipment.EquipmentId());
    // Equal strength counts as no gain, so the new piece is turned into coins.
    if (Strength(*candidate) > Strength(owned)) {
        user.EquipmentData().AddOrUpdateEquipment(newEquipment);
    } else {
        user.ChangeCoinCount(
            MasterData::Instance().Stage().Get(stageId).coin_price_for_duplicated_equipment);
    }
}

std::int32_t BalancePlayer::Enhance() {
    UserData& user = UserData::Instance();
    UserEquipmentData& equipment = user.EquipmentData();
    std::int32_t bought = 0;
    // Each round buys one level and then compares afresh, because the purchase changes the coins,
    // the items and the level that the choice rests on.
    for (;;) {
        // The lowest level of the equipped pieces (base levels and attached elements)
        // whose next step the player can pay, buying the items it lacks.
        std::shared_ptr<const EnhancementTargetData> chosen;
        std::int64_t lowest = 0;
        std::int64_t missing = 0;
        for (const auto position : kPositions) {
            const std::int32_t* id = equipment.CurrentEquipmentIds().Find(position);
            if (!id || !equipment.HasEquipment(*id))
                continue;
            const UserEquipmentBaseData& piece = *equipment.GetEquipmentBase(*id);
            // The base level comes first in the list, so it wins a tie against the elements of the
            // same piece.
            std::vector<std::shared_ptr<const EnhancementTargetData>> targets = {
                std::make_shared<EnhancementTargetBaseLevelData>(*id)};
            for (const auto element : kElements) {
                if (piece.IsAttachedElement(element))
                    targets.push_back(
                        std::make_shared<EnhancementTargetElementLevelData>(*id, element));
            }
            for (const auto& target : targets) {
                const auto level = piece.GetCurrentLevel(target.get());
                const auto itemId = target->RequiredItemIdToEnhance();
                const auto plan = EquipmentUtil::CreateEnhanceInfo(
                    target, level, 1, user.Coin(), user.ItemData().GetItemCount(itemId));
                const auto& need = plan.RequiredResourceInfo();
                // Never below 0, so surplus items do not lower the price.
                const auto lacking = std::max<std::int64_t>(
                    0, need.RequiredItemCount() - user.ItemData().GetItemCount(itemId));
                // The full cost of the step with the missing items bought at shop price. A step of
                // 100 coins and 5 items, with 3 owned and a price of 10, costs 100 + 2 * 10 = 120.
                const auto price = checked::Add(
                    need.RequiredCoin(),
                    checked::Mul(lacking,
                                 static_cast<std::int64_t>(
                                     MasterData::Instance().Item().Get(itemId).price_buy)));
                // Unaffordable targets are passed over, not waited for: if level 3 costs too much
                // and level 5 does not, level 5 is raised.
                if (price > user.Coin())
                    continue;
                if (!chosen || level < lowest) {
                    chosen = target;
                    lowest = level;
                    missing = lacking;
                }
            }
        }
        if (!chosen)
            return bought;
        // A refused purchase changes nothing, so another round would pick the same target again;
        // the spending ends here instead.
        if (missing > 0 && !Buy(chosen->RequiredItemIdToEnhance(), missing))
            return bought;
        UserEquipmentBaseData& piece = *equipment.GetEquipmentBase(chosen->TargetEquipmentId());
        // The plan is made anew because buying items has changed the coins and the item count
        // since the target was compared.
        const auto plan = EquipmentUtil::CreateEnhanceInfo(
            chosen, lowest, 1, user.Coin(),
            user.ItemData().GetItemCount(chosen->RequiredItemIdToEnhance()));
        EquipmentUtil::CheckOldLogicEnhancementInfo(piece, plan);
        piece.Enhance(plan);
        ++bought;
    }
}

void BalancePlayer::StockHealItems(std::int64_t count) {
    UserData& user = UserData::Instance();
    const auto hp = user.BattleBaseData().HpMax();
    std::optional<std::int32_t> best;
    for (const auto& [id, item] : MasterData::Instance().Item()) {
        // The item type is the id divided by 10000, so 30005 has type 3.
        if (static_cast<ItemType>(id / 10000) != ItemType::Heal || item.is_tradable != 1)
            continue;
        // The last match in table order is kept, so the result is the strongest only if the rows
        // run from weak to strong. The tenth applies to one item: a price of 50 needs 500 coins,
        // whatever the number bought.
        if (item.effect_value <= hp && item.price_buy * 10 <= user.Coin())
            best = id;
    }
    if (!best)
        return;
    // Only the chosen item is counted, not other heal items in stock. Owning 1 with a count of 3
    // buys 2.
    const auto owned = user.ItemData().GetItemCount(*best);
    if (owned < count)
        Buy(*best, count - owned);
}

bool BalancePlayer::Buy(std::int32_t itemId, std::int64_t count) {
    UserData& user = UserData::Instance();
    const auto& item = MasterData::Instance().Item().Get(itemId);
    const auto price = checked::Mul(count, static_cast<std::int64_t>(item.price_buy));
    // Every condition is tested before the first change, so a refusal leaves the player untouched.
    // A count below 1 is refused, as a negative one would add coins and take items.
    if (item.is_tradable != 1 || count < 1 || price > user.Coin() ||
        !user.ItemData().CanChangeCount(itemId, count))
        return false;
    user.ChangeCoinCount(-price);
    user.ItemData().ChangeCount(itemId, count);
    // The mission advances by one for each purchase, not for each item: 5 items at 20 coins cost
    // 100 and count once.
    user.MissionData().AddProgress(MissionType::TradeItemInShop, 1, 0, true);
    return true;
}

}  // namespace quorbit::balance
