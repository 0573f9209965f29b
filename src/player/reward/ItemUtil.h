// Item id arithmetic (kind = id / 10000, cube = 20000 + colour, crystal = 30000 +
// element) and the possession limits: the hard limit_of_possession of the item's row
// (0 means none) and, for the four tickets, the fixed limit of holding more.
#pragma once

#include <cstdint>

#include "data/master/MasterDataEnums.h"

namespace quorbit {

class ItemUtil {
public:
    static constexpr std::int32_t TicketIdMin = 40000;
    static constexpr std::int32_t TicketIdMax = 49999;

    static ItemType CalcItemType(std::int32_t itemId);
    static std::int32_t CalcCubeItemId(CubeColorType colorType);
    static std::int32_t CalcCrystalItemId(ElementType elementType);
    // A cube of a uniformly drawn colour; a crystal of a uniformly drawn element.
    static std::int32_t GetRandomCubeItemId();
    static std::int32_t GetRandomCrystalItemId();
    static bool IsTicket(std::int32_t itemId);

    // Whether one more may be gained on top of a holding of targetCount (equal to the
    // limit is not addable). A ticket asks the ticket table only; any other item its
    // row. An item without a row throws NotFoundException.
    static bool IsAddable(std::int32_t itemId, std::int64_t targetCount);
    // The same against the ticket table; a non-ticket id throws "チケットではありません",
    // a ticket id without a table entry throws NotFoundException.
    static bool IsTicketAddable(std::int32_t ticketItemId, std::int64_t targetCount);

    // The row's limit_of_possession (0: no limit).
    static std::int64_t LimitOfPossession(std::int32_t itemId);
    // Whether a holding of count may be reached by a gain: not above the row's limit and,
    // for a ticket, not above the ticket table's.
    static bool IsHoldable(std::int32_t itemId, std::int64_t count);
};

}  // namespace quorbit
