/*
 * Holds the rules of the equipment screen: which pieces are listed, what equipping does, and how
 * the first-run tutorial ends. Equipping a piece or changing the personality goes into UserData,
 * is saved, and is then reported through a callback, so a listener reads the new state. The
 * callbacks used here are tested before the call and may be left unset. Cells speak of rows by
 * index into _equipmentCellDataList, and ReloadEquipmentList rebuilds that list, so an index holds
 * only until the next reload.
 */
#include "scenes/equipment/EquipmentModel.h"

#include <algorithm>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentData.h"
#include "services/audio/AudioManager.h"
#include "ui/button/VnButton.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::EquipmentScene {
namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Compares against the pieces of all positions, not just the position the piece belongs to.
bool IsEquipped(std::int32_t equipmentId) {
    for (const auto& [position, id] : UserData::Instance().EquipmentData().CurrentEquipmentIds()) {
        if (id == equipmentId)
            return true;
    }
    return false;
}

}  // namespace

// With 10 rows of 116 and a viewport of 364 the content is 1160 and the scrollable part 796. Row 3
// starts at 348 and gives 348 / 796, about 0.44. Row 8 starts at 928, past the scrollable part,
// and is held at 1.
double CalcNormalizedScrollPosition(std::int32_t totalCount, std::int32_t selectedIndex,
                                    double cellSize, double viewportSize) {
    if (totalCount <= 0 || selectedIndex < 0)
        return 0;
    const double content = cellSize * static_cast<double>(totalCount);
    // Also rules out a division by zero when content and viewport are equal. Written as a negated
    // comparison, it sends a NaN size to 0 as well.
    if (!(content > viewportSize))
        return 0;
    const double p =
        content * (static_cast<double>(selectedIndex) / totalCount) / (content - viewportSize);
    if (!(p > 0))
        return 0;
    return std::min(p, 1.0);
}

void EquipmentModel::Init() {
    UserData& user = UserData::Instance();
    const auto& personalities = MasterData::Instance().Personality();
    _selectablePersonalityIdList = user.PersonalityData().PersonalityIdList();
    // ChangePersonality steps through this order. Ids with equal display_order keep the order of
    // the user's list, and an id without a master record counts as 0.
    std::stable_sort(_selectablePersonalityIdList.begin(), _selectablePersonalityIdList.end(),
                     [&](std::int32_t a, std::int32_t b) {
                         const auto* ra = personalities.ByID(a);
                         const auto* rb = personalities.ByID(b);
                         return (ra ? ra->display_order : 0) < (rb ? rb->display_order : 0);
                     });
    // The copy has to come before the clear. It keeps the new marks for this visit, while the
    // user's own list is already empty for the next one.
    _newAcquiredEquipmentIdList = user.UnconfirmedEquipmentIdList();
    user.ClearUnconfirmedEquipmentIdList();
    // The handler holds a pointer to this model, so it must not run after the model is gone.
    SceneLoader::Instance().OnBeforeTransition = [this] {
        return InvokeSavePlayerSkeletonAnimRate();
    };
}

// Waits for nothing and yields true whether or not the callback is set.
engine::Task<bool> EquipmentModel::InvokeSavePlayerSkeletonAnimRate() {
    if (SavePlayerSkeletonAnimRate)
        SavePlayerSkeletonAnimRate();
    co_return true;
}

// The result holds an entry for each of the four positions, false where no new piece belongs to
// it.
std::map<EquipmentPosition, bool> EquipmentModel::GetNewEquipmentDic() const {
    std::map<EquipmentPosition, bool> result;
    for (const EquipmentPosition position : {EquipmentPosition::Helm, EquipmentPosition::Weapon,
                                             EquipmentPosition::Shield, EquipmentPosition::Armor}) {
        result[position] = std::any_of(
            _newAcquiredEquipmentIdList.begin(), _newAcquiredEquipmentIdList.end(),
            [&](std::int32_t id) { return EquipmentUtil::CalcPosition(id) == position; });
    }
    return result;
}

void EquipmentModel::ShowPersonalityHelp() {
    const std::int32_t personality = UserData::Instance().Personality();
    FrontCanvas::OpenMessagePopup(LocalizeUtil::GetPersonalityName(personality),
                                  Text("personality_detail_" + std::to_string(personality)),
                                  Text("personality_notice"));
}

// Changes the mode only. The category and the rows stay as they are, so returning to the list
// needs no reload.
void EquipmentModel::ToggleMode() {
    _currentMode = _currentMode == EquipmentViewMode::Equipment ? EquipmentViewMode::PlayerDetail
                                                                : EquipmentViewMode::Equipment;
    if (OnChangeMode)
        OnChangeMode(_currentMode);
}

// Does nothing in the detail mode, even when forced. forceReload has two effects: it lets the
// current category through again, and it keeps the tap sound silent, which suits the first fill
// when the screen opens.
void EquipmentModel::ChangeCategory(EquipmentPosition category, bool forceReload) {
    if (_currentMode == EquipmentViewMode::PlayerDetail)
        return;
    if (category == _currentSelectedCategory && !forceReload)
        return;
    _currentSelectedCategory = category;
    if (OnChangeCategory)
        OnChangeCategory(category);
    ReloadEquipmentList();
    if (!forceReload) {
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlayTapSE();
    }
}

