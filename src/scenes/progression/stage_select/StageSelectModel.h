// Stage select's logic: the cells of the chosen mode (Normal or Bug stages, with the
// infinite trial and the dream stages in both), the last played stage, the start of a
// battle (a stage played before may turn into the dream stage by a draw), where the next
// infinite trial starts, the auto-battle switch, and after a first clear that stage's
// guide popups, which may switch to the Bug stages, lead on the first tutorial or ask
// for a store review. Saved stage ids that have no row any more count as absent.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "data/master/MasterDataEnums.h"
#include "player/records/UserStageData.h"

namespace quorbit::StageSelectScene {

enum class StageSelectCellType : std::int32_t {
    Common = 0,
    InfiniteTrial = 1,
    LastPlayedSelectableStage = 2
};

// One cell of the list, fixed once made.
struct StageSelectStageCellData {
    std::optional<std::int32_t> StageId;
    StageType Type = StageType::Normal;
    bool IsSelectable = false;
    bool IsVisible = false;
    bool WithBadge = false;
    StageSelectCellType CellType = StageSelectCellType::Common;

    // The cell of a stage (or, for the last-played cell, of the last played stage).
    static StageSelectStageCellData Create(std::optional<std::int32_t> stageId,
                                           StageSelectCellType cellType);
};

// Where the next infinite trial may start: the first wave of each round reached so far,
// W·(f − 1) + 1 for f = 1 … R, then one empty entry for the latest point. Entries are
// computed by index, so a best score of any size costs nothing to list.
class InfiniteTrialResumePointList {
public:
    InfiniteTrialResumePointList() = default;
    InfiniteTrialResumePointList(std::int32_t wavesPerRound, std::int32_t roundMax);

    std::int32_t Count() const { return _roundCount + 1; }
    // The entry at an index in [0, Count()); none for the last.
    std::optional<std::int32_t> At(std::int32_t index) const;
    // The index of the entry equal to the point (two empty values are equal); -1 when
    // no entry is.
    std::int32_t IndexOf(const std::optional<std::int32_t>& point) const;

private:
    std::int32_t _wavesPerRound = 0;
    std::int32_t _roundCount = 0;
};

class StageSelectModel : public Model {
public:
    static constexpr const char* SceneName = "StageSelect";
    static constexpr std::int32_t FirstGuideNumber = 1;
    static constexpr std::int32_t ForceBugGuideNumber = 3;

    void Init() override;
    void ReloadStageList();
    void ToggleStageMode();
    void OnChangeMode();
    void ToggleIsAutoMode();
    std::int32_t SelectedResumePointIndex() const;
    void BeginSelectResumePoint();
    void SetInfiniteTrialResumePoint(std::int32_t index);
    void OnClickStageCell(std::optional<std::int32_t> stageId);
    void TransitionToBattle(std::int32_t desiredStageId);
    void TransitionToHome();
    // The dream draw: a changeable stage played before wins with the general row's percent.
    static bool IsChangedToDreamStage(std::int32_t stageId);

    void PlayFistClearedGuideIfNeeded();
    void ShowGuidePopup(std::int32_t stageId, const std::string& nextStageName,
                        std::int32_t guideNumber);
    void OnAfterStageClearedGuide(std::int32_t stageId);
    // A tutorial step the guides asked for before the view was bound goes out now.
    void DeliverPendingTutorial();

    const InfiniteTrialResumePointList& InfiniteTrialResumePoints() const {
        return _infiniteTrialResumePointList;
    }
    const std::vector<StageSelectStageCellData>& DisplayedStageCellDataList() const {
        return _displayedStageCellDataList;
    }

    // Whether the stage has a row and is unlocked; a saved id without a row is locked.
    static bool IsUnlockedStage(std::int32_t stageId);

    std::function<void(const std::vector<StageSelectStageCellData>&)> OnReloadStageCellList;
    std::function<void()> ResumeTutorial;
    std::function<void()> OnChangeIsAutoMode;
    std::function<void()> OnChangeModeCallback;
    std::function<void(std::int32_t index)> OnBeginSelectResumePoint;
    std::function<void()> OnChangeInfiniteTrialResumePoint;

    std::string TypeName() const override { return "quorbit::StageSelectScene::StageSelectModel"; }

private:
    std::vector<StageSelectStageCellData> _displayedStageCellDataList;
    InfiniteTrialResumePointList _infiniteTrialResumePointList;
    bool _pendingResumeTutorial = false;
};

}  // namespace quorbit::StageSelectScene
