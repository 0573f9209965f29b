// The equipment screen: the owned pieces of one position as a list, equipping one, the
// enhancement and storage popups, the player detail page, the avatar's personality, the
// new-piece marks of this visit and the end of the initial tutorial.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "app/SceneBases.h"
#include "data/master/MasterDataEnums.h"
#include "engine/core/Task.h"

namespace quorbit::EquipmentScene {

enum class EquipmentViewMode : std::int32_t { Equipment = 0, PlayerDetail = 1 };

// One row of the list.
struct EquipmentScrollListCellData {
    std::int32_t EquipmentId = 0;
    bool IsNew = false;
    bool operator==(const EquipmentScrollListCellData&) const = default;
};

// Where the list scrolls to show the row at selectedIndex at the top: 0 is the top, 1 the
// bottom. 0 for an empty list, a row index below 0, or content that fits the viewport;
// otherwise content x (index / count) / (content - viewport), clamped to [0, 1].
double CalcNormalizedScrollPosition(std::int32_t totalCount, std::int32_t selectedIndex,
                                    double cellSize, double viewportSize);

class EquipmentModel : public Model {
public:
    static constexpr const char* SceneName = "Equipment";

    void Init() override;

    EquipmentViewMode CurrentMode() const { return _currentMode; }
    EquipmentPosition CurrentSelectedCategory() const { return _currentSelectedCategory; }
    const std::vector<EquipmentScrollListCellData>& EquipmentCellDataList() const {
        return _equipmentCellDataList;
    }
    const std::vector<std::int32_t>& NewAcquiredEquipmentIdList() const {
        return _newAcquiredEquipmentIdList;
    }
    const std::vector<std::int32_t>& SelectablePersonalityIdList() const {
        return _selectablePersonalityIdList;
    }

    std::map<EquipmentPosition, bool> GetNewEquipmentDic() const;
    void ShowPersonalityHelp();
    void ToggleMode();
    void ChangeCategory(EquipmentPosition category, bool forceReload);
    void ReloadEquipmentList();
    void SelectEquipment(std::int32_t cellIndex);
    void AddEnhancementScene(std::int32_t cellIndex);
    void ChangePersonality(bool isNext);
    void TransitionToHome();
    void OpenSceneTips();
    void OnGainRewardWithShare() override;

    // The first row whose piece is equipped in no position (the tutorial's row); -1 when
    // every row is equipped.
    std::int32_t FirstUnequippedRowIndex() const;
    // The closing chain of the initial tutorial (tips, message, then the finished flag and a
    // save); also run when there is no piece to guide to.
    void FinishInitialTutorialIfNeeded();

    std::function<void(EquipmentViewMode)> OnChangeMode;
    std::function<void()> SavePlayerSkeletonAnimRate;
    std::function<void(EquipmentPosition)> OnChangeCategory;
    std::function<void()> OnChangeEquipment;
    std::function<void(std::int32_t totalCount, std::int32_t selectedIndex)> OnReloadEquipmentList;
    std::function<void()> OnChangePersonality;
    std::function<void()> OnUpdatePlayerInfo;
    // Invoked by the enhancement popup and the confirmation after a change of a piece.
    std::function<void()> OnChangeEquipmentParameterFromAnotherScene;

    std::string TypeName() const override { return "quorbit::EquipmentModel"; }

private:
    engine::Task<bool> InvokeSavePlayerSkeletonAnimRate();
    const EquipmentScrollListCellData* Row(std::int32_t cellIndex) const;

    std::vector<std::int32_t> _newAcquiredEquipmentIdList;
    EquipmentViewMode _currentMode = EquipmentViewMode::Equipment;
    EquipmentPosition _currentSelectedCategory = EquipmentPosition::Weapon;
    std::vector<EquipmentScrollListCellData> _equipmentCellDataList;
    std::vector<std::int32_t> _selectablePersonalityIdList;
    bool _isFinishingTutorial = false;
};

}  // namespace quorbit::EquipmentScene
