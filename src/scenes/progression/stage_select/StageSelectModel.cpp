/*
 * Decides what the stage list shows and what follows when a stage is picked or has been cleared.
 * Rows of the master table are filtered by the saved mode and turned into cells, which go out
 * through a callback; taps come back as stage ids or list indexes and are checked before they
 * change anything. Mode, progress and the chosen resume point live in the shared UserData and are
 * read afresh where needed. After a clear, a chain of popups runs until its texts run out; then
 * the stage is confirmed, and a tutorial step or a review request may follow.
 */
#include "scenes/progression/stage_select/StageSelectModel.h"

#include <algorithm>
#include <limits>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "player/UserData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/battle/BattleModel.h"
#include "scenes/common/ScreenParts.h"
#include "services/audio/AudioManager.h"
#include "services_ui/ads/AdManager.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::StageSelectScene {
namespace {

bool Contains(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// ---- cells

StageSelectStageCellData StageSelectStageCellData::Create(std::optional<std::int32_t> stageId,
                                                          StageSelectCellType cellType) {
    const UserData& user = UserData::Instance();
    StageSelectStageCellData cell;
    cell.CellType = cellType;
    // The last-played cell ignores the id it was given and takes the saved one.
    if (cellType == StageSelectCellType::LastPlayedSelectableStage) {
        stageId = user.LastPlayedSelectableStageId();
        // A last played stage whose row went is no stage at all.
        if (stageId && !MasterData::Instance().Stage().Exist(*stageId))
            stageId.reset();
    }
    cell.StageId = stageId;
    cell.Type = stageId ? SettingDataUtil::CalcStageType(*stageId) : StageType::Normal;
    // This cell repeats a stage already started once, so it skips the unlock test and the new
    // badge: it is playable and shown exactly when a stage was found.
    if (cellType == StageSelectCellType::LastPlayedSelectableStage) {
        cell.IsSelectable = stageId.has_value();
        cell.IsVisible = cell.IsSelectable;
        return cell;
    }
    cell.IsSelectable = stageId && StageSelectModel::IsUnlockedStage(*stageId);
    // A locked infinite trial stays hidden, without the locked preview that other stages get
    // below.
    if (cellType == StageSelectCellType::InfiniteTrial) {
        cell.IsVisible = cell.IsSelectable;
    } else if (cell.IsSelectable) {
        cell.IsVisible = true;
    } else if (stageId) {
        // A locked stage shows once the stage that unlocks it can be played.
        const StageSettingData* row = MasterData::Instance().Stage().ByID(*stageId);
        cell.IsVisible =
            row && StageSelectModel::IsUnlockedStage(row->required_cleared_stage_id_to_unlock);
    }
    // Selectable implies that stageId holds a value, so the dereference on the right is only
    // reached with one. The badge marks a playable stage that has never been played.
    cell.WithBadge = cell.IsSelectable && !Contains(user.StageData().PlayedStageIdList(), *stageId);
    return cell;
}

// ---- resume points

InfiniteTrialResumePointList::InfiniteTrialResumePointList(std::int32_t wavesPerRound,
                                                           std::int32_t roundMax)
    : _wavesPerRound(wavesPerRound),
      // The list holds one more entry than rounds; a count the list cannot hold loses its
      // highest rounds, never the latest point.
      _roundCount(std::clamp(roundMax, 0, std::numeric_limits<std::int32_t>::max() - 1)) {
    // Without a positive round length no wave can be computed. The list then holds just the empty
    // latest entry, at index 0.
    if (_wavesPerRound <= 0)
        _roundCount = 0;
}

std::optional<std::int32_t> InfiniteTrialResumePointList::At(std::int32_t index) const {
    // Index _roundCount is the latest point and gives the same empty result as an index out of
    // range, so a caller that must tell them apart has to compare with Count() first.
    if (index < 0 || index >= _roundCount)
        return std::nullopt;
    // With 10 waves per round, index 0 gives wave 1 and index 2 gives 10 * 2 + 1 = 21. The product
    // is formed in 64 bits and then capped, since a large index could overflow 32 bits.
    const std::int64_t wave = static_cast<std::int64_t>(_wavesPerRound) * index + 1;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(wave, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t InfiniteTrialResumePointList::IndexOf(const std::optional<std::int32_t>& point) const {
    if (!point)
        return _roundCount;
    // Waves count from 1. The second test also keeps the remainder and division below from
    // dividing by zero.
    if (*point < 1 || _wavesPerRound <= 0)
        return -1;
    const std::int64_t offset = static_cast<std::int64_t>(*point) - 1;
    // Only the first wave of a round is an entry. With 10 waves per round, 21 gives offset 20 and
    // index 2, while 22 gives offset 21, remainder 1, and so no entry.
    if (offset % _wavesPerRound != 0)
        return -1;
    const std::int64_t index = offset / _wavesPerRound;
    // A round start beyond the rounds reached is not in the list either: with two rounds, wave 21
    // would be index 2 and yields -1.
    return index < _roundCount ? static_cast<std::int32_t>(index) : -1;
}

// ---- model

bool StageSelectModel::IsUnlockedStage(std::int32_t stageId) {
    if (!MasterData::Instance().Stage().Exist(stageId))
        return false;
    return UserData::Instance().StageData().IsUnlockedStage(stageId);
}

// The resume points are computed once here from the record at that moment. The guide waits for the
// first frame, as it may open a popup and change the mode.
void StageSelectModel::Init() {
    const UserData& user = UserData::Instance();
    if (user.HasFinishedInitialTutorial())
        AdManager::Instance().ShowBanner();
    _infiniteTrialResumePointList = InfiniteTrialResumePointList(
        SettingDataUtil::GetInfiniteTrialWaveCount(), user.ResumableInfiniteTrialRoundMax());
    ScreenParts::AfterFirstFrame(*this, [this] { PlayFistClearedGuideIfNeeded(); });
}

void StageSelectModel::ReloadStageList() {
    _displayedStageCellDataList.clear();
    const StageSelectMode mode = UserData::Instance().StageData().SelectMode();
    for (const auto& [id, row] : MasterData::Instance().Stage()) {
        if (row.is_always_unselectable == 1)
            continue;
        // Only Normal and Bug stages depend on the mode; the other types pass both tests and
        // appear in either list.
        const StageType type = SettingDataUtil::CalcStageType(id);
        if (type == StageType::Normal && mode != StageSelectMode::Normal)
            continue;
        if (type == StageType::Bug && mode != StageSelectMode::Bug)
            continue;
        _displayedStageCellDataList.push_back(StageSelectStageCellData::Create(
            id, type == StageType::InfiniteTrial ? StageSelectCellType::InfiniteTrial
                                                 : StageSelectCellType::Common));
    }
    // The last-played cell is appended even when there is no such stage; it is then marked
    // invisible, and the receiver has to handle that.
    _displayedStageCellDataList.push_back(StageSelectStageCellData::Create(
        std::nullopt, StageSelectCellType::LastPlayedSelectableStage));
    if (OnReloadStageCellList)
        OnReloadStageCellList(_displayedStageCellDataList);
}

void StageSelectModel::ToggleStageMode() {
    UserData& user = UserData::Instance();
    user.StageData().ToggleSelectedStageMode();
    user.Save();
    OnChangeMode();
}

// Shared by the player's toggle and the guide that forces the Bug stages. The saved mode must
// already be changed, because both the callback and the reload read it from the user data.
void StageSelectModel::OnChangeMode() {
    if (OnChangeModeCallback)
        OnChangeModeCallback();
    ReloadStageList();
}

void StageSelectModel::ToggleIsAutoMode() {
    UserData& user = UserData::Instance();
    user.ToggleIsAutoModeOn();
    user.Save();
    if (OnChangeIsAutoMode)
        OnChangeIsAutoMode();
}

// Gives -1 when the saved wave is not the start of a listed round, and the last index when no wave
// is saved.
std::int32_t StageSelectModel::SelectedResumePointIndex() const {
    return _infiniteTrialResumePointList.IndexOf(UserData::Instance().InfiniteTrialResumePoint());
}

void StageSelectModel::BeginSelectResumePoint() {
    if (OnBeginSelectResumePoint)
        OnBeginSelectResumePoint(SelectedResumePointIndex());
}

void StageSelectModel::SetInfiniteTrialResumePoint(std::int32_t index) {
    // The range test has to come before At, whose empty result for a bad index would otherwise be
    // stored as a choice of the latest point.
    if (index < 0 || index >= _infiniteTrialResumePointList.Count())
        return;
    UserData::Instance().SetInfiniteTrialResumePoint(_infiniteTrialResumePointList.At(index));
    if (OnChangeInfiniteTrialResumePoint)
        OnChangeInfiniteTrialResumePoint();
}

void StageSelectModel::OnClickStageCell(std::optional<std::int32_t> stageId) {
    if (stageId)
        TransitionToBattle(*stageId);
}

// Each call draws anew, so a battle start should ask just once and keep the answer.
bool StageSelectModel::IsChangedToDreamStage(std::int32_t stageId) {
    const MasterData& master = MasterData::Instance();
    const StageSettingData* row = master.Stage().ByID(stageId);
    if (!row || row->is_changable_to_dream_stage != 1)
        return false;
    // A first play is never swapped.
    if (!Contains(UserData::Instance().StageData().PlayedStageIdList(), stageId))
        return false;
    return DataUtil::DrawLotByPercent(master.General().dream_appearance_percent);
}

void StageSelectModel::TransitionToBattle(std::int32_t desiredStageId) {
    // A second tap while the first one's load is under way would draw the dream again.
    if (SceneLoader::Instance().IsBusy())
        return;
    // Also guarantees that the row exists for the Get below.
    if (!IsUnlockedStage(desiredStageId))
        return;
    const MasterData& master = MasterData::Instance();
    UserData& user = UserData::Instance();
    // The stage the player asked for is remembered, not the dream stage it may turn into, so the
    // last-played cell offers the original again.
    if (master.Stage().Get(desiredStageId).is_always_unselectable != 1)
        user.SetLastPlayedSelectableStageId(desiredStageId);
    std::int32_t stageId = desiredStageId;
    if (IsChangedToDreamStage(desiredStageId)) {
        // The first dream row in table order is taken. If there is none, the desired stage is
        // played as usual.
        for (const auto& [id, row] : master.Stage()) {
            (void)row;
            if (SettingDataUtil::CalcStageType(id) == StageType::Dream) {
                stageId = id;
                break;
            }
        }
    }
    if (!UnbuiltScenes::CheckLoadable("Battle"))
        return;
    // The id is captured by value because this method has returned by the time the loaded scene's
    // model is handed over.
    SceneLoader::Instance().TransitionScene("Battle", [stageId](Model& model) {
        if (auto* battle = dynamic_cast<BattleScene::BattleModel*>(&model))
            battle->InitStageInfo(stageId);
    });
}

void StageSelectModel::TransitionToHome() {
    UserData::Instance().SendAllToLeaderboard();
    SceneLoader::Instance().TransitionScene("Home");
}

// ---- the cleared-stage guides

void StageSelectModel::PlayFistClearedGuideIfNeeded() {
    const UserStageData& stages = UserData::Instance().StageData();
    std::vector<std::int32_t> candidates;
    // One call guides one stage, the lowest id cleared but not confirmed: with 3, 5 and 6 cleared
    // and 3 confirmed it is 5, and 6 stays a candidate for a later call.
    for (const std::int32_t id : stages.ClearedStageIds()) {
        if (!Contains(stages.ConfirmedGuideClearedStageIdList(), id))
            candidates.push_back(id);
    }
    if (candidates.empty())
        return;
    const std::int32_t guided = *std::min_element(candidates.begin(), candidates.end());
    if (!MasterData::Instance().Stage().Exist(guided)) {
        // A cleared stage whose row went has no guide: confirmed at once.
        OnAfterStageClearedGuide(guided);
        return;
    }
    std::string nextStageName;
    // The first row that the guided stage unlocks supplies the name for the popup text; it stays
    // empty when nothing depends on that stage.
    for (const auto& [id, row] : MasterData::Instance().Stage()) {
        if (row.required_cleared_stage_id_to_unlock == guided) {
            nextStageName = LocalizeUtil::GetStageName(id);
            break;
        }
    }
    ShowGuidePopup(guided, nextStageName, FirstGuideNumber);
}

void StageSelectModel::ShowGuidePopup(std::int32_t stageId, const std::string& nextStageName,
                                      std::int32_t guideNumber) {
    // Guides are numbered from 1 and the first missing key ends the chain. With texts
    // stage_cleared_7_1 and stage_cleared_7_2, the third call finds no key and confirms stage 7; a
    // stage with no text at all is confirmed without a popup.
    const std::string key =
        "stage_cleared_" + std::to_string(stageId) + "_" + std::to_string(guideNumber);
    const LocalizedString& text = LocalizedString::Instance();
    if (!text.HasKey(key)) {
        OnAfterStageClearedGuide(stageId);
        return;
    }
    AudioManager* audio = AudioManager::Instance();
    if (guideNumber == FirstGuideNumber && audio)
        audio->PlayHomeBgm();
    // Happens as the third popup opens, not when it closes, so the list behind it already shows
    // the Bug stages. It is reached only if that stage has a third text.
    if (guideNumber == ForceBugGuideNumber && stageId == SettingDataUtil::GetLastNormalStageId()) {
        // The mode reaches the file with the save that confirms the guide.
        UserData::Instance().StageData().SetSelectMode(StageSelectMode::Bug);
        OnChangeMode();
        if (audio)
            audio->PlayForceHomeBugBgm();
    }
    const std::string title = guideNumber == FirstGuideNumber ? text.Get("ss_cleared_title") : "";
    const std::string body =
        LocalizedString::Replace(text.Get(key), "next_stage_name", nextStageName);
    // The popup belongs to the front canvas and may outlive this model, so the closing callback
    // holds a handle and stops the chain if the model is gone.
    const engine::Handle<StageSelectModel> self(this);
    FrontCanvas::OpenMessagePopup(
        title, body, std::nullopt, std::nullopt, [self, stageId, nextStageName, guideNumber] {
            if (StageSelectModel* model = self.GetIfExists())
                model->ShowGuidePopup(stageId, nextStageName, guideNumber + 1);
        });
}

void StageSelectModel::OnAfterStageClearedGuide(std::int32_t stageId) {
    UserData& user = UserData::Instance();
    // Confirmed before anything else, so the stage is no longer a candidate when the guides are
    // next looked for.
    user.StageData().SaveConfirmedGuideClearedStage(stageId);
    if (!user.HasFinishedInitialTutorial()) {
        if (ResumeTutorial)
            ResumeTutorial();
        else
            _pendingResumeTutorial = true;  // the view is not bound yet
        return;
    }
    // Reached only after the first tutorial is finished, so a review request never interrupts it.
    const StageSettingData* row = MasterData::Instance().Stage().ByID(stageId);
    if (row && row->with_review_popup_after_clearing == 1)
        OpenReviewConfirm();
}

void StageSelectModel::DeliverPendingTutorial() {
    if (!_pendingResumeTutorial)
        return;
    // Cleared before the call, so the step is delivered at most once per request.
    _pendingResumeTutorial = false;
    if (ResumeTutorial)
        ResumeTutorial();
}

}  // namespace quorbit::StageSelectScene
