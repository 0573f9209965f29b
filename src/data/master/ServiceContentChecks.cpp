/*
 * Looks through the monster and item tables and adds each problem to the report without stopping,
 * so one run can show a missing player monster and several tickets at once.
 */
#include "data/master/ServiceContentChecks.h"

#include <string>

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataEnums.h"
#include "data/master/ValidationReport.h"

namespace quorbit {

void ServiceContentChecks::Run(const MasterData& m, ValidationReport& r) {
    bool hasPlayerMonster = false;
    for (const auto& [id, row] : m.Monster())
        hasPlayerMonster = hasPlayerMonster || row.is_player_spine == 1;
    if (!hasPlayerMonster) {
        r.AddFileIssue(m.Source().Describe("master/Monster.json"),
                       "no row has is_player_spine 1 (the player's avatar monster)");
    }
    const auto& ticketLimits = Constant::Item::TicketAddableLimitDic();
    for (const auto& [id, row] : m.Item()) {
        // Integer division takes the item type out of the id; only ids of the ticket type are
        // looked up in the limits.
        if (id / Constant::DivisorForItemIdToCalcItemType ==
                static_cast<std::int32_t>(ItemType::Ticket) &&
            !ticketLimits.count(id)) {
            r.Add(m.RowIssue("Item", id, "id", "a ticket without a fixed holding limit in the game"));
        }
    }
}

}  // namespace quorbit