void EquipmentModel::ReloadEquipmentList() {
    const UserEquipmentData& equipment = UserData::Instance().EquipmentData();
    _equipmentCellDataList.clear();
    std::int32_t selectedIndex = -1;
    for (const std::int32_t id : equipment.EquipmentIdsWithSorting(_currentSelectedCategory)) {
        const bool isNew =
            std::find(_newAcquiredEquipmentIdList.begin(), _newAcquiredEquipmentIdList.end(), id) !=
            _newAcquiredEquipmentIdList.end();
        // Remembers the first equipped row of the category. The size before the push is the index
        // the row is about to get: with two rows stored, the third gets 2. If none is equipped, -1
        // is reported and the list starts at the top.
        if (selectedIndex < 0 && EquipmentUtil::CalcPosition(id) == _currentSelectedCategory &&
            IsEquipped(id)) {
            selectedIndex = static_cast<std::int32_t>(_equipmentCellDataList.size());
        }
        _equipmentCellDataList.push_back({id, isNew});
    }
    if (OnReloadEquipmentList)
        OnReloadEquipmentList(static_cast<std::int32_t>(_equipmentCellDataList.size()),
                              selectedIndex);
}

// Checks an index that comes from a cell. The pointer leads into the list and goes stale when the
// list is rebuilt.
const EquipmentScrollListCellData* EquipmentModel::Row(std::int32_t cellIndex) const {
    if (cellIndex < 0 || static_cast<std::size_t>(cellIndex) >= _equipmentCellDataList.size())
        return nullptr;
    return &_equipmentCellDataList[static_cast<std::size_t>(cellIndex)];
}

std::int32_t EquipmentModel::FirstUnequippedRowIndex() const {
    for (std::size_t i = 0; i < _equipmentCellDataList.size(); ++i) {
        if (!IsEquipped(_equipmentCellDataList[i].EquipmentId))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void EquipmentModel::SelectEquipment(std::int32_t cellIndex) {
    const EquipmentScrollListCellData* row = Row(cellIndex);
    if (!row)
        return;
    const std::int32_t id = row->EquipmentId;
    UserData& user = UserData::Instance();
    const EquipmentPosition position = EquipmentUtil::CalcPosition(id);
    const std::int32_t* equipped = user.EquipmentData().CurrentEquipmentIds().Find(position);
    // Choosing the piece already worn has no effect at all: no save, no sound, and no end of the
    // tutorial.
    if (equipped && *equipped == id)
        return;
    user.EquipmentData().ChangeEquipment(position, id);
    user.Save();
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayChangeEquipmentSe();
    if (OnChangeEquipment)
        OnChangeEquipment();
    FinishInitialTutorialIfNeeded();
}

// The finished flag is saved only in the callback of the second popup. Until then
// _isFinishingTutorial stops another equip from opening the chain again.
void EquipmentModel::FinishInitialTutorialIfNeeded() {
    if (UserData::Instance().HasFinishedInitialTutorial() || _isFinishingTutorial)
        return;
    _isFinishingTutorial = true;
    // Releases the button that the view bound for the guidance.
    VnButton::BindTutorialButton(nullptr);
    FrontCanvas::OpenTipsPopup(
        Text("tu_eq_2_1"), PopupType::OkOnly, std::nullopt, std::nullopt, [] {
            // Neither callback captures the model, so the chain does not depend on it still
            // existing.
            FrontCanvas::OpenMessagePopup(std::nullopt, Text("tu_eq_2_2"), std::nullopt,
                                          std::nullopt, [] {
                                              UserData& user = UserData::Instance();
                                              user.SetHasFinishedInitialTutorial(true);
                                              user.Save();
                                          });
        });
}

void EquipmentModel::AddEnhancementScene(std::int32_t cellIndex) {
    if (const EquipmentScrollListCellData* row = Row(cellIndex))
        ModelServices::AddEnhancementScene(row->EquipmentId);
}

// Steps circularly: in the list 1, 2, 3 the next after 3 is 1, and the previous before 1 is 3. An
// empty list leaves the personality alone.
void EquipmentModel::ChangePersonality(bool isNext) {
    if (_selectablePersonalityIdList.empty())
        return;
    UserData& user = UserData::Instance();
    const std::int32_t next = isNext ? DataUtil::GetNextElementCircularlyOf(
                                           _selectablePersonalityIdList, user.Personality())
                                     : DataUtil::GetPrevElementCircularlyOf(
                                           _selectablePersonalityIdList, user.Personality());
    user.SetPersonality(next);
    user.Save();
    if (OnChangePersonality)
        OnChangePersonality();
}

void EquipmentModel::TransitionToHome() {
    SceneLoader::Instance().TransitionScene("Home");
}

void EquipmentModel::OpenSceneTips() {
    FrontCanvas::OpenContinuousTipsPopup("eq_scene_tips", {}, 1);
}

// The base handling comes first, so that the refresh reads the user data as it stands afterwards.
void EquipmentModel::OnGainRewardWithShare() {
    Model::OnGainRewardWithShare();
    if (OnUpdatePlayerInfo)
        OnUpdatePlayerInfo();
}

}  // namespace quorbit::EquipmentScene
