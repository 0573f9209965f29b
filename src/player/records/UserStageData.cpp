/*
 * Answers stage questions by linear search over lists of ids and records the player's progress in
 * them. The recording methods look for the id first, so a repeat adds nothing, and clears and
 * confirmed guides are saved at once.
 */
#include "player/records/UserStageData.h"

#include <algorithm>

#include "data/master/MasterData.h"
#include "player/UserData.h"

namespace quorbit {
namespace {

bool Contains(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

bool UserStageData::IsStageCleared(std::int32_t stageId) const {
    return Contains(_clearedStageIds, stageId);
}

bool UserStageData::IsUnlockedStage(std::int32_t stageId) const {
    const std::int32_t required =
        MasterData::Instance().Stage().Get(stageId).required_cleared_stage_id_to_unlock;
    // With a required id of 7, the stage opens once 7 is in the cleared list; 0 skips the lookup.
    return required == 0 || IsStageCleared(required);
}

void UserStageData::ToggleSelectedStageMode() {
    _stageSelectMode = _stageSelectMode == StageSelectMode::Normal ? StageSelectMode::Bug
                                                                   : StageSelectMode::Normal;
    UserData::Instance().SetHasToggledModeOnStageSelect(true);
}

// Unlike the two Save methods below, this changes memory only and leaves saving to a later call.
void UserStageData::AddPlayedStageId(std::int32_t stageId) {
    if (!Contains(_playedStageIdList, stageId))
        _playedStageIdList.push_back(stageId);
}

void UserStageData::SaveClearedStage(std::int32_t stageId) {
    if (IsStageCleared(stageId))
        return;
    // Added before Save, so the clear and its mission progress are written together; the early
    // return above keeps a repeated clear from counting twice.
    _clearedStageIds.push_back(stageId);
    UserData& user = UserData::Instance();
    user.MissionData().AddProgress(MissionType::ClearStageFlag, 1, stageId, true);
    user.Save();
}

void UserStageData::SaveConfirmedGuideClearedStage(std::int32_t stageId) {
    if (Contains(_confirmedGuideClearedStageIdList, stageId))
        return;
    _confirmedGuideClearedStageIdList.push_back(stageId);
    UserData::Instance().Save();
}

}  // namespace quorbit
