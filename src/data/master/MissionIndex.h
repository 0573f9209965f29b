// The missions grouped by what they count (type and target id), each group in table
// order, and the daily missions other than the complete-daily one. Progress on one
// action can change only its own group (and the complete-daily missions), so adding
// progress looks at those and never scans the whole table.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "data/master/Datatable.h"
#include "data/master/MissionSettingData.h"

namespace quorbit {

class MissionIndex {
public:
    struct Entry {
        // The row's position in the table: merging two groups keeps table order.
        std::int32_t position = 0;
        const MissionSettingData* row = nullptr;
    };

    MissionIndex() = default;
    // The rows stay owned by the table, which must outlive the index.
    explicit MissionIndex(const Datatable<MissionSettingData>& table);

    // The missions counting that type at that target, in table order; empty when none.
    const std::vector<Entry>& Of(std::int32_t missionType, std::int32_t targetId) const;
    // The daily missions whose type is not the complete-daily one, in table order.
    const std::vector<const MissionSettingData*>& DailyExceptCompleteDaily() const {
        return _dailyExceptCompleteDaily;
    }

private:
    static std::uint64_t Key(std::int32_t missionType, std::int32_t targetId) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(missionType)) << 32) |
               static_cast<std::uint32_t>(targetId);
    }

    std::unordered_map<std::uint64_t, std::vector<Entry>> _byCount;
    std::vector<const MissionSettingData*> _dailyExceptCompleteDaily;
};

}  // namespace quorbit
