// Which stages were cleared, started and had their cleared-guide shown, the stage
// select mode, and whether a stage is unlocked.
#pragma once

#include <cstdint>
#include <vector>

#include "data/json/JsonAccess.h"

namespace quorbit {

enum class StageSelectMode : std::int32_t { Normal = 1, Bug = 2 };

class UserStageData {
public:
    const std::vector<std::int32_t>& ClearedStageIds() const { return _clearedStageIds; }
    const std::vector<std::int32_t>& ConfirmedGuideClearedStageIdList() const {
        return _confirmedGuideClearedStageIdList;
    }
    const std::vector<std::int32_t>& PlayedStageIdList() const { return _playedStageIdList; }

    bool IsStageCleared(std::int32_t stageId) const;
    // True when the row's required_cleared_stage_id_to_unlock is 0 or cleared; a stage
    // without a row throws NotFoundException.
    bool IsUnlockedStage(std::int32_t stageId) const;

    StageSelectMode SelectMode() const { return _stageSelectMode; }
    void SetSelectMode(StageSelectMode mode) { _stageSelectMode = mode; }
    // Normal becomes Bug, anything else Normal; marks the mode switch as used.
    void ToggleSelectedStageMode();

    void AddPlayedStageId(std::int32_t stageId);
    // A first clear: records it, counts the stage-clear mission and saves (through the
    // tutorial gate). A stage cleared before changes nothing.
    void SaveClearedStage(std::int32_t stageId);
    void SaveConfirmedGuideClearedStage(std::int32_t stageId);

    bool operator==(const UserStageData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("cleared_stage_id_list", _clearedStageIds);
        v("confirmed_guide_cleared_stage_id_list", _confirmedGuideClearedStageIdList);
        v("played_stage_id_list", _playedStageIdList);
        v("stage_select_mode", _stageSelectMode);
    }

    std::vector<std::int32_t> _clearedStageIds;
    std::vector<std::int32_t> _confirmedGuideClearedStageIdList;
    std::vector<std::int32_t> _playedStageIdList;
    StageSelectMode _stageSelectMode = StageSelectMode::Normal;
};

}  // namespace quorbit
