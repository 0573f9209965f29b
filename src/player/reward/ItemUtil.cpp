/*
 * Derives item ids and kinds by arithmetic and compares holdings with two sources of limits, the
 * item's master row and the fixed ticket table. IsAddable judges a holding before a gain,
 * IsHoldable the holding after it.
 */
#include "player/reward/ItemUtil.h"

#include <string>

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"

namespace quorbit {
namespace {

// Throws for an id without an entry, so a missing limit is never taken for 0 or for unlimited.
std::int64_t TicketLimit(std::int32_t ticketItemId) {
    const auto& table = Constant::Item::TicketAddableLimitDic();
    const auto it = table.find(ticketItemId);
    if (it == table.end()) {
        throw engine::NotFoundException("The given key '" + std::to_string(ticketItemId) +
                                        "' was not present in the dictionary.");
    }
    return it->second;
}

}  // namespace

ItemType ItemUtil::CalcItemType(std::int32_t itemId) {
    // Integer division drops the remainder, so 20001 and 20002 both give kind 2.
    return static_cast<ItemType>(itemId / Constant::DivisorForItemIdToCalcItemType);
}

std::int32_t ItemUtil::CalcCubeItemId(CubeColorType colorType) {
    return 20000 + static_cast<std::int32_t>(colorType);
}

std::int32_t ItemUtil::CalcCrystalItemId(ElementType elementType) {
    return 30000 + static_cast<std::int32_t>(elementType);
}

std::int32_t ItemUtil::GetRandomCubeItemId() {
    return CalcCubeItemId(DataUtil::GetRandomEnumElement<CubeColorType>());
}

std::int32_t ItemUtil::GetRandomCrystalItemId() {
    return CalcCrystalItemId(DataUtil::GetRandomEnumElement<ElementType>());
}

bool ItemUtil::IsTicket(std::int32_t itemId) {
    return itemId >= TicketIdMin && itemId <= TicketIdMax;
}

bool ItemUtil::IsAddable(std::int32_t itemId, std::int64_t targetCount) {
    // A ticket's row is not read on this path, whereas IsHoldable asks both limits.
    if (IsTicket(itemId))
        return IsTicketAddable(itemId, targetCount);
    const std::int64_t limit = LimitOfPossession(itemId);
    // Strictly below, since one more is to be added: with a limit of 99, a holding of 98 passes
    // and 99 does not.
    return limit == 0 || targetCount < limit;
}

bool ItemUtil::IsTicketAddable(std::int32_t ticketItemId, std::int64_t targetCount) {
    if (!IsTicket(ticketItemId))
        throw engine::InvalidOperationException("チケットではありません");
    return targetCount < TicketLimit(ticketItemId);
}

std::int64_t ItemUtil::LimitOfPossession(std::int32_t itemId) {
    return MasterData::Instance().Item().Get(itemId).limit_of_possession;
}

bool ItemUtil::IsHoldable(std::int32_t itemId, std::int64_t count) {
    const std::int64_t limit = LimitOfPossession(itemId);
    // The count is the holding after the gain, so being equal to the limit is allowed.
    if (limit != 0 && count > limit)
        return false;
    // The ticket test must come first, because TicketLimit would throw for an ordinary item.
    return !IsTicket(itemId) || count <= TicketLimit(itemId);
}

}  // namespace quorbit
