/*
 * Builds the groups and the daily list in one pass over the table; look-ups afterwards only read
 * them.
 */
#include "data/master/MissionIndex.h"

#include "data/master/MasterDataEnums.h"

namespace quorbit {

MissionIndex::MissionIndex(const Datatable<MissionSettingData>& table) {
    std::int32_t position = 0;
    for (const auto& [id, row] : table) {
        // The position counts rows of the whole table, not of one group, so entries from two
        // groups can be compared.
        _byCount[Key(row.mission_type, row.target_id)].push_back(Entry{position++, &row});
        if (row.group == static_cast<std::int32_t>(MissionGroup::Daily) &&
            row.mission_type != static_cast<std::int32_t>(MissionType::CompleteDailyMission)) {
            _dailyExceptCompleteDaily.push_back(&row);
        }
    }
}

const std::vector<MissionIndex::Entry>& MissionIndex::Of(std::int32_t missionType,
                                                         std::int32_t targetId) const {
    // Static because a reference is returned: the empty list must outlive the call.
    static const std::vector<Entry> none;
    const auto it = _byCount.find(Key(missionType, targetId));
    return it == _byCount.end() ? none : it->second;
}

}  // namespace quorbit
