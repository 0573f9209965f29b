/*
 * Turns player actions into mission progress and pays the rewards. AddProgress lets the daily
 * reset run, raises the same count in the daily and total tables, updates the complete-daily count
 * and reports the missions that crossed their target. Achievement is worked out from the counts
 * and the master row on each query and is not stored; what is stored is the received ids, one list
 * per group. ReceiveMissionReward tests both before it pays, and InitTotalProgressOnLogin refills
 * some total counts from other player records.
 */
#include "player/records/UserMissionData.h"

#include <algorithm>
#include <string>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "player/PlayerServices.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/reward/GlobalRewardData.h"

namespace quorbit {
namespace {

bool IsDaily(const MissionSettingData& row) {
    return row.group == UserMissionData::DailyGroup;
}

bool Contains(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

const MissionSettingData& Row(std::int32_t missionId) {
    return MasterData::Instance().Mission().Get(missionId);
}

}  // namespace

// Looks up the type, then the target, and treats a gap at either level as 0. It creates no
// entries, so queries leave the saved tables as they were.
std::int64_t UserMissionData::Read(const ProgressTable& table, MissionType type,
                                   std::int32_t targetId) {
    const TargetProgress* targets = table.Find(type);
    if (!targets)
        return 0;
    const std::int64_t* progress = targets->Find(targetId);
    return progress ? *progress : 0;
}

// Stores an absolute value, not an increment, so callers add to the old count first. The clock
// check comes before the write, so a failed check leaves the table untouched.
void UserMissionData::SetProgress(ProgressTable& table, MissionType type, std::int64_t progress,
                                  std::int32_t targetId) {
    ServerTime::Instance().ThrowIfNotFetched();
    table.GetOrAdd(type).Set(targetId, progress);
}

std::int64_t UserMissionData::GetProgressByMissionId(std::int32_t missionId) const {
    ServerTime::Instance().ThrowIfNotFetched();
    const MissionSettingData& row = Row(missionId);
    // A daily and a total mission with the same type and target read different tables: after a
    // daily reset the first shows 0 while the second keeps its count.
    return Read(IsDaily(row) ? _dailyProgress : _totalProgress,
                static_cast<MissionType>(row.mission_type), row.target_id);
}

bool UserMissionData::IsAchieved(const MissionSettingData& row) const {
    ServerTime::Instance().ThrowIfNotFetched();
    // A row whose target_progress is 0 counts as achieved with no entry at all, since Read gives 0
    // for it.
    return Read(IsDaily(row) ? _dailyProgress : _totalProgress,
                static_cast<MissionType>(row.mission_type), row.target_id) >= row.target_progress;
}

bool UserMissionData::IsAchieved(std::int32_t missionId) const {
    return IsAchieved(Row(missionId));
}

bool UserMissionData::HasReceived(std::int32_t missionId) const {
    // Searching both lists avoids the master row, so the answer does not depend on the mission's
    // group.
    return Contains(_receivedDailyMissionIdList, missionId) ||
           Contains(_receivedTotalMissionIdList, missionId);
}

bool UserMissionData::IsReceivable(std::int32_t missionId) const {
    return IsAchieved(missionId) && !HasReceived(missionId);
}

bool UserMissionData::IsReceivableAnyMission() const {
    for (const auto& [id, row] : MasterData::Instance().Mission()) {
        if (IsReceivable(id))
            return true;
    }
    return false;
}

bool UserMissionData::IsDisplayed(std::int32_t missionId) const {
    const MissionSettingData& row = Row(missionId);
    if (IsAchieved(row))
        return true;
    // Prerequisites must be achieved, not received. An empty list falls through to true, so such a
    // mission is shown from the start.
    for (const std::int32_t required : row.required_achieved_mission_id_list_for_display) {
        if (!IsAchieved(required))
            return false;
    }
    return true;
}

std::vector<MissionNotificationData> UserMissionData::AddProgress(MissionType missionType,
                                                                  std::int64_t addedProgress,
                                                                  std::int32_t targetId,
                                                                  bool withAchievedNotification,
                                                                  std::source_location caller) {
    ServerTime::Instance().ThrowIfNotFetched(caller);
    // Must run before the counts are read below; otherwise an action just after the day changed
    // would build on yesterday's daily count.
    UserData::Instance().ProceedDateAtOperationStart(caller);

    // Only two counts change: this action's (in both tables) and the complete-daily one
    // (in the daily table), so only their missions can become achieved. Their progress
    // before the change decides which of them were achieved already.
    const MissionIndex& index = MasterData::Instance().MissionsByCount();
    const std::int32_t type = static_cast<std::int32_t>(missionType);
    constexpr std::int32_t completeDailyType =
        static_cast<std::int32_t>(MissionType::CompleteDailyMission);
    const bool isCompleteDailyCount = type == completeDailyType && targetId == 0;
    const std::vector<MissionIndex::Entry>& counted = index.Of(type, targetId);
    // When the action is itself the complete-daily count, both lookups would give the same list
    // and each mission would be checked twice, so the second list is empty. It is static so that
    // the reference stays valid.
    static const std::vector<MissionIndex::Entry> none;
    const std::vector<MissionIndex::Entry>& completeDaily =
        isCompleteDailyCount ? none : index.Of(completeDailyType, 0);

    const std::int64_t dailyBefore = Read(_dailyProgress, missionType, targetId);
    SetProgress(_dailyProgress, missionType, checked::Add(dailyBefore, addedProgress), targetId);
    const std::int64_t totalBefore = Read(_totalProgress, missionType, targetId);
    SetProgress(_totalProgress, missionType, checked::Add(totalBefore, addedProgress), targetId);
    // Taken just before the call that may set this count to 1, so the check below can tell a fresh
    // completion from an earlier one.
    const std::int64_t completeDailyBefore =
        Read(_dailyProgress, MissionType::CompleteDailyMission, 0);
    UpdateCompleteDailyMission();

    std::vector<MissionNotificationData> achieved;
    const auto check = [&](const MissionSettingData& row, std::int64_t before) {
        // Reports only a crossing made by this call. With a target of 10, going from 9 to 10
        // qualifies; going from 10 to 11 does not, as the mission was achieved before.
        if (before < row.target_progress && IsAchieved(row))
            achieved.emplace_back(row.id);
    };
    // Both groups in table order.
    auto a = counted.begin();
    auto b = completeDaily.begin();
    // Merges the two lists by position, which relies on each being in ascending order already.
    // Positions 2 and 7 in the first and 5 in the second are checked as 2, 5, 7.
    while (a != counted.end() || b != completeDaily.end()) {
        if (b == completeDaily.end() || (a != counted.end() && a->position < b->position)) {
            check(*a->row, IsDaily(*a->row) ? dailyBefore : totalBefore);
            ++a;
        } else {
            // The total table's complete-daily count does not change here.
            if (IsDaily(*b->row))
                check(*b->row, completeDailyBefore);
            ++b;
        }
    }
    if (withAchievedNotification) {
        if (!achieved.empty())
            PlayerServices::Ui().EnqueueMissionProgressNotifications(achieved);
        return {};
    }
    return achieved;
}

// Sets the count to 1 once every other daily mission is achieved, whether or not its reward was
// received. The early return keeps it from being set again until the daily table is cleared. With
// no other daily missions the loop is empty and the count is set at once.
void UserMissionData::UpdateCompleteDailyMission() {
    if (Read(_dailyProgress, MissionType::CompleteDailyMission, 0) > 0)
        return;
    for (const MissionSettingData* row :
         MasterData::Instance().MissionsByCount().DailyExceptCompleteDaily()) {
        if (!IsAchieved(*row))
            return;
    }
    SetProgress(_dailyProgress, MissionType::CompleteDailyMission, 1, 0);
}

void UserMissionData::ReceiveMissionReward(std::int32_t missionId) {
    ServerTime::Instance().ThrowIfNotFetched();
    if (HasReceived(missionId)) {
        throw engine::InvalidOperationException("Target mission:" + std::to_string(missionId) +
                                                " reward has been already received.");
    }
    const MissionSettingData& row = Row(missionId);
    // Nothing is paid for a mission that is not achieved; the screen offers only
    // receivable missions, so this is a developer error like the one above.
    if (!IsAchieved(row)) {
        throw engine::InvalidOperationException("Target mission:" + std::to_string(missionId) +
                                                " has not been achieved yet.");
    }
    // The id is recorded only after the grant returns, so an exception from ObtainReward leaves
    // the mission unreceived.
    UserData::Instance().ObtainReward(GlobalRewardData::CreateByMissionId(missionId));
    (IsDaily(row) ? _receivedDailyMissionIdList : _receivedTotalMissionIdList).push_back(missionId);
}

// Overwrites each count with an absolute value, so a second run on the same state gives the same
// totals. Writing through SetProgress instead of AddProgress adds nothing to the daily table and
// announces no mission.
void UserMissionData::InitTotalProgressOnLogin() {
    ServerTime::Instance().ThrowIfNotFetched();
    UserData& user = UserData::Instance();
    user.ProceedDateAtOperationStart();
    const auto& master = MasterData::Instance();

    SetProgress(_totalProgress, MissionType::TotalDefeatedMonsterCount,
                user.TotalDefeatedMonsterCount(), 0);
    SetProgress(_totalProgress, MissionType::ReachLevel, user.BattleBaseData().Level(), 0);
    SetProgress(_totalProgress, MissionType::UniqueEquipmentCount,
                user.EquipmentData().ObtainedCount(), 0);
    // Each cleared stage gets its own entry, with the stage id as target and 1 as a flag.
    for (const std::int32_t stageId : user.StageData().ClearedStageIds())
        SetProgress(_totalProgress, MissionType::ClearStageFlag, 1, stageId);

    const auto& general = master.General();
    std::int64_t displayed = 0;
    std::int64_t described = 0;
    // Walks the master rows, not the saved defeat list, so a saved id without a row is not
    // counted. With thresholds of 1 and 10, defeats of 12, 3 and 0 give displayed 2 and described
    // 1.
    for (const auto& [id, row] : master.Monster()) {
        const std::int64_t* count = user.DefeatedMonsterCountList().Find(id);
        const std::int64_t defeated = count ? *count : 0;
        if (defeated >= general.required_defeated_count_for_monster_base_info)
            ++displayed;
        if (defeated >= general.required_defeated_count_for_monster_desc)
            ++described;
    }
    SetProgress(_totalProgress, MissionType::DisplayedMonsterKindsInCollection, displayed, 0);
    SetProgress(_totalProgress, MissionType::DefeatedMonsterKindsForDescInCollection, described, 0);
    SetProgress(_totalProgress, MissionType::HatchedPetKindCount,
                static_cast<std::int64_t>(user.PetData().HatchedMonsterIdList().size()), 0);
    SetProgress(
        _totalProgress, MissionType::ChallengeCompletedPetKindCount,
        static_cast<std::int64_t>(user.ChallengeData().ChallengeCompletedMonsterIdList().size()),
        0);
}

// Reads the table directly, without the clock check that GetProgressByMissionId makes and without
// running the daily reset.
std::int64_t UserMissionData::GetDailyMissionProgress(MissionType type,
                                                      std::int32_t targetId) const {
    return Read(_dailyProgress, type, targetId);
}

std::int64_t UserMissionData::GetTotalMissionProgress(MissionType type,
                                                      std::int32_t targetId) const {
    return Read(_totalProgress, type, targetId);
}

// Both must be cleared together: a received id left behind would keep its mission from being
// receivable on the new day.
void UserMissionData::ResetDailyMission() {
    _dailyProgress.clear();
    _receivedDailyMissionIdList.clear();
}

void UserMissionData::DumpProgress() const {
#if QUORBIT_DEVELOPMENT_BUILD
    for (const auto* table : {&_dailyProgress, &_totalProgress}) {
        // The loop holds pointers to the members themselves, so comparing addresses is enough to
        // name the table.
        const char* name = table == &_dailyProgress ? "daily" : "total";
        for (const auto& [type, targets] : *table) {
            for (const auto& [target, progress] : targets) {
                engine::Log::Info(std::string(name) + " mission progress type:" +
                                  std::to_string(static_cast<std::int32_t>(type)) + " target:" +
                                  std::to_string(target) + " progress:" + std::to_string(progress));
            }
        }
    }
#endif
}

}  // namespace quorbit
