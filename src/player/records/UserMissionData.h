// Mission progress, counted per mission type and target id in two tables at once: the
// daily table (cleared by the daily reset) and the total table (never cleared), and the
// missions whose rewards were received. A mission's group (1 = daily) decides which
// table it reads. Every read and write needs the game clock; the operations that add
// progress run the daily reset first.
#pragma once

#include <cstdint>
#include <source_location>
#include <vector>

#include "core/OrderedMap.h"
#include "data/json/JsonAccess.h"
#include "data/master/MasterDataEnums.h"
#include "player/records/MissionNotificationData.h"

namespace quorbit {

struct MissionSettingData;

class UserMissionData {
public:
    using TargetProgress = OrderedMap<std::int32_t, std::int64_t>;
    using ProgressTable = OrderedMap<MissionType, TargetProgress>;

    static constexpr std::int32_t DailyGroup = static_cast<std::int32_t>(MissionGroup::Daily);

    // The progress of the mission's own table at its type and target; 0 when absent.
    // It needs the game clock and does not run the daily reset.
    std::int64_t GetProgressByMissionId(std::int32_t missionId) const;
    bool IsAchieved(std::int32_t missionId) const;
    bool HasReceived(std::int32_t missionId) const;
    bool IsReceivable(std::int32_t missionId) const;
    bool IsReceivableAnyMission() const;
    // Achieved, or every mission of its display prerequisites is achieved.
    bool IsDisplayed(std::int32_t missionId) const;

    // Counts an action in both tables (after the daily reset) and returns the missions it
    // achieved, in master-data order; with notices on they are queued on screen instead
    // and the returned list is empty.
    std::vector<MissionNotificationData> AddProgress(
        MissionType missionType, std::int64_t addedProgress, std::int32_t targetId,
        bool withAchievedNotification,
        std::source_location caller = std::source_location::current());
    // Grants the reward of an achieved, unreceived mission and records it as received.
    void ReceiveMissionReward(std::int32_t missionId);
    // Rebuilds the total progress that the rest of the player state tells (repair of
    // older saves at login).
    void InitTotalProgressOnLogin();

    std::int64_t GetDailyMissionProgress(MissionType type, std::int32_t targetId) const;
    std::int64_t GetTotalMissionProgress(MissionType type, std::int32_t targetId) const;
    const ProgressTable& DailyProgress() const { return _dailyProgress; }
    const ProgressTable& TotalProgress() const { return _totalProgress; }
    const std::vector<std::int32_t>& ReceivedDailyMissionIdList() const {
        return _receivedDailyMissionIdList;
    }
    const std::vector<std::int32_t>& ReceivedTotalMissionIdList() const {
        return _receivedTotalMissionIdList;
    }

    // The daily reset's part: empties the daily table and the received daily list.
    void ResetDailyMission();
    // Developer listing of both tables in the log (development builds).
    void DumpProgress() const;

    bool operator==(const UserMissionData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("total_progress", _totalProgress);
        v("received_total_mission_id_list", _receivedTotalMissionIdList);
        v("daily_progress", _dailyProgress);
        v("received_daily_mission_id_list", _receivedDailyMissionIdList);
    }

    static std::int64_t Read(const ProgressTable& table, MissionType type, std::int32_t targetId);
    static void SetProgress(ProgressTable& table, MissionType type, std::int64_t progress,
                            std::int32_t targetId);
    bool IsAchieved(const MissionSettingData& row) const;
    void UpdateCompleteDailyMission();

    ProgressTable _totalProgress;
    std::vector<std::int32_t> _receivedTotalMissionIdList;
    ProgressTable _dailyProgress;
    std::vector<std::int32_t> _receivedDailyMissionIdList;
};

}  // namespace quorbit
